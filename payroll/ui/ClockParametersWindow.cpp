/*
 * Lets a user edit the dataset row whose REGISTO is 1, through a FieldBinder that ties nine line
 * edits to their columns. The constructor builds the controls and hooks the focus handlers;
 * FormShow reads the right, opens the transactions, then loads or appends the row and sets
 * m_ready. The leave handlers, the look-up and FormClose test m_ready before they work with the
 * datasets, so a failed load leaves them idle. Values are checked when a field is left and again
 * in FormClose, which posts and applies the row. m_overtime decides whether a code is accepted,
 * while m_trans supplies its name and the look-up rows.
 */
#include "payroll/ui/ClockParametersWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/FieldBinder.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/PayrollLookupsStore.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
void paint(QLabel *label, const QColor &colour)
{
    // The palette is copied, changed in one role and set back, so the label's other colours stay.
    // The colour shows because the caption has autoFillBackground on.
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

// The arrays count from 0 and the columns from 1: n = 0 gives EXTRA1 and n = 6 gives EXTRA7.
QString extraColumn(int n) { return QStringLiteral("EXTRA%1").arg(n + 1); }
} // namespace

ClockParametersWindow::ClockParametersWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF045A"));
    setWindowTitle(QStringLiteral("Parametros do Relógio"));

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Dropping the five characters of "Edit_" turns Edit_Extra3 into Caption_Extra3, so names
    // passed here need that prefix. The entry in m_captions matters beyond the colour: the focus
    // handlers and the enabling in FormShow both walk that map.
    auto caption = [this, grid](int row, const QString &text, QLineEdit *edit, const QString &name) {
        auto *label = new QLabel(text, body());
        label->setObjectName(QStringLiteral("Caption_") + name.mid(5));
        label->setAutoFillBackground(true);
        paint(label, windowColour());
        label->setBuddy(edit);
        edit->setObjectName(name);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        m_captions.insert(edit, label);
    };
    for (int n = 0; n < 7; ++n) {
        auto *e = new QLineEdit(body());
        e->setMaxLength(6);
        caption(n, QStringLiteral("Transação Extra - %1  :").arg(n + 1), e, QStringLiteral("Edit_Extra%1").arg(n + 1));
        auto *l = new QLabel(body());
        l->setObjectName(QStringLiteral("Label_Extra%1").arg(n + 1));
        l->setMinimumWidth(220);
        grid->addWidget(l, n, 2);
        m_ui.overtime[static_cast<std::size_t>(n)] = e;
        m_ui.overtimeNames[static_cast<std::size_t>(n)] = l;
        e->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *find = new QAction(QStringLiteral("&Procurar"), e);
        find->setObjectName(QStringLiteral("ProcTrans%1").arg(n + 1));
        find->setShortcut(QKeySequence(Qt::Key_Insert));
        // The seven edits share the Insert key. Widget scope ties each action to the edit that has
        // the focus, so the shortcuts do not clash.
        find->setShortcutContext(Qt::WidgetShortcut);
        e->addAction(find);
        connect(find, &QAction::triggered, this, [this, n] { lookUpTransaction(n); });
    }
    m_ui.textFileFolder = new QLineEdit(body());
    m_ui.textFileFolder->setMaxLength(40);
    caption(7, QStringLiteral("Localiz.Ficheiro ASCII : "), m_ui.textFileFolder, QStringLiteral("Edit_LocRelPonto"));
    // caption() has already put this edit in one cell; adding it again moves it to a cell two
    // columns wide, as row 7 has no name label beside it.
    grid->addWidget(m_ui.textFileFolder, 7, 1, 1, 2);
    m_ui.clockMaker = new QLineEdit(body());
    m_ui.clockMaker->setMaxLength(1);
    m_ui.clockMaker->setMaximumWidth(40);
    setUpperCase(m_ui.clockMaker);
    caption(8, QStringLiteral("Fornecedor do Relógio : "), m_ui.clockMaker, QStringLiteral("Edit_FornRelPonto"));
    auto *legend = new QLabel(QStringLiteral("[R] - Tavrilo\n[M] - Quendrax"), body());
    legend->setObjectName(QStringLiteral("Legenda"));
    grid->addWidget(legend, 8, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    m_ui.close->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &ClockParametersWindow::closeWindow);

    // Runs after the last caption() call, because a field added to the map later would get no
    // handlers.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it) {
        QLineEdit *field = it.key();
        onEnter(field, [this, field] { highlight(field, true); });
        onExit(field, [this, field] {
            highlight(field, false);
            // The highlight goes in any case, but before the row is loaded, or while closing, no
            // check or message follows. FormClose makes its own checks.
            if (!m_ready || isClosing())
                return;
            // The name is refreshed before the check, so a refused code already shows its label
            // when the message comes up.
            for (int n = 0; n < 7; ++n)
                if (field == m_ui.overtime[static_cast<std::size_t>(n)])
                    showTransactionName(n);
            const QString refused = checkField(field);
            if (!refused.isEmpty())
                refuse(field, refused);
        });
    }
}

