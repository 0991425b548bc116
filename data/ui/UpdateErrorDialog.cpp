/*
 * Asks the user what to do with a row the database refused: try again, skip it or abort.
 * ShowUpdateError() is the function registered as the data layer's prompt; it takes the single
 * shared dialog, has prepare() load the row into it, then either runs it modally or hands it to
 * the function kept in g_answer. The buttons and reject() record the choice in m_answer, which
 * outlives the closing of the window and is read afterwards. As the dialog is reused, prepare()
 * must come before each showing.
 */
#include "data/ui/UpdateErrorDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zz {

namespace {
// A QPointer turns null if the dialog is deleted elsewhere, so instance() makes a new one and
// deleteInstance() deletes nothing.
QPointer<UpdateErrorDialog> g_instance;
UpdateErrorAnswer g_answer;

void deleteInstance() { delete g_instance.data(); }
} // namespace

UpdateErrorDialog::UpdateErrorDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("UpdateErrorForm"));
    setWindowTitle(QStringLiteral("Erro de actualização no Servidor"));
    setModal(true);

    auto *labels = new QGridLayout;
    auto *kindCaption = new QLabel(QStringLiteral("Tipo Actualização :"), this);
    m_ui.kind = new QLabel(this);
    m_ui.kind->setObjectName(QStringLiteral("UpdateType"));
    auto *errorCaption = new QLabel(QStringLiteral("Mensagem Erro :"), this);
    m_ui.errorText = new QLabel(this);
    m_ui.errorText->setObjectName(QStringLiteral("UpdateErrorText"));
    m_ui.errorText->setWordWrap(true);
    m_ui.errorText->setMinimumWidth(360);
    labels->addWidget(kindCaption, 0, 0, Qt::AlignTop);
    labels->addWidget(m_ui.kind, 0, 1);
    labels->addWidget(errorCaption, 1, 0, Qt::AlignTop);
    labels->addWidget(m_ui.errorText, 1, 1);
    labels->setColumnStretch(1, 1);

    m_ui.values = new QTableWidget(0, 2, this);
    m_ui.values->setObjectName(QStringLiteral("UpdateData"));
    m_ui.values->setHorizontalHeaderLabels({QStringLiteral("New Value"), QStringLiteral("Old Value")});
    m_ui.values->verticalHeader()->hide();
    m_ui.values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.values->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.values->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_ui.values->setMinimumSize(440, 220);

    m_ui.retry = new QPushButton(QStringLiteral("&Repetir"), this);
    m_ui.ignore = new QPushButton(QStringLiteral("&Ignorar"), this);
    m_ui.abort = new QPushButton(QStringLiteral("&Abortar"), this);
    m_ui.retry->setObjectName(QStringLiteral("RetryButton"));
    m_ui.ignore->setObjectName(QStringLiteral("IgnoreButton"));
    m_ui.abort->setObjectName(QStringLiteral("AbortButton"));
    connect(m_ui.retry, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Retry); });
    connect(m_ui.ignore, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Skip); });
    connect(m_ui.abort, &QPushButton::clicked, this, [this] { answerWith(UpdateAction::Abort); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ui.retry);
    buttons->addWidget(m_ui.ignore);
    buttons->addWidget(m_ui.abort);

    auto *main = new QVBoxLayout(this);
    main->addLayout(labels);
    main->addWidget(m_ui.values, 1);
    main->addLayout(buttons);
    // The layout holds the window at its size hint, so the user cannot resize it, while a longer
    // wrapped error text can still make it taller.
    main->setSizeConstraint(QLayout::SetFixedSize); // a single fixed border
}

UpdateErrorDialog &UpdateErrorDialog::instance()
{
    if (!g_instance) {
        g_instance = new UpdateErrorDialog;
        // The dialog has no parent to delete it. The post routine runs from the application
        // object's destructor; left to static destruction, the widget would outlive the
        // application it needs.
        qAddPostRoutine(deleteInstance);
        installUpdateErrorDialog();
    }
    return *g_instance;
}

QString UpdateErrorDialog::kindWord(UpdateKind kind)
{
    switch (kind) {
    case UpdateKind::Modify:
        return QStringLiteral("Modified");
    case UpdateKind::Insert:
        return QStringLiteral("Inserted");
    case UpdateKind::Delete:
        return QStringLiteral("Deleted");
    }
    // Reached only by a value outside the three kinds; the label is then blank.
    return QString();
}

void UpdateErrorDialog::prepare(Dataset &dataset, const QString &errorText, UpdateKind kind)
{
    // Clears the choice left from the previous row, so an earlier Retry or Skip cannot be returned
    // for this one.
    m_answer = UpdateAction::Abort;
    m_ui.kind->setText(kindWord(kind));
    m_ui.errorText->setText(errorText);
    fillUpdateData(dataset);
}

void UpdateErrorDialog::fillUpdateData(Dataset &dataset)
{
    // Only fields whose isData() is true get a row, so grid rows and field indexes can differ. If
    // field 2 of four is not a data field, m_fields becomes {0, 1, 3} and grid row 2 shows field
    // 3; fieldsShown() gives callers that mapping.
    m_fields.clear();
    for (int i = 0; i < dataset.fieldCount(); ++i)
        if (dataset.field(i).isData())
            m_fields << i;
    m_ui.values->clearContents();
    m_ui.values->setRowCount(static_cast<int>(m_fields.size()));
    for (int r = 0; r < m_fields.size(); ++r) {
        const int f = m_fields.at(r);
        const FieldType t = dataset.field(f).type;
        // The table takes ownership of each item, and clearContents() above deleted those of the
        // previous row. Both columns are formatted by the field's type, so new and old values can
        // be compared as text.
        m_ui.values->setItem(r, 0, new QTableWidgetItem(Dataset::textOf(dataset.value(f), t)));
        m_ui.values->setItem(r, 1, new QTableWidgetItem(Dataset::textOf(dataset.oldValue(f), t)));
    }
}

void UpdateErrorDialog::answerWith(UpdateAction a)
{
    // Stored before done(), which ends the modal loop and lets ShowUpdateError() read it.
    m_answer = a;
    done(a == UpdateAction::Abort ? QDialog::Rejected : QDialog::Accepted);
}

void UpdateErrorDialog::reject()
{
    // Escape and the title bar's close button both arrive here rather than in answerWith(), so the
    // answer is set here as well.
    m_answer = UpdateAction::Abort;
    QDialog::reject();
}

void UpdateErrorDialog::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Done on each showing, after the base class has placed the window, so the centred position is
    // the one that stays.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

UpdateAction ShowUpdateError(Dataset &dataset, const DbError &error, UpdateKind kind)
{
    UpdateErrorDialog &form = UpdateErrorDialog::instance();
    form.prepare(dataset, error.message(), kind);
    // The replacement gets the dialog filled in but not shown, and its return value is the answer.
    // A function that clicks a button has to return form.answer() itself for that click to count.
    if (g_answer)
        return g_answer(form);
    form.exec();
    return form.answer();
}

// Registers the function only; the dialog is not built until the first refused row calls
// ShowUpdateError() or something else asks for instance().
void installUpdateErrorDialog() { setUpdateErrorPrompt(ShowUpdateError); }

void setUpdateErrorAnswer(UpdateErrorAnswer answer) { g_answer = std::move(answer); }

} // namespace zz