ClockParametersWindow::~ClockParametersWindow() = default;

void ClockParametersWindow::highlight(QLineEdit *field, bool on)
{
    if (QLabel *l = m_captions.value(field))
        paint(l, on ? focusColour() : windowColour());
}

void ClockParametersWindow::FormShow()
{
    // Reset first, because disabling the focused field below moves the focus and would otherwise
    // run its leave check on a row not yet loaded.
    m_ready = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relogio de Ponto"),
                                               QStringLiteral("Parametros do Relogio"), {QStringLiteral("INSERIR")});
    // Any answer other than S counts as not having the right.
    m_insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    // Without the insert right the parameters are seen, not changed.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it)
        it.key()->setEnabled(m_insert);
    try {
        // Opened ahead of the parameters, since readParameters looks the codes up in m_trans to
        // name them. The set is emptied first so that a second show keeps no codes of the first.
        setupOvertimeTransactionsDataset(m_trans, DTDATABASE().SALSTANDARD.get());
        m_trans.open();
        m_overtime.clear();
        const int fc = m_trans.fieldIndex(QStringLiteral("CODIGO"));
        for (int r = 0; r < m_trans.recordCount(); ++r)
            m_overtime.insert(m_trans.value(r, fc).toInt());
        Dataset &ds = DTTABELAS().PARRELPONTO;
        ds.open();
        // Made on the first show and kept, so that showing the window again does not bind the
        // edits twice.
        if (!m_binder) {
            m_binder = new FieldBinder(ds, this);
            for (int n = 0; n < 7; ++n)
                m_binder->bind(m_ui.overtime[static_cast<std::size_t>(n)], extraColumn(n));
            m_binder->bind(m_ui.textFileFolder, QStringLiteral("LOCRELPONTO"));
            m_binder->bind(m_ui.clockMaker, QStringLiteral("FORNRELPONTO"));
            // Each field's own check refuses a text with its message.
            for (QLineEdit *e : m_ui.overtime)
                m_binder->setOwnCheck(e);
            m_binder->setOwnCheck(m_ui.textFileFolder);
            m_binder->setOwnCheck(m_ui.clockMaker);
        }
        readParameters();
    } catch (const Error &e) {
        // m_ready is still false here, so FormClose lets the window go without writing.
        Messages::error(e.message());
        return;
    }
    m_ready = true;
    m_ui.overtime[0]->setFocus(Qt::OtherFocusReason);
}

void ClockParametersWindow::readParameters()
{
    Dataset &ds = DTTABELAS().PARRELPONTO;
    if (ds.locate(QStringLiteral("REGISTO"), 1)) {
        ds.edit();
        m_binder->refresh();
        for (int n = 0; n < 7; ++n)
            showTransactionName(n);
        return;
    }
    // With no stored row a new one is started with zero codes, the default supplier and an empty
    // folder. It stays pending in the dataset until FormClose posts and applies it, so leaving
    // without writing can still drop it. The name labels are cleared because code 0 has no name.
    ds.append();
    ds.setValue(QStringLiteral("REGISTO"), 1);
    for (int n = 0; n < 7; ++n)
        ds.setValue(extraColumn(n), 0);
    ds.setValue(QStringLiteral("FORNRELPONTO"), kSupplierDatabase);
    ds.setValue(QStringLiteral("LOCRELPONTO"), QString());
    m_binder->refresh();
    for (QLabel *l : m_ui.overtimeNames)
        l->clear();
}

// Empty text, text that is no number and 0 leave the label blank. Another code gives its trimmed
// DESIGNACAO, or the "Inexistente" text when m_trans has no such row.
void ClockParametersWindow::showTransactionName(int n)
{
    QLabel *label = m_ui.overtimeNames[static_cast<std::size_t>(n)];
    label->clear();
    bool ok = false;
    const int code = m_ui.overtime[static_cast<std::size_t>(n)]->text().trimmed().toInt(&ok);
    if (!ok || code == 0)
        return;
    // locate moves the cursor of m_trans and value then reads the row it stopped on. The loops
    // over m_trans go by row index, so they do not depend on where the cursor is left.
    if (m_trans.locate(QStringLiteral("CODIGO"), code))
        label->setText(m_trans.value(QStringLiteral("DESIGNACAO")).toString().trimmed());
    else
        label->setText(QStringLiteral("*** Inexistente ***"));
}

// An empty result means accepted. The folder matches neither test and falls through to it, so its
// text has no rule here.
QString ClockParametersWindow::checkField(QLineEdit *field) const
{
    if (field == m_ui.clockMaker)
        return checkSupplierField(field->text());
    for (QLineEdit *e : m_ui.overtime)
        if (field == e)
            return checkOvertimeField(field->text(), m_overtime);
    return QString();
}

void ClockParametersWindow::refuse(QLineEdit *field, const QString &message)
{
    Messages::error(message);
    // This can run inside the focus change itself, where Qt would still hand the focus to the next
    // widget, so taking it back waits for the event loop. With field as the context, the call is
    // dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void ClockParametersWindow::lookUpTransaction(int n)
{
    QLineEdit *field = m_ui.overtime[static_cast<std::size_t>(n)];
    // The method is public, so the right is tested here as well as through the disabled edits.
    if (!m_ready || !m_insert)
        return;
    QList<QStringList> rows;
    // Same order as the headings passed to pick. CODIGO stays first, since the key that comes back
    // is stored as the code.
    const QStringList cols{QStringLiteral("CODIGO"),  QStringLiteral("DESCRED"), QStringLiteral("TIPO"),
                           QStringLiteral("CALCULO"), QStringLiteral("PERC"),    QStringLiteral("VALFIXO")};
    for (int r = 0; r < m_trans.recordCount(); ++r) {
        QStringList row;
        for (const QString &c : cols)
            row << m_trans.text(r, m_trans.fieldIndex(c));
        rows << row;
    }
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Trs.Nº"), QStringLiteral("Descri."), QStringLiteral("Tipo"),
                                            QStringLiteral("Cálc."), QStringLiteral("(%)"), QStringLiteral("Val.Fixo")},
                                           rows, 0, field->text().trimmed());
    if (key.isEmpty())
        return;
    Dataset &ds = DTTABELAS().PARRELPONTO;
    // A row already in edit or insert is left as it is, which keeps the changes pending in it.
    if (ds.state() == Dataset::State::Browse)
        ds.edit();
    // The code goes to the dataset and refresh brings it to the edit. The name is updated by hand
    // because no leave handler runs at this point.
    ds.setValue(extraColumn(n), key.toInt());
    m_binder->refresh();
    showTransactionName(n);
}

void ClockParametersWindow::closeWindow() { close(); }

bool ClockParametersWindow::FormClose()
{
    // Nothing was loaded, or an earlier close has finished: both ways out below reset m_ready.
    if (!m_ready)
        return true;
    Dataset &ds = DTTABELAS().PARRELPONTO;
    // Leaving without writing: the pending row goes, the stored one stays as it was.
    const auto leaveUnwritten = [this, &ds] {
        ds.cancelUpdates();
        ds.close();
        m_trans.close();
        m_ready = false;
        return true;
    };
    // Only seen: nothing is written.
    if (!m_insert)
        return leaveUnwritten();
    // A field left refused (closing while it had the focus) is checked here too; a value the
    // clerk did not change (a stored code that is no longer an overtime one) is not his to
    // correct before he may leave. Refused, it is said why: the clerk stays to mend it, or
    // leaves without the changes.
    std::vector<std::pair<QLineEdit *, QString>> fields;
    // The folder is left out of the list because checkField accepts whatever it holds.
    for (int n = 0; n < 7; ++n)
        fields.emplace_back(m_ui.overtime[static_cast<std::size_t>(n)], extraColumn(n));
    fields.emplace_back(m_ui.clockMaker, QStringLiteral("FORNRELPONTO"));
    for (const auto &[f, column] : fields) {
        // Both sides are compared as trimmed text: a stored 12 still shown as 12 is skipped, even
        // if 12 has left m_overtime, while 12 changed to 13 is checked. With no valid old value
        // the check runs regardless.
        const QVariant stored = ds.oldValue(column);
        if (stored.isValid() && f->text().trimmed() == stored.toString().trimmed())
            continue;
        const QString refused = checkField(f);
        if (refused.isEmpty())
            continue;
        refuse(f, refused);
        // refuse has already queued the return to the field. A "no" ends the expression with false
        // and keeps the pending row; a "yes" goes on to drop it and close.
        return Messages::confirm(kMsgSairSemGravar) && leaveUnwritten();
    }
    try {
        if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert)
            ds.post();
        ds.applyUpdates();
    } catch (const UpdateAborted &) {
        // Caught ahead of Error, so this case asks the question without showing a message first.
        if (!Messages::confirm(kMsgSairSemGravar)) {
            // post may have ended the edit state, and the window that stays open needs the row
            // editable again.
            ds.edit();
            return false;
        }
        return leaveUnwritten();
    } catch (const Error &e) {
        Messages::error(e.message());
        // The write failed and said why: the clerk may leave without it.
        if (!Messages::confirm(kMsgSairSemGravar)) {
            ds.edit();
            return false;
        }
        return leaveUnwritten();
    }
    ds.close();
    m_trans.close();
    m_ready = false;
    return true;
}

namespace payroll {

void registerClockParameterCommands()
{
    // The window is built inside the lambda, so registering the command creates no form.
    CommandRegistry::instance().add(QStringLiteral("PROC002B"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new ClockParametersWindow(o); });
    });
}

} // namespace payroll

} // namespace zz
