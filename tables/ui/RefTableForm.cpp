/*
 * One editing window for many small code tables, driven by a RefTableMember that names the
 * dataset, fields, checks and hooks. Focus drives it: eventFilter() passes moves to leaving() and
 * entering(), so leaving the grid puts the current row in edit and returning to the grid checks
 * and writes it. A MemberState kept outside the window holds rights, current code and the
 * cancelled and inserting flags that steer this. Members with detail rows write them together with
 * their header through writeWithDetail(). FormClose() writes or drops what is still pending.
 */
#include "tables/ui/RefTableForm.h"

#include "data/DataModules.h"
#include "data/SqlDialect.h"
#include "data/StoredRow.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/FieldBinder.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/ReadOnlyHold.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/InputWidth.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"
#include "tables/core/CostCentreRules.h"
#include "tables/jobs/CostCentresImport.h"
#include "tables/jobs/SectorImport.h"
#include "tables/store/DetailRowsStore.h"
#include "tables/ui/PrintSelection.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

namespace zz::tables {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
// Grid header colour while the focus is elsewhere; see colourGrid().
const QColor kRestingCells(128, 170, 213);
// Colour of the progress bar while an accounting import runs.
const QColor kMaroon(128, 0, 0);
const QString kCodPostal = QStringLiteral("CODPOSTAL");
const QString kTelCodZona = QStringLiteral("TELCODZONA");

QDate dateOf(const QVariant &v)
{
    // A null field gives a null date, and two null dates compare equal. readDates() therefore does
    // not write an empty date that stayed empty.
    if (v.isNull())
        return QDate();
    return SqlDialect::dateFromDb(v).toDateTime().date();
}

// Typed in upper case.
class UpperCase : public QValidator
{
public:
    using QValidator::QValidator;
    // Refuses nothing: it changes the text in place and accepts it, and the line edit takes the
    // changed text over.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The grid takes a click only once the focus has arrived: a field that refuses to be
// left keeps the focus, and the click must not move the current row behind its back.
class RefGrid : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // Qt moves the focus before it delivers the press, so the field's leaving handler has
        // already run. If that took the focus back, the press is dropped here.
        if (!hasFocus())
            return;
        QTableView::mousePressEvent(e);
    }
};

// Grid headers: the member's titles.
class RefGridModel : public DatasetModel
{
public:
    RefGridModel(Dataset &ds, QHash<QString, QString> titles, QObject *parent)
        : DatasetModel(ds, parent)
        , m_titles(std::move(titles))
    {
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole) {
            // A section is a position in the chosen column list, not a field number, so it is
            // translated first. Without a field or a title the base class supplies the heading.
            const int f = fieldOfColumn(section);
            if (f >= 0) {
                const QString t = m_titles.value(dataset().field(f).name);
                if (!t.isEmpty())
                    return t;
            }
        }
        return DatasetModel::headerData(section, o, role);
    }

private:
    QHash<QString, QString> m_titles;
};

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus); // toolbar buttons leave the focus where it is
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(70);
    return b;
}

// Counts a focus handler in and out, exceptions included.
struct Depth
{
    explicit Depth(int &d) : d(d) { ++d; }
    ~Depth() { --d; }
    int &d;
};

} // namespace

RefTableForm::RefTableForm(const RefTableMember &member, RefTableReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_member(member)
    , m_report(report)
{
    setObjectName(member.windowClass().mid(1)); // SALF022
    setWindowTitle(member.caption);
    buildControls();
    if (m_member.detail)
        dataset().setRowName(m_member.detail->headerName, kCodigo); // "O turno 1" where its write is refused
}

// The activation count lives in the shared MemberState. Left above 0, it would make the next
// window of this member skip its first-activation work in FormActivate().
RefTableForm::~RefTableForm()
{
    // A window freed without closing still leaves nothing attached.
    if (m_attached)
        state().activations = 0;
}

// The member stores a pointer to a data member, resolved here against the shared tables module.
// Windows of the same member therefore work on one dataset, and so does whatever else uses that
// module.
Dataset &RefTableForm::dataset() const { return DTTABELAS().*(m_member.dataset); }
MemberState &RefTableForm::state() const { return memberState(m_member); }

// Looks among the plain inputs and then the date inputs, by upper-case name. The result is null
// for a look-up list or an unknown field, so callers test it; widgetFor() covers the lists too.
QLineEdit *RefTableForm::editFor(const QString &field) const
{
    const QString f = field.toUpper();
    return m_edits.contains(f) ? m_edits.value(f) : m_dateEdits.value(f);
}

QWidget *RefTableForm::widgetFor(const QString &field) const
{
    if (QLineEdit *e = editFor(field))
        return e;
    return m_combos.value(field.toUpper());
}

// Builds the window from the member's description without reading data, which waits for
// FormActivate(). The order counts: inputs are registered in the maps first, because the binder,
// the time handlers, the tab order and the event filters are then set up by walking those maps.
void RefTableForm::buildControls()
{
    auto *layout = new QVBoxLayout(body());

    // Toolbar: the navigator, the buttons, the import and its progress bar.
    auto *bar = new QHBoxLayout;
    m_toolbar = bar;
    m_ui.navigator = new QFrame(body());
    m_ui.navigator->setObjectName(QStringLiteral("BotNavig"));
    auto *nav = new QHBoxLayout(m_ui.navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, const char *> navButtons[] = {
        {"|<", "Primeiro Registo"}, {"<", "Registo Anterior"}, {">", "Próximo Registo"}, {">|", "Último Registo"}};
    for (const auto &[text, hint] : navButtons) {
        QToolButton *b = toolButton(m_ui.navigator, "", QString::fromLatin1(text), QString::fromUtf8(hint));
        b->setMinimumWidth(28);
        nav->addWidget(b);
        m_navigator << b;
    }
    connect(m_navigator[0], &QToolButton::clicked, this, [this] { dataset().first(); });
    connect(m_navigator[1], &QToolButton::clicked, this, [this] { dataset().prior(); });
    connect(m_navigator[2], &QToolButton::clicked, this, [this] { dataset().next(); });
    connect(m_navigator[3], &QToolButton::clicked, this, [this] { dataset().last(); });
    bar->addWidget(m_ui.navigator);
    bar->addSpacing(12);

    m_ui.insert = toolButton(body(), "BotInserir", QStringLiteral("&Inserir"));
    m_ui.cancel = toolButton(body(), "BotCancelar", QStringLiteral("&Cancelar"));
    m_ui.remove = toolButton(body(), "BotDelete", QStringLiteral("&Eliminar"));
    m_ui.print = toolButton(body(), "BitPrint", QStringLiteral("Im&primir"));
    m_ui.close = toolButton(body(), "BitTerminar", QStringLiteral("&Terminar"));
    for (QToolButton *b : {m_ui.insert, m_ui.cancel, m_ui.remove, m_ui.print}) {
        b->hide(); // shown by the rights
        bar->addWidget(b);
    }
    // Wraps a handler so that an Error it throws is shown instead of leaving the slot.
    auto run = [this](void (RefTableForm::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    connect(m_ui.insert, &QToolButton::clicked, this, run(&RefTableForm::insertRow));
    connect(m_ui.cancel, &QToolButton::clicked, this, run(&RefTableForm::cancelChanges));
    connect(m_ui.remove, &QToolButton::clicked, this, run(&RefTableForm::deleteRow));
    connect(m_ui.print, &QToolButton::clicked, this, run(&RefTableForm::print));
    markWayOut(m_ui.close);
    connect(m_ui.close, &QToolButton::clicked, this, [this] { close(); });

    if (m_member.import != AccountingImport::None) {
        auto *shape4 = new QFrame(body());
        shape4->setObjectName(QStringLiteral("Shape4"));
        shape4->setFrameShape(QFrame::StyledPanel);
        auto *l4 = new QHBoxLayout(shape4);
        l4->setContentsMargins(2, 2, 2, 2);
        m_ui.importAccounting =
            toolButton(shape4, "BotImportar", QStringLiteral("Importar"), QStringLiteral("Importar da Contabilidade"));
        // Disabled and, with its frame, hidden from the start; FormActivate() offers it once
        // rights and accounting database are known.
        m_ui.importAccounting->setEnabled(false);
        l4->addWidget(m_ui.importAccounting);
        connect(m_ui.importAccounting, &QToolButton::clicked, this, run(&RefTableForm::importFromAccounting));
        auto *shapeGauge = new QFrame(body());
        shapeGauge->setObjectName(QStringLiteral("ShapeGauge"));
        shapeGauge->setFrameShape(QFrame::StyledPanel);
        auto *lg = new QHBoxLayout(shapeGauge);
        lg->setContentsMargins(2, 2, 2, 2);
        m_ui.gauge = new QProgressBar(shapeGauge);
        m_ui.gauge->setObjectName(QStringLiteral("Gauge1"));
        m_ui.gauge->setTextVisible(false);
        m_ui.gauge->setRange(0, 100);
        m_ui.gauge->setValue(0);
        m_ui.gauge->setMinimumWidth(120);
        // At rest the bar has the window's own colour and cannot be seen. importFromAccounting()
        // colours it for the time of its run.
        QPalette gauge = m_ui.gauge->palette();
        gauge.setColor(QPalette::Base, windowColour());
        gauge.setColor(QPalette::Window, windowColour());
        gauge.setColor(QPalette::Highlight, windowColour());
        m_ui.gauge->setPalette(gauge);
        lg->addWidget(m_ui.gauge);
        shape4->hide();
        shapeGauge->hide();
        bar->addWidget(shape4);
        bar->addWidget(shapeGauge);
    }
    if (m_member.importWindow) {
        m_ui.importFile = toolButton(body(), "BotImportExcel", m_member.importCaption, m_member.importHint);
        m_ui.importFile->hide(); // shown by the rights
        bar->addWidget(m_ui.importFile);
        connect(m_ui.importFile, &QToolButton::clicked, this, run(&RefTableForm::openImportWindow));
    }
    bar->addStretch(1);
    bar->addWidget(m_ui.close);
    layout->addLayout(bar);

    // The key, the designation and the extra columns.
    auto *form = new QFormLayout;
    m_ui.code = new QLineEdit(body());
    m_ui.code->setObjectName(QStringLiteral("Edit_Codigo"));
    if (m_member.keyLength > 0)
        m_ui.code->setMaxLength(m_member.keyLength);
    m_ui.code->setMaximumWidth(120);
    form->addRow(m_member.keyLabel, m_ui.code);

    m_ui.designation = new QLineEdit(body());
    m_ui.designation->setObjectName(QStringLiteral("Edit_Designacao"));
    m_ui.designation->setMaxLength(m_member.designationLength);
    form->addRow(m_member.designationLabel, m_ui.designation);
    // Registered like any extra column, so binding, enabling and the event filter treat the
    // designation the same way.
    m_edits.insert(m_member.designationField.toUpper(), m_ui.designation);

    QGridLayout *brackets = nullptr;
    QGridLayout *times = nullptr;
    // Further columns of edits to the right of the first.
    QHash<int, QFormLayout *> columnsOfEdits;
    auto *besides = new QHBoxLayout;
    besides->addLayout(form);
    // A first pass makes one form layout per column number, in the order the numbers first appear.
    // The second pass can then place inputs in any order.
    for (const ExtraColumn &e : m_member.extras) {
        if (e.formColumn > 0 && !columnsOfEdits.contains(e.formColumn)) {
            auto *more = new QFormLayout;
            columnsOfEdits.insert(e.formColumn, more);
            besides->addSpacing(16);
            besides->addLayout(more);
        }
    }
    for (const ExtraColumn &e : m_member.extras) {
        if (e.formColumn > 0) {
            addExtra(e, columnsOfEdits.value(e.formColumn), nullptr);
            continue;
        }
        if (!e.blockRow.isEmpty()) {
            // Row 0 of this grid holds the column captions from column 1 on, which leaves column 0
            // to the row names.
            if (!times) {
                times = new QGridLayout;
                for (int c = 0; c < m_member.blockColumns.size(); ++c)
                    times->addWidget(new QLabel(m_member.blockColumns.at(c), body()), 0, c + 1, Qt::AlignCenter);
            }
            // Extras with the same blockRow share a line. It is found by the text of its label in
            // column 0, and a name not seen yet takes the next free row.
            int row = -1;
            for (int r = 1; r < times->rowCount(); ++r) {
                auto *item = times->itemAtPosition(r, 0);
                if (item && item->widget() && static_cast<QLabel *>(item->widget())->text() == e.blockRow)
                    row = r;
            }
            if (row < 0) {
                row = times->rowCount();
                times->addWidget(new QLabel(e.blockRow, body()), row, 0);
            }
            auto *edit = new QLineEdit(body());
            edit->setObjectName(e.editName);
            edit->setToolTip(e.hint);
            edit->setMaximumWidth(80);
            m_edits.insert(e.field.toUpper(), edit);
            times->addWidget(edit, row, e.blockColumn + 1);
            continue;
        }
        // Made when the first bracket extra turns up. The headings take row 0, so bracket 1 lands
        // in row 1, bracket 2 in row 2 and so on.
        if (e.bracket > 0 && !brackets) {
            brackets = new QGridLayout;
            brackets->addWidget(new QLabel(QStringLiteral("Escalão"), body()), 0, 0, 1, 2, Qt::AlignCenter);
            brackets->addWidget(new QLabel(QStringLiteral("( % )"), body()), 0, 2, Qt::AlignCenter);
            brackets->addWidget(new QLabel(QStringLiteral("Valor"), body()), 0, 3, Qt::AlignCenter);
        }
        addExtra(e, form, brackets);
    }
    layout->addLayout(besides);
    if (brackets)
        layout->addLayout(brackets);
    if (times)
        layout->addLayout(times);
    // A time input stays in m_edits as well, so enabling and focus handling still reach it. This
    // second map singles it out for the binder and for showTimes().
    for (const ExtraColumn &e : m_member.extras) {
        if (e.time)
            m_timeEdits.insert(e.field.toUpper(), m_edits.value(e.field.toUpper()));
    }

    // The grid.
    m_ui.grid = new RefGrid(body());
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(m_member.rowSelection ? QAbstractItemView::SelectRows
                                                          : QAbstractItemView::SelectItems);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->setTabKeyNavigation(false);
    m_ui.grid->setFocusPolicy(Qt::StrongFocus);
    m_ui.grid->verticalHeader()->hide();
    if (m_member.detail) {
        auto *row = new QHBoxLayout;
        row->addWidget(m_ui.grid, 3); // the designations show whole beside the rows
        buildDetail(row);
        layout->addLayout(row, 1);
    } else {
        layout->addWidget(m_ui.grid, 1);
    }

    const QString designation = m_member.designationField.toUpper();
    // The grid takes key, designation and the extras that have a grid title. A member's own column
    // list, if given, replaces that selection but not the titles.
    QHash<QString, QString> titles{{kCodigo, m_member.keyTitle}, {designation, m_member.designationTitle}};
    QStringList columns{kCodigo, designation};
    for (const ExtraColumn &e : m_member.extras) {
        if (!e.gridTitle.isEmpty()) {
            columns << e.field;
            titles.insert(e.field, e.gridTitle);
        }
    }
    if (!m_member.gridColumns.isEmpty())
        columns = m_member.gridColumns;
    m_model = new RefGridModel(dataset(), titles, this);
    m_model->setColumns(columns);
    m_model->bindView(m_ui.grid);
    // The model learns its columns when the dataset opens.
    connect(&dataset(), &Dataset::reset, this, [this, columns] {
        // Set again just when the count does not match, so the grid's columns are left alone when
        // the table is merely read again.
        if (m_model->columnCount() != columns.size() && dataset().isOpen())
            m_model->setColumns(columns);
    });

    m_binder = new FieldBinder(dataset(), this);
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        if (!m_timeEdits.contains(it.key()))
            m_binder->bind(it.value(), it.key());
    }
    // A time goes into its field once it reads as one; a text that does not is refused
    // before the row is written.
    for (auto it = m_timeEdits.cbegin(); it != m_timeEdits.cend(); ++it) {
        const QString field = it.key();
        QLineEdit *edit = it.value();
        // Looked up once and captured by value, since the slot runs long after this loop.
        bool duration = false;
        for (const ExtraColumn &e : m_member.extras) {
            if (e.field.toUpper() == field)
                duration = e.duration;
        }
        connect(edit, &QLineEdit::textEdited, this, [this, field, duration](const QString &text) {
            bool ok = false;
            const QVariant v = parseTime(text, duration, &ok);
            // A half-typed time leaves the field's value as it was. refuseBadTime() finds the text
            // later if it is never completed.
            if (!ok)
                return;
            Dataset &ds = dataset();
            if (!ds.isOpen())
                return;
            // edit() and setValue() send signals that lead back to showTimes(), which would
            // rewrite the text under the clerk's cursor. It returns at once while this counter is
            // above 0.
            ++m_showingTimes;
            if (ds.state() == Dataset::State::Browse)
                ds.edit();
            // An equal time is not set again, so the row is not marked as changed for nothing.
            if (Format::toDateTime(ds.value(field)) != v.toDateTime())
                ds.setValue(field, v);
            --m_showingTimes;
        });
    }

    // showCurrentCode: the key field follows the current row, and what may be typed follows
    // whether the window edits it.
    for (auto signal : {&Dataset::currentChanged, &Dataset::reset, &Dataset::stateChanged})
        connect(&dataset(), signal, this, [this] {
            showCurrentCode();
            applyEnabling();
        });
    // Changes to other rows are ignored, since the key field shows the current row.
    connect(&dataset(), &Dataset::rowChanged, this, [this](int row) {
        if (row == dataset().recNo())
            showCurrentCode();
    });
    if (!m_dateEdits.isEmpty()) {
        // The dates follow the current row, not the edits of the row being changed.
        connect(&dataset(), &Dataset::currentChanged, this, [this] { showDates(); });
        connect(&dataset(), &Dataset::reset, this, [this] { showDates(); });
        connect(&dataset(), &Dataset::stateChanged, this, [this] {
            // readDates() calls ds.edit() while further typed dates may still wait in their
            // inputs. Redrawing on the way into Edit would replace those with the stored ones.
            if (dataset().state() != Dataset::State::Edit)
                showDates();
        });
    }

    // Tab order: the grid, the key, the designation, the extra columns.
    QWidget *prev = m_ui.grid;
    for (QWidget *w : QList<QWidget *>{m_ui.code, m_ui.designation}) {
        setTabOrder(prev, w);
        prev = w;
    }
    for (const ExtraColumn &e : m_member.extras) {
        QWidget *w = widgetFor(e.field);
        setTabOrder(prev, w);
        prev = w;
    }
    // Without the filter a widget triggers neither leaving() nor entering(). The cells of the
    // detail rows get none, so moving among them runs no check; they are checked together when the
    // row is written.
    m_ui.grid->installEventFilter(this);
    m_ui.code->installEventFilter(this);
    for (QLineEdit *e : std::as_const(m_edits))
        e->installEventFilter(this);
    for (QLineEdit *e : std::as_const(m_dateEdits))
        e->installEventFilter(this);
    for (QComboBox *c : std::as_const(m_combos))
        c->installEventFilter(this);
    if (!m_combos.isEmpty()) {
        for (auto signal : {&Dataset::currentChanged, &Dataset::reset, &Dataset::stateChanged})
            connect(&dataset(), signal, this, [this] { showLookups(); });
        connect(&dataset(), &Dataset::rowChanged, this, [this](int row) {
            if (row == dataset().recNo())
                showLookups();
        });
    }

    for (const ExtraColumn &e : m_member.extras) {
        if (!e.prompt.isEmpty() && !m_ui.statusPanel) {
            m_ui.statusPanel = addStatusPanel();
        }
    }

    if (m_member.detail)
        resize(1000, 620); // room for the rows under each code
    else if (!columnsOfEdits.isEmpty())
        resize(960, 720);
    else
        resize(m_member.extras.size() > 6 ? 720 : 640, m_member.extras.size() > 6 ? 640 : 480);
    // Called last, so the hook finds the whole window built.
    if (m_member.decorate)
        m_member.decorate(*this);
}

void RefTableForm::addExtra(const ExtraColumn &e, QFormLayout *form, QGridLayout *brackets)
{
    // A list shows the designation, column 1 of its model, while column 0 carries the code. The
    // rows come later, from fillLookup().
    if (e.lookup) {
        auto *combo = new QComboBox(body());
        combo->setObjectName(e.editName);
        combo->setToolTip(e.hint);
        combo->setMinimumWidth(220);
        auto *list = new QTableView(combo);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        combo->setView(list);
        combo->setModel(new QStandardItemModel(combo));
        combo->setModelColumn(1);
        m_combos.insert(e.field.toUpper(), combo);
        const QString field = e.field.toUpper();
        // The chosen code goes into the row.
        connect(combo, &QComboBox::activated, this, [this, combo, field](int index) {
            Dataset &ds = dataset();
            if (!ds.isOpen() || index < 0)
                return;
            // Takes the raw value stored with the item rather than its text, so the row gets the
            // same kind of value as the looked-up table holds. Showing a row does not come through
            // here, because activated is sent for a choice by the clerk.
            const QVariant code = combo->model()->index(index, 0).data(Qt::UserRole);
            if (ds.state() == Dataset::State::Browse) {
                if (ds.recNo() < 0)
                    return;
                ds.edit();
            }
            if (ds.value(field) != code)
                ds.setValue(field, code);
        });
        // The list follows the shared dataset it shows (reopened after its own window).
        connect(&(DTTABELAS().*(e.lookup)), &Dataset::reset, this, [this, e] { fillLookup(e); });
        form->addRow(e.label, combo);
        return;
    }
    // A date needs a DateInput whatever else is set: showDates(), readDates() and leaving() cast
    // the inputs of date columns to that type without a test.
    QLineEdit *edit = e.date     ? new DateInput(body())
                      : e.number ? new NumberInput(body(), e.minimum, e.maximum, e.decimals)
                                 : new QLineEdit(body());
    edit->setObjectName(e.editName);
    if (e.maxLength > 0)
        edit->setMaxLength(e.maxLength);
    if (e.maxLength > 0 && e.maxLength <= 12 && !e.date && !e.number)
        keepRoomFor(edit, QString(e.maxLength, QLatin1Char('0'))); // a code shows whole
    if (e.upperCase)
        edit->setValidator(new UpperCase(edit));
    edit->setToolTip(e.hint);
    if (e.readOnly) {
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
    }
    // Dates go into a map of their own, so the binder does not connect them. Their text reaches
    // the row through readDates() alone.
    if (e.date) {
        edit->setMaximumWidth(110);
        markBound(edit, dataset(), e.field);
        m_dateEdits.insert(e.field.toUpper(), edit);
    } else {
        m_edits.insert(e.field.toUpper(), edit);
    }
    if (m_member.postalCode && e.field.toUpper() == kCodPostal) {
        // The locality of the typed code, the look-up and the postal codes window.
        edit->setMaximumWidth(100);
        m_ui.locality = new QLabel(body());
        m_ui.locality->setObjectName(QStringLiteral("Label_Localidade"));
        m_ui.locality->setMinimumWidth(180);
        // textChanged is also sent when the program sets the text, so the locality follows a move
        // to another row as well as typing.
        connect(edit, &QLineEdit::textChanged, this,
                [this](const QString &t) { m_ui.locality->setText(localityOf(t)); });
        auto *procurar = new QAction(QStringLiteral("&Procurar"), edit);
        procurar->setObjectName(QStringLiteral("Procurar"));
        procurar->setShortcut(QKeySequence(Qt::Key_Insert));
        // Limits the Insert key to the moments when this input has the focus; elsewhere in the
        // window it keeps its usual meaning.
        procurar->setShortcutContext(Qt::WidgetShortcut);
        procurar->setToolTip(QStringLiteral("Tecla <Insert>, Procurar"));
        edit->addAction(procurar);
        edit->setContextMenuPolicy(Qt::ActionsContextMenu);
        edit->setToolTip(QStringLiteral("Tecla <Insert>, Procurar"));
        connect(procurar, &QAction::triggered, this, [this] {
            try {
                findPostalCode();
            } catch (const Error &err) {
                Messages::error(err.message());
            }
        });
        m_ui.postalCodes = toolButton(body(), "BotCodPostal", QStringLiteral("..."), QStringLiteral("Códigos Postais"));
        m_ui.postalCodes->setMinimumWidth(28);
        m_ui.postalCodes->hide(); // shown by the rights
        connect(m_ui.postalCodes, &QToolButton::clicked, this, [this] {
            try {
                openPostalCodes();
            } catch (const Error &err) {
                Messages::error(err.message());
            }
        });
        auto *row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(m_ui.locality, 1);
        row->addWidget(m_ui.postalCodes);
        form->addRow(e.label, row);
        return;
    }
    // The bracket number is used as the grid row. The input for bracketColumn 0 also brings the
    // row's number label, in column 4, so the label is added once per bracket.
    if (e.bracket > 0 && brackets) {
        edit->setMaximumWidth(110);
        if (e.bracketColumn == 0)
            brackets->addWidget(new QLabel(QString::number(e.bracket), body()), e.bracket, 4);
        brackets->addWidget(edit, e.bracket, e.bracketColumn);
        return;
    }
    if (e.note.isEmpty()) {
        form->addRow(e.label, edit);
        return;
    }
    auto *row = new QHBoxLayout;
    edit->setMaximumWidth(120);
    row->addWidget(edit);
    auto *note = new QLabel(e.note, body());
    row->addWidget(note);
    row->addStretch(1);
    form->addRow(e.label, row);
}

void RefTableForm::setExtraEnabled(const QString &field, bool enabled)
{
    // The wish is stored and not applied directly. applyEnabling() combines it with the rights and
    // the state of the row, so a later refresh neither loses it nor lets it override them.
    m_memberEnabled.insert(field.toUpper(), enabled);
    applyEnabling();
}

bool RefTableForm::mayInsert() const { return state().rights.value(QStringLiteral("INSERIR")) == QLatin1String("S"); }

RefTableForm::RowRefusal RefTableForm::rowRefusal() const
{
    Dataset &ds = dataset();
    // Asked first, because a new row has no code yet and may have no valid row number, which the
    // tests below would take for nothing to edit. The fixed code comes last, since reading it
    // needs an open dataset with a current row.
    if (inserting() || ds.state() == Dataset::State::Insert)
        return RowRefusal::None;
    if (!mayInsert() || !ds.isOpen() || ds.recNo() < 0)
        return RowRefusal::NothingToEdit;
    if (fixedCode(ds.value(kCodigo)))
        return RowRefusal::FixedCode;
    return RowRefusal::None;
}

// Without the insert right nothing of the row can be changed; while a row is edited its
// key is locked. A row the window will not edit takes no text by any way a clerk has: its
// inputs stay readable but read-only, so neither the context menu's paste nor a drop reaches
// the dataset (leaving the grid for them is refused). The key takes text for a new row only.
void RefTableForm::applyEnabling()
{
    const bool may = mayInsert();
    const bool refused = rowRefusal() != RowRefusal::None;
    const auto hold = [this](auto *input, bool on) { holdReadOnly(input, on, m_rowHeld[input]); };
    // m_editLocked is set while an existing row is edited. A new row has its key open whatever the
    // lock says, because the key is what has to be typed.
    m_ui.code->setEnabled(may && (!m_editLocked || inserting()));
    hold(m_ui.code, !inserting());
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        // A field about which the member has said nothing counts as enabled.
        it.value()->setEnabled(may && m_memberEnabled.value(it.key(), true));
        hold(it.value(), refused);
    }
    for (auto it = m_dateEdits.cbegin(); it != m_dateEdits.cend(); ++it) {
        it.value()->setEnabled(may && m_memberEnabled.value(it.key(), true));
        hold(it.value(), refused);
    }
    // A list has no read-only: it is chosen from only on a row the window edits.
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it)
        it.value()->setEnabled(may && m_memberEnabled.value(it.key(), true) && !refused);
    for (const auto &row : m_cells) {
        for (QLineEdit *c : row) {
            c->setEnabled(may);
            hold(c, refused);
        }
    }
}

// Switches between browsing (true) and editing (false). While a row is edited, moving, inserting,
// deleting and printing are off, so the dataset cannot be taken to another row under the inputs.
void RefTableForm::setBrowseButtons(bool enabled)
{
    m_ui.navigator->setEnabled(enabled);
    // "&Terminar" is never among them: closing writes the row or asks to leave without it.
    for (QToolButton *b : {m_ui.insert, m_ui.remove, m_ui.print})
        b->setEnabled(enabled);
    if (m_ui.importFile)
        m_ui.importFile->setEnabled(enabled);
    // The copy buttons work while a row is edited.
    const bool may = mayInsert();
    // The first detail row has no button, so its entry is null.
    for (QToolButton *b : m_copyButtons) {
        if (b)
            b->setEnabled(!enabled && may);
    }
    // The import writes what is pending: not while a row is being edited.
    if (m_ui.importAccounting)
        m_ui.importAccounting->setEnabled(
            enabled
            && (!m_member.importNeedsRight || state().rights.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"))
            && !session().BdContab.isEmpty());
    if (m_member.browsing)
        m_member.browsing(*this, enabled);
}

void RefTableForm::colourGrid(bool focused)
{
    // Without the member's colour flag the header keeps the look of the style in both states.
    if (!m_member.colour)
        return;
    const QColor c = focused ? focusColour() : kRestingCells;
    m_ui.grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(c.name()));
}

// ---------------------------------------------------------------------------------------
void RefTableForm::FormActivate()
{
    if (isClosing())
        return;
    try {
        if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
            panel->setText(session().TextoAssinatura);
        readRights();
        showButtonsByRights();
        if (m_member.activated)
            m_member.activated(*this);

        MemberState &st = state();
        // Rights and hooks above run at every activation, for instance after a message box closes.
        // What follows runs once per opening, when the count goes from 0 to 1.
        if (st.activations++ > 0)
            return;
        // First activation of this opening.
        st.cancelled = true;
        st.inserting = false;
        m_editLocked = false;
        // CodeOne goes to code 1 and First leaves no code to look for, so the first row stays
        // current. Any other setting keeps the code in the shared state, and the grid returns to
        // the row of the last visit.
        if (m_member.opening == OpeningRow::CodeOne)
            st.currentCode = 1;
        else if (m_member.opening == OpeningRow::First)
            st.currentCode = QVariant();
        m_createdCode = QVariant();
        m_createdRows.clear();
        m_detailEditing = false;
        // A null code makes showDetail() read the rows even if the same code comes up again.
        m_shownCode = QVariant();
        Dataset &ds = dataset();
        // Read at each opening, also when a sharer keeps it open: colleagues wrote meanwhile.
        if (!ds.isOpen() || (ds.state() == Dataset::State::Browse && !ds.updatesPending()))
            ds.open();
        if (m_member.postalCode && !DTTABELAS().CODPOSTAL.isOpen())
            DTTABELAS().CODPOSTAL.open();
        showCurrentCode();
        showDates();
        for (const ExtraColumn &e : m_member.extras)
            if (e.lookup)
                fillLookup(e);
        if (m_ui.locality)
            m_ui.locality->setText(localityOf(editFor(kCodPostal)->text()));
        // From here on the event filter acts on focus moves. Until now the table was being opened,
        // and a move would have started an edit or a write.
        m_attached = true;
        applyEnabling();
        if (m_ui.importAccounting) {
            // The import needs the accounting database and the right to import.
            const bool offered =
                !session().BdContab.isEmpty()
                && (!m_member.importNeedsRight || st.rights.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
            m_ui.importAccounting->setEnabled(offered);
            m_ui.importAccounting->parentWidget()->setVisible(offered);
            m_ui.gauge->parentWidget()->setVisible(offered);
        }
        // The filter is silenced for this one move and enterGrid() is called by hand, so it runs
        // once. cancelled is still true from above: nothing is written on opening, and enterGrid()
        // then clears the flag for the edits that follow.
        ++m_quiet;
        m_ui.grid->setFocus(Qt::OtherFocusReason);
        --m_quiet;
        enterGrid();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void RefTableForm::readRights()
{
    // Kept in the shared state, where mayInsert() and the button code read them; a flag equal to
    // "S" grants the right.
    state().rights =
        zz::ReadAcessosUtil(QStringLiteral("Tabelas"), m_member.program,
                            {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"),
                             QStringLiteral("IMPRIMIR"), QStringLiteral("IMPORTAR")});
}

void RefTableForm::showButtonsByRights()
{
    // A missing right hides a button for good, while setBrowseButtons() enables and disables by
    // mode. The two do not undo each other.
    const RightsFlags &r = state().rights;
    const bool may = mayInsert();
    m_ui.insert->setVisible(may);
    m_ui.cancel->setVisible(may);
    m_ui.remove->setVisible(r.value(QStringLiteral("ELIMINAR")) == QLatin1String("S"));
    m_ui.print->setVisible(r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (m_ui.postalCodes)
        m_ui.postalCodes->setVisible(
            accessAllowed(sessionRightsLookup(), QStringLiteral("Tabelas"), QStringLiteral("Codigos Postais")));
    if (m_ui.importFile)
        m_ui.importFile->setVisible(r.value(QStringLiteral("IMPORTAR")) == QLatin1String("S"));
    applyEnabling();
}

// Ends an edit: the dates are read into the row, the row is checked and written, the table is read
// again and the current code is looked up. With cancelled set, checks and write are skipped. A
// refusal returns before buttons, flags and lock are changed, so the row stays in edit with its
// field holding the focus.
void RefTableForm::enterGrid()
{
    MemberState &st = state();
    Dataset &ds = dataset();
    // A date that is not one, or a changed row that may not be written, keeps its field
    // (and the focus there).
    if (!st.cancelled && !readDates())
        return;
    if (m_member.detail && !st.cancelled) {
        // The header and its rows are written together, or neither (the row stays edited).
        if (!writeWithDetail()) {
            // The edit goes on: the focus leaves the grid, also when a question took it away
            // (it comes back to the designation when the window is active again), so that the
            // next grid move writes again rather than moving on with the change pending.
            const QWidget *now = QApplication::focusWidget();
            // Steps in when nothing, the grid or a widget of another window has the focus. A
            // refusal that already sent the focus to the faulty field is left alone.
            if ((!now || now == m_ui.grid || now->window() != this) && m_ui.designation->isEnabled())
                focusControl(m_ui.designation);
            return;
        }
        colourGrid(true);
        setBrowseButtons(true);
        st.inserting = false;
        m_editLocked = false;
        applyEnabling();
        // Closed and opened again, so the grid shows what is stored, including what others wrote
        // meanwhile.
        ds.close();
        ds.open();
        if (m_member.firstRowAfterWrite) {
            ds.first();
            // An empty table leaves no current code, and later look-ups are then skipped.
            st.currentCode = ds.recNo() >= 0 ? ds.value(kCodigo) : QVariant();
        } else if (!st.currentCode.isNull()) {
            ds.locate(kCodigo, st.currentCode);
        }
        showCurrentCode();
        // Forced, because the code may be the same as before while its rows have just changed.
        showDetail(true);
        return;
    }
    // A changed row that may not be written keeps its field (and the focus there).
    if (!st.cancelled && refuseBadRow())
        return;
    colourGrid(true);
    setBrowseButtons(true);
    st.inserting = false;
    m_editLocked = false;
    applyEnabling();
    // Remembers that the table was read again. A member that wants the first row after a write
    // must not be moved back to the old code further down.
    bool reread = false;
    if (!st.cancelled) {
        // When the write is refused or fails, the table is not read again, so the changes remain
        // in the dataset.
        if (writeChanges()) {
            ds.close();
            ds.open();
            reread = true;
        }
    }
    // Ends the effect of a cancel: the next return to the grid writes again.
    st.cancelled = false;
    // Looks for the code just while browsing, because refuseBadRow() may have put a row in edit,
    // and moving would leave it.
    if (!(reread && m_member.firstRowAfterWrite) && ds.isOpen() && ds.state() == Dataset::State::Browse
        && !st.currentCode.isNull())
        ds.locate(kCodigo, st.currentCode);
    showCurrentCode();
    if (m_member.detail) {
        m_detailEditing = false;
        showDetail(true);
    }
    if (m_member.gridEntered)
        m_member.gridEntered(*this);
}

void RefTableForm::leaveGrid()
{
    MemberState &st = state();
    Dataset &ds = dataset();
    switch (rowRefusal()) {
    case RowRefusal::NothingToEdit: // the grid keeps the focus
        focusControl(m_ui.grid, false);
        return;
    case RowRefusal::FixedCode: // shown, never edited
        // Giving the focus back runs enterGrid(), which must find nothing to write.
        st.cancelled = true;
        Messages::error(m_member.fixedMessage);
        focusControl(m_ui.grid);
        return;
    case RowRefusal::None:
        break;
    }
    colourGrid(false);
    setBrowseButtons(false);
    // insertRow() has already prepared the new row and moves the focus to the key itself, so there
    // is no existing row to put in edit.
    if (st.inserting)
        return;
    m_detailEditing = m_member.detail != nullptr;
    // Kept so that enterGrid() can find the row again after the table has been closed and opened.
    st.currentCode = ds.value(kCodigo);
    ds.edit();
    m_editLocked = true;
    applyEnabling();
    // A click on a field leaves the cursor where the clerk clicked, so what he types goes
    // there; the keyboard, or a click on the key (locked now), goes to the designation.
    QWidget *to = QApplication::focusWidget();
    if (m_focusReason == Qt::MouseFocusReason && to && to != m_ui.code && to->isEnabled() && isAncestorOf(to)
        && (qobject_cast<QLineEdit *>(to) || qobject_cast<QComboBox *>(to)))
        return;
    focusControl(m_ui.designation);
}

// Starts a new row and sends the focus to the key. The row has no code until leaveCode() accepts
// one; further typing in the key is checked each time it is left.
void RefTableForm::insertRow()
{
    MemberState &st = state();
    Dataset &ds = dataset();
    if (ds.state() != Dataset::State::Browse)
        return;
    // Set before the dataset moves: showCurrentCode() and showDetail() then leave the key field
    // and the cells alone, and leaveGrid() does not put the old row in edit.
    st.inserting = true;
    m_editLocked = false;
    applyEnabling();
    ds.last();
    if (m_member.key == KeyKind::ProposedNumber) {
        // Worked out before append(), while the dataset still holds just the existing codes.
        const qint64 proposed = proposeKey(ds, m_member.reservedKey);
        st.currentCode = proposed;
        m_ui.code->setText(QString::number(proposed));
    } else {
        m_ui.code->clear();
    }
    ds.append();
    if (m_member.detail) {
        // Forgotten, so the next showDetail() reads the rows afresh, and the cells start from the
        // layout's blanks instead of another code's values.
        m_shownCode = QVariant();
        m_storedDetail.clear();
        setDetailCells(blankCells(*m_member.detail));
        m_detailEditing = true;
    }
    focusControl(m_ui.code);
}

// Checks the key of a new row as it is left. An empty or invalid key brings the focus back, an
// existing one ends the insert and returns to the grid, and an accepted one goes into the row. For
// an existing row it does nothing.
void RefTableForm::leaveCode()
{
    MemberState &st = state();
    if (!st.inserting)
        return;
    if (m_ui.remove->isVisible())
        m_ui.remove->setEnabled(false);
    // A member's own key check replaces the general one.
    const KeyCheck c = m_member.keyCheck ? m_member.keyCheck(m_ui.code->text()) : checkKey(m_member, m_ui.code->text());
    if (c.result == KeyCheck::Empty) {
        if (c.message.isEmpty())
            Messages::beep();
        else
            Messages::error(c.message);
        focusControl(m_ui.code);
        return;
    }
    // Kept even when the code is refused below: if it exists already, the return to the grid looks
    // it up and stands on that row.
    if (!c.code.isNull())
        st.currentCode = c.code;
    if (c.result != KeyCheck::Ok) {
        Messages::error(c.message);
        focusControl(m_ui.code);
        return;
    }
    Dataset &ds = dataset();
    // The new row's own number goes into the search for duplicates, or -1 when no row is being
    // inserted.
    const bool inserted = ds.state() == Dataset::State::Insert;
    bool exists = findCode(ds, c.code, inserted ? ds.recNo() : -1) >= 0;
    bool storedMeanwhile = false;
    if (!exists && m_member.detail) {
        // The new code's rows exist from now on; "&Cancelar" or closing without a write
        // removes them. A colleague's header of that code, stored since the grid was read,
        // keeps its rows and is refused as any existing code.
        if (m_createdCode != c.code)
            dropCreatedRows();
        // A false result means the code turned up in the database after the grid was read. It is
        // then treated as existing, and the table is read again before the grid gets the focus.
        if (createDetailRows(*ds.database(), *m_member.detail, c.code, &m_createdRows)) {
            m_createdCode = c.code;
        } else {
            exists = true;
            storedMeanwhile = true;
        }
    }
    if (exists) {
        Messages::error(!m_member.existsMessage.isEmpty() ? m_member.existsMessage
                        : m_member.numericKey()           ? kMsgRegistoAberto
                                                          : kMsgCodPostalAberto);
        // The new row is given up before the focus moves, so enterGrid() finds no insert to write.
        ds.cancel();
        if (m_member.detail) {
            // Nothing is written: the grid shows the existing code's rows.
            dropCreatedRows();
            st.cancelled = true;
            m_detailEditing = false;
        }
        st.inserting = false;
        if (storedMeanwhile)
            ds.open(); // the grid's return stands on his row
        focusControl(m_ui.grid);
        return;
    }
    // The new row takes the key (a key typed again replaces the one before).
    if (!inserted)
        ds.append();
    // newRow() fills its starting values just when the first key is accepted. A clerk who goes
    // back and changes 7 to 8 keeps what was typed in the other fields, while keySet() runs for
    // both keys.
    const bool firstKey = ds.value(kCodigo).isNull();
    ds.setValue(kCodigo, c.code);
    if (firstKey && m_member.newRow)
        m_member.newRow(ds);
    if (m_member.keySet)
        m_member.keySet(*this, ds);
    if (m_member.detail) {
        // Called directly, because showDetail() does nothing while a row is being inserted.
        showStoredDetail(c.code);
        m_detailEditing = true;
    }
}

void RefTableForm::leaveDesignation()
{
    // A cancelled edit or a member that allows an empty designation leaves without a check.
    if (cancelled() || !m_member.designationRequired)
        return;
    // Blanks alone count as empty. The member's hook runs just for a designation that passed.
    if (!m_ui.designation->text().trimmed().isEmpty()) {
        if (m_member.designationLeft)
            m_member.designationLeft(*this);
        return;
    }
    if (m_member.designationBeepOnly)
        Messages::beep();
    else
        Messages::error(m_member.designationMessage.isEmpty() ? kMsgDesignacaoInvalida : m_member.designationMessage);
    focusControl(m_ui.designation);
}

// Shows the key of the current row, with its times and detail rows. The times come before the test
// for an insert, because a new row shows them too, while its key field holds what the clerk is
// typing.
void RefTableForm::showCurrentCode()
{
    showTimes();
    if (inserting())
        return;
    Dataset &ds = dataset();
    // An Insert row counts as a row even with a negative number.
    if (!ds.isOpen() || (ds.recNo() < 0 && ds.state() != Dataset::State::Insert)) {
        m_ui.code->clear();
        showDetail(false);
        return;
    }
    m_ui.code->setText(Dataset::textOf(ds.value(kCodigo), ds.fieldByName(kCodigo).type));
    showDetail(false);
}

// Drops the edit and returns to the grid. cancelled is set first, because the move to the grid
// runs enterGrid(), which would otherwise check and write the row. That call also resets the flag
// and unlocks the key.
void RefTableForm::cancelChanges()
{
    MemberState &st = state();
    st.cancelled = true;
    st.inserting = false;
    dropCreatedRows();
    m_detailEditing = false;
    Dataset &ds = dataset();
    if (ds.isOpen()) {
        ds.cancel();
        if (ds.updatesPending()) {
            // A change a refused write left cached goes with the edit, never written later; the
            // grid shows what is stored.
            ds.cancelUpdates();
            ds.open();
            if (!st.currentCode.isNull())
                ds.locate(kCodigo, st.currentCode);
        }
    }
    showDates(); // the row's own dates, not the ones typed
    // leaveCode() turns this button off for a new row, so it is turned on again here.
    m_ui.remove->setEnabled(true);
    focusControl(m_ui.grid);
}

void RefTableForm::deleteRow()
{
    Dataset &ds = dataset();
    if (!ds.isOpen() || ds.recNo() < 0)
        return;
    if (!Messages::confirm(kMsgEliminacao))
        return;
    if (m_member.detail) {
        // The code and its rows go together.
        try {
            // A row that is already gone counts as deleted and the table is read again. Any other
            // error leaves the grid as it was.
            deleteHeaderAndDetail(ds, *m_member.detail);
        } catch (const RowGone &e) {
            Messages::error(e.message()); // gone already: the grid is read again below
        } catch (const Error &e) {
            Messages::error(e.message());
            return;
        }
        ds.close();
        ds.open();
        if (m_member.firstRowAfterWrite)
            ds.first();
        else if (!state().currentCode.isNull())
            ds.locate(kCodigo, state().currentCode);
        showDetail(true);
        focusControl(m_ui.grid);
        return;
    }
    ds.remove();
    // The removal is held by the dataset until this call sends it, and the table is read again
    // when that worked.
    if (writeChanges()) {
        ds.close();
        ds.open();
    }
    focusControl(m_ui.grid);
}

void RefTableForm::setCompleteReport(RefTableReport *report) { m_complete = report; }
RefTableReport *RefTableForm::completeReport() const { return m_complete; }

void RefTableForm::print()
{
    // With a second report the clerk is asked which one to use; otherwise the single report is
    // previewed, if there is one.
    if (m_complete) {
        PrintSelectionForm selection(m_member, m_report, m_complete, this);
        selection.exec();
        return;
    }
    if (m_report)
        m_report->preview(this);
}

// Replays the codes of the accounting database into this table. Pending changes are written first,
// since the table is closed and read again at the end, and a refusal there stops the import before
// it begins.
void RefTableForm::importFromAccounting()
{
    const bool centres = m_member.import == AccountingImport::CostCentres;
    const bool sectors = m_member.import == AccountingImport::Sectores;
    const QString question = centres   ? kMsgImportarCentros
                             : sectors ? QStringLiteral("Importação Tabela de Sectores da Contabilidade !!! Confirma ?")
                                       : QStringLiteral("Importação Tabela de DEPART da Contabilidade !!! Confirma ?");
    if (!Messages::confirm(question))
        return;
    Dataset &ds = dataset();
    if (!writeChanges())
        return;
    Database *contab = DTDATABASE().CONTAB.get();
    if (!contab)
        throw Error(QStringLiteral("A empresa não tem base de dados da contabilidade."));
    QPalette busy = m_ui.gauge->palette();
    busy.setColor(QPalette::Highlight, kMaroon);
    m_ui.gauge->setPalette(busy);
    m_ui.gauge->setValue(0);
    // Gives the bar back the window's colour on every way out, also when an exception passes.
    struct Restore
    {
        QProgressBar *bar;
        ~Restore()
        {
            QPalette p = bar->palette();
            p.setColor(QPalette::Highlight, windowColour());
            bar->setPalette(p);
        }
    } restore{m_ui.gauge};
    // The import runs on the window's own thread, so the bar is repainted directly instead of
    // waiting for the event loop.
    const auto progress = [this](int percent) {
        m_ui.gauge->setValue(percent);
        m_ui.gauge->repaint();
    };
    // Caught here and not in the button's wrapper, so that the table is read again after a failed
    // import as well.
    try {
        if (centres)
            importAccountingCentres(*contab, *DTDATABASE().SALARIOS, session().AnoTrabalho, progress);
        else
            importAccountingCodes(*contab, *DTDATABASE().SALARIOS, m_member.import, session().AnoTrabalho, progress);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    // The grid shows the rows as they now stand.
    ds.close();
    ds.open();
    if (!state().currentCode.isNull())
        ds.locate(kCodigo, state().currentCode);
}

// ---------------------------------------------------------------------------------------
bool RefTableForm::refuseBadRow()
{
    // Searches the dataset, not just the current row, since an earlier refused write can have left
    // a change elsewhere. Returns true when something was refused.
    Dataset &ds = dataset();
    RowProblem problem;
    const int bad = firstRowWithProblem(m_member, ds, &problem);
    if (bad < 0)
        return false;
    // The refused row becomes the row being edited, its field takes the focus.
    if (bad != ds.recNo())
        ds.moveTo(bad);
    // The row goes into edit, and the form switches to its editing state below.
    if (ds.state() == Dataset::State::Browse)
        ds.edit();
    // Editing: only a return to the grid or "&Cancelar" ends it.
    setBrowseButtons(false);
    colourGrid(false);
    // The key of an existing row is locked again; that of a new row stays open for correction.
    if (!inserting()) {
        m_editLocked = true;
        applyEnabling();
    }
    if (problem.message.isEmpty())
        Messages::beep();
    else
        Messages::error(problem.message);
    if (QLineEdit *e = editFor(problem.field); e && e->isEnabled())
        focusControl(e);
    return true;
}

// Returns true when nothing stands in the way, which includes a closed dataset, and false when a
// check or the database refused. The message has been shown by then, so callers do not add one.
bool RefTableForm::writeChanges()
{
    Dataset &ds = dataset();
    if (!ds.isOpen())
        return true;
    if (refuseBadRow())
        return false;
    try {
        ds.applyUpdates();
    } catch (const UpdateAborted &) {
        return false; // the user saw the error and chose to stop; the changes stay cached
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

// Makes up for the exit checks that closing skips. True means that a value was refused and its
// message shown. FormClose() then asks whether to leave without writing.
bool RefTableForm::refuseOnClose()
{
    Dataset &ds = dataset();
    const bool inserted = ds.state() == Dataset::State::Insert;
    if (ds.state() != Dataset::State::Edit && !inserted)
        return false;
    // A text its input refused as typed and never left (the close box): the row still holds
    // the value before it, which would be written in its place without a word.
    if (!m_binder->checkTyped())
        return true;
    if (cancelled())
        return false;
    for (const ExtraColumn &e : m_member.extras) {
        QLineEdit *edit = editFor(e.field);
        if (!e.onExit || !edit || !edit->isEnabled())
            continue;
        // A value equal to the stored one is not checked, so a row whose old contents break a
        // newer rule can still be closed. In a new row every field with an exit check is looked
        // at.
        if (!inserted && ds.updateStatus() != UpdateStatus::Inserted && ds.value(e.field) == ds.oldValue(e.field))
            continue;
        if (!e.onExit(*this, *edit)) {
            focusControl(edit);
            return true;
        }
    }
    return false;
}

// Returning false keeps the window open. The steps are: checks on the row being edited, header
// with detail rows, anything else still pending, and last the shared state, which is reset once
// nothing can stop the closing.
bool RefTableForm::FormClose()
{
    Dataset &ds = dataset();
    // The dates are written with the rest of the row; closing runs no exit check, so a value
    // a field's check refuses keeps the row from being written.
    if (ds.isOpen() && (!readDates() || refuseOnClose())) {
        // Yes means leaving without the changes: both the edit and the updates held back by the
        // dataset are dropped.
        if (!Messages::confirm(kMsgSairSemGravar))
            return false;
        ds.cancel();
        ds.cancelUpdates();
    }
    if (m_member.detail && ds.isOpen()) {
        const bool editing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
        // A row can be changed but not yet posted, or posted but not yet sent to the database;
        // both count. The cells have a flag of their own.
        const bool header = (editing && ds.modified()) || ds.updatesPending();
        if (header || (m_detailEditing && m_detailDirty)) {
            // Leaving writes the header and its rows, or the user chooses to drop them.
            ++m_quiet;
            // Message boxes and focusControl() move the focus during the write. m_quiet keeps
            // those moves from starting handlers that would write a second time.
            const bool written = writeWithDetail();
            --m_quiet;
            if (!written) {
                if (!Messages::confirm(kMsgSairSemGravar))
                    return false;
                if (ds.state() != Dataset::State::Browse)
                    ds.cancel();
                ds.cancelUpdates();
                dropCreatedRows();
            }
        } else if (editing) {
            ds.cancel();
        }
        // Covers a code whose rows were made but whose header was not written. After a successful
        // write, or a drop just above, no created code is left and the call does nothing.
        dropCreatedRows();
        m_detailEditing = false;
        // Read again in code order, as the grid enter leaves it: what is stored, written or not
        // (a refused write may be a row a colleague removed or made meanwhile).
        ds.open();
    }
    // Members with detail rows come through here too, by now with nothing pending, so for them
    // just the closing of the dataset can remain.
    if (ds.isOpen()) {
        const bool editing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
        if ((editing && ds.modified()) || ds.updatesPending()) {
            // Leaving writes what is pending, or the user chooses to drop it.
            ++m_quiet;
            const bool written = writeChanges();
            --m_quiet;
            if (!written) {
                if (!Messages::confirm(kMsgSairSemGravar))
                    return false;
                ds.cancelUpdates();
                // What is stored, not the rows the refused write kept (closed below otherwise).
                if (!m_member.writesOnClose)
                    ds.open();
            }
        } else if (editing) {
            ds.cancel();
        }
        // Without this flag the dataset stays open for whoever else uses it.
        if (m_member.writesOnClose)
            ds.close();
    }
    if (m_member.postalCode)
        DTTABELAS().CODPOSTAL.close();
    MemberState &st = state();
    // The next window starts as a first activation again.
    st.activations = 0;
    st.inserting = false;
    m_attached = false;
    if (m_member.afterClose)
        m_member.afterClose(*this);
    return true;
}

// ---------------------------------------------------------------------------------------
QWidget *RefTableForm::focusGrid() const { return m_ui.grid; }

// Watches the focus of the grid and the inputs and turns moves into leaving() and entering(). It
// stays out while the window is opening or closing and while m_quiet is above 0. The event itself
// goes on to the base class in any case.
bool RefTableForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    // A field's help list goes as soon as anything else takes the focus, also when the form
    // moves the focus itself and runs no field handlers.
    if (t == QEvent::FocusIn && m_fieldHelp && watched != m_fieldHelpOwner) {
        m_fieldHelp->hide();
        m_fieldHelp = nullptr;
    }
    if ((t == QEvent::FocusIn || t == QEvent::FocusOut) && m_attached && m_quiet == 0 && !isClosing()) {
        if (focusMovesWithin(watched, event)) {
            auto *w = static_cast<QWidget *>(watched);
            // leaveGrid() needs this to tell a click on a field from a move by keyboard.
            m_focusReason = static_cast<QFocusEvent *>(event)->reason();
            Depth depth(m_focusDepth);
            try {
                if (t == QEvent::FocusOut)
                    leaving(w);
                else
                    entering(w);
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        }
    }
    return SystemForm::eventFilter(watched, event);
}

// Runs the check of the widget that loses the focus; a refusal puts the focus back on it. Qt names
// the new focus widget before it sends FocusOut, so QApplication::focusWidget() already tells
// where the clerk is going.
void RefTableForm::leaving(QWidget *w)
{
    if (w == m_ui.grid) {
        leaveGrid();
        return;
    }
    if (w == m_ui.code) {
        leaveCode();
        return;
    }
    if (w == m_ui.designation) {
        leaveDesignation();
        return;
    }
    for (const ExtraColumn &e : m_member.extras) {
        // Whatever the field, its help goes when it is left.
        if (m_edits.value(e.field) == w)
            showHelp(e, false);
        if (e.lookup)
            continue; // a choice from the list needs no check
        QLineEdit *edit = editFor(e.field);
        if (edit == w) {
            // A date that is none is refused as it is left; going back to the grid, the
            // row's write refuses it instead.
            if (e.date && !cancelled() && QApplication::focusWidget() != m_ui.grid) {
                const QString refused = static_cast<DateInput *>(edit)->refusal();
                if (!refused.isEmpty()) {
                    Messages::error(refused);
                    focusControl(edit);
                    return;
                }
            }
            // The postal code has a check of its own that also fills the phone prefix. It replaces
            // the checks below.
            if (m_member.postalCode && e.field.toUpper() == kCodPostal) {
                if (!leavePostalCode())
                    focusControl(edit);
                return;
            }
            if (e.changeCheck && !cancelled()) {
                Dataset &ds = dataset();
                const QVariant v = ds.value(e.field);
                // A new row has no stored value to compare with, so its fields are checked even
                // when untouched.
                const bool fresh = ds.state() == Dataset::State::Insert || ds.updateStatus() == UpdateStatus::Inserted;
                if (fresh || v != ds.oldValue(e.field)) {
                    const QString message = e.changeCheck(v);
                    if (!message.isEmpty()) {
                        Messages::error(message);
                        focusControl(edit);
                        return;
                    }
                }
            }
            // Last of the checks, and the handler may also change the row, as a rounding handler
            // does.
            if (e.onExit && !e.onExit(*this, *edit))
                focusControl(edit);
            return;
        }
    }
}

// Arriving at the grid is what ends an edit. For the other inputs arriving just brings up their
// help.
void RefTableForm::entering(QWidget *w)
{
    if (w == m_ui.grid) {
        enterGrid();
        return;
    }
    for (const ExtraColumn &e : m_member.extras) {
        if (m_edits.value(e.field) == w) {
            showHelp(e, true);
            return;
        }
    }
}

void RefTableForm::showHelp(const ExtraColumn &e, bool shown)
{
    if (m_ui.statusPanel)
        m_ui.statusPanel->setText(shown ? e.prompt : QString());
    if (!e.helpPanel.isEmpty())
        if (QWidget *panel = findChild<QWidget *>(e.helpPanel)) {
            panel->setVisible(shown);
            // Remembered with its owner, so eventFilter() can hide the panel when another widget
            // gets the focus without leaving() having run.
            m_fieldHelp = shown ? panel : nullptr;
            m_fieldHelpOwner = shown ? m_edits.value(e.field) : nullptr;
        }
}

} // namespace zz::tables

namespace zz::tables {

// ---------------------------------------------------------------------------------------
// The dates and the postal code.

void RefTableForm::showDates()
{
    if (m_dateEdits.isEmpty())
        return;
    Dataset &ds = dataset();
    // A row being inserted counts as a row, whatever its number.
    const bool hasRow = ds.isOpen() && (ds.recNo() >= 0 || ds.state() == Dataset::State::Insert);
    for (auto it = m_dateEdits.cbegin(); it != m_dateEdits.cend(); ++it) {
        const QDate d = hasRow ? dateOf(ds.value(it.key())) : QDate();
        // Without a row the inputs are emptied through a null date.
        static_cast<DateInput *>(it.value())->setDate(d);
    }
}

// Carries typed dates into the row, which the binder does not do for them, so it has to run before
// the row is checked and written. It stops at the first refused date and returns false; dates
// before that one are already in the row.
bool RefTableForm::readDates()
{
    Dataset &ds = dataset();
    if (m_dateEdits.isEmpty() || !ds.isOpen() || (ds.recNo() < 0 && ds.state() != Dataset::State::Insert))
        return true;
    for (const ExtraColumn &e : m_member.extras) {
        if (!e.date)
            continue;
        auto *edit = static_cast<DateInput *>(m_dateEdits.value(e.field.toUpper()));
        const QString refused = edit->refusal();
        if (!refused.isEmpty()) {
            // The row stays in edit with the date to correct.
            if (ds.state() == Dataset::State::Browse)
                ds.edit();
            // Same switch to editing as in refuseBadRow(): buttons off, resting header colour and,
            // for an existing row, the key locked.
            setBrowseButtons(false);
            colourGrid(false);
            if (!inserting()) {
                m_editLocked = true;
                applyEnabling();
            }
            Messages::error(refused);
            if (edit->isEnabled())
                focusControl(edit);
            return false;
        }
        const QDate typed = edit->date();
        // An unchanged date is skipped, so a row that was just looked at is not put in edit.
        if (dateOf(ds.value(e.field)) == typed)
            continue;
        if (ds.state() == Dataset::State::Browse)
            ds.edit();
        // An emptied input stores null.
        ds.setValue(e.field, typed.isValid() ? QVariant(typed) : QVariant());
    }
    return true;
}

QString RefTableForm::localityOf(const QString &code) const
{
    Dataset &cp = DTTABELAS().CODPOSTAL;
    // An empty code, a closed table and an unknown code all give an empty locality, with no
    // message.
    if (code.isEmpty() || !cp.isOpen())
        return QString();
    const int r = findCode(cp, code);
    return r < 0 ? QString() : cp.value(r, cp.fieldIndex(QStringLiteral("DESIGNACAO"))).toString();
}

// Checks the code against the postal code table. When found, locality and phone prefix follow from
// it. When not, both inputs are emptied and false tells the caller to give the focus back.
bool RefTableForm::leavePostalCode()
{
    if (cancelled())
        return true;
    Dataset &ds = dataset();
    Dataset &cp = DTTABELAS().CODPOSTAL;
    QLineEdit *edit = editFor(kCodPostal);
    const QString code = edit->text();
    // An empty code takes the same way as an unknown one and is refused.
    const int r = code.isEmpty() || !cp.isOpen() ? -1 : findCode(cp, code);
    const bool editing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
    if (r >= 0) {
        m_ui.locality->setText(cp.value(r, cp.fieldIndex(QStringLiteral("DESIGNACAO"))).toString());
        const QVariant prefix = cp.value(r, cp.fieldIndex(QStringLiteral("INDICATIVO")));
        // A prefix that differs is replaced, also one the clerk had typed, but just while the row
        // is being edited.
        if (editing && ds.value(kTelCodZona) != prefix)
            ds.setValue(kTelCodZona, prefix);
        return true;
    }
    // The field is emptied, but the row keeps the code it had stored: closing ("&Terminar"
    // runs no exit check) writes that, never the refused code nor its emptying. A field the
    // clerk emptied himself stays empty in the row.
    Messages::error(kMsgCodPostalInexistente);
    if (editing && !code.isEmpty()) {
        for (const QString &field : {kCodPostal, kTelCodZona}) {
            const QVariant stored = ds.oldValue(field);
            if (ds.value(field) != stored)
                ds.setValue(field, stored);
        }
    }
    edit->clear();
    m_ui.locality->clear();
    return false;
}

// Lets the clerk pick a code from the whole list and writes it into the row, going into edit if
// needed. Leaving the dialog without a code changes no field.
void RefTableForm::findPostalCode()
{
    // The look-up writes the code into the row: not into one the window will not edit.
    if (rowRefusal() != RowRefusal::None)
        return;
    Dataset &ds = dataset();
    Dataset &cp = DTTABELAS().CODPOSTAL;
    if (!ds.isOpen() || !cp.isOpen())
        return;
    if (ds.state() == Dataset::State::Browse) {
        if (ds.recNo() < 0)
            return;
        ds.edit();
    }
    QList<QStringList> rows;
    const int fc = cp.fieldIndex(kCodigo);
    const int fd = cp.fieldIndex(QStringLiteral("DESIGNACAO"));
    for (int r = 0; r < cp.recordCount(); ++r)
        rows << QStringList{cp.text(r, fc), cp.text(r, fd)};
    const QString code = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                            {QStringLiteral("Cód.Postal"), QStringLiteral("Localidade")}, rows, 0,
                                            ds.value(kCodPostal).toString());
    if (code.isEmpty())
        return;
    ds.setValue(kCodPostal, code);
    m_ui.locality->setText(localityOf(code));
}

// Closed while the other window works on the same shared table and opened again afterwards, so
// codes added there are known here and the locality is looked up anew.
void RefTableForm::openPostalCodes()
{
    Dataset &cp = DTTABELAS().CODPOSTAL;
    cp.close();
    openRefTable(refTableMember(QStringLiteral("001")), this);
    cp.open();
    m_ui.locality->setText(localityOf(editFor(kCodPostal)->text()));
}

} // namespace zz::tables

// ---------------------------------------------------------------------------------------
// Members with fixed rows under each code.
namespace zz::tables {

void RefTableForm::buildDetail(QBoxLayout *into)
{
    const DetailLayout &detail = *m_member.detail;
    auto *scroll = new QScrollArea(body());
    scroll->setObjectName(QStringLiteral("ScrollBox1"));
    scroll->setWidgetResizable(true);
    auto *panel = new QWidget(scroll);
    auto *grid = new QGridLayout(panel);
    grid->setSpacing(1);
    // Row names take grid column 0 and copy buttons the one after. With both, the cells start in
    // column 2, with neither in column 0; row 0 holds the titles.
    const int first = detail.rowNames.isEmpty() ? 0 : 1;
    if (first)
        grid->addWidget(new QLabel(QStringLiteral("DIA"), panel), 0, 0);
    const int columns = static_cast<int>(detail.columns.size());
    // The "»" of a row stands before its cells: after them the window's width would hide it.
    const int lead = first + (m_member.copyRowButtons ? 1 : 0);
    for (int c = 0; c < columns; ++c) {
        auto *title = new QLabel(detail.columns[static_cast<size_t>(c)].title, panel);
        title->setMinimumWidth(title->sizeHint().width()); // titles never run into each other
        grid->addWidget(title, 0, lead + c, Qt::AlignCenter);
    }
    m_cells.assign(static_cast<size_t>(detail.rows), {});
    // One entry per row, also for the first, which gets no button and stays null. Index and row
    // number therefore agree.
    m_copyButtons.assign(static_cast<size_t>(detail.rows), nullptr);
    for (int r = 0; r < detail.rows; ++r) {
        if (first)
            grid->addWidget(new QLabel(detail.rowNames.value(r), panel), r + 1, 0);
        for (int c = 0; c < columns; ++c) {
            const DetailColumn &col = detail.columns[static_cast<size_t>(c)];
            auto *edit = new QLineEdit(panel);
            // Names count rows from 1: the cell of VALOR1 in the first row is Cell_VALOR1_1,
            // unless the column brings a name of its own.
            edit->setObjectName(col.editName.isEmpty() ? QStringLiteral("Cell_%1_%2").arg(col.field).arg(r + 1)
                                                       : col.editName + QString::number(r + 1));
            switch (col.kind) {
            case CellKind::Number:
                edit->setMinimumWidth(70);
                break;
            case CellKind::DayTime:
                // In Qt's masks 9 is a required digit and 0 an optional one, with _ shown for
                // blanks. A time can therefore still be incomplete when the cells are converted.
                edit->setInputMask(QStringLiteral("90:00;_"));
                edit->setMaximumWidth(52);
                keepRoomFor(edit, QStringLiteral("00:00"));
                break;
            case CellKind::Flag:
                edit->setMaxLength(1);
                edit->setValidator(new UpperCase(edit));
                edit->setMaximumWidth(28);
                break;
            }
            // textEdited is sent for typing but not for setText(), so showing a code's rows does
            // not make them count as changed.
            connect(edit, &QLineEdit::textEdited, this, [this] { m_detailDirty = true; });
            grid->addWidget(edit, r + 1, lead + c);
            m_cells[static_cast<size_t>(r)].push_back(edit);
        }
        if (m_member.copyRowButtons && r > 0) {
            QToolButton *b = toolButton(panel, "", QStringLiteral("»"), QStringLiteral("Repete Linha Anterior"));
            b->setObjectName(QStringLiteral("BotRepete%1").arg(r + 1));
            b->setMinimumWidth(24);
            b->setEnabled(false);
            connect(b, &QToolButton::clicked, this, [this, r] { copyRowAbove(r); });
            grid->addWidget(b, r + 1, first);
            m_copyButtons[static_cast<size_t>(r)] = b;
        }
    }
    grid->setRowStretch(detail.rows + 1, 1);
    scroll->setWidget(panel);
    if (!m_ui.statusPanel)
        m_ui.statusPanel = addStatusPanel(); // "Gravação em Curso ..." while the rows are written
    into->addWidget(scroll, 4);
}

// Null when row or column lies outside the grid, so callers test the result before they move the
// focus.
QLineEdit *RefTableForm::cell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_cells.size()))
        return nullptr;
    const auto &r = m_cells[static_cast<size_t>(row)];
    return column >= 0 && column < static_cast<int>(r.size()) ? r[static_cast<size_t>(column)] : nullptr;
}

QToolButton *RefTableForm::copyButton(int row) const
{
    return row >= 0 && row < static_cast<int>(m_copyButtons.size()) ? m_copyButtons[static_cast<size_t>(row)] : nullptr;
}

// Collects the texts as typed, row by row in layout order. convertCells() turns them into values
// when the row is written.
DetailCells RefTableForm::detailCells() const
{
    DetailCells cells;
    for (const auto &row : m_cells) {
        QStringList texts;
        for (QLineEdit *e : row)
            texts << e->text();
        cells.push_back(texts);
    }
    return cells;
}

// A row or text missing from the argument empties its cell, so an empty argument clears the whole
// grid. The cells then count as unchanged.
void RefTableForm::setDetailCells(const DetailCells &cells)
{
    for (size_t r = 0; r < m_cells.size(); ++r) {
        for (size_t c = 0; c < m_cells[r].size(); ++c)
            m_cells[r][c]->setText(r < cells.size() ? cells[r].value(static_cast<int>(c)) : QString());
    }
    m_detailDirty = false;
}

void RefTableForm::copyRowAbove(int row)
{
    if (row <= 0 || row >= static_cast<int>(m_cells.size()))
        return;
    for (size_t c = 0; c < m_cells[static_cast<size_t>(row)].size(); ++c)
        m_cells[static_cast<size_t>(row)][c]->setText(m_cells[static_cast<size_t>(row - 1)][c]->text());
    // Set by hand, because setText() does not send textEdited.
    m_detailDirty = true;
}

bool RefTableForm::fixedCode(const QVariant &code) const
{
    // With fixedUpTo at 6, the codes 1 to 6 are fixed and 0 and 7 are not. A value of 0 turns the
    // rule off.
    return m_member.fixedUpTo > 0 && !code.isNull() && code.toLongLong() >= 1
           && code.toLongLong() <= m_member.fixedUpTo;
}

void RefTableForm::showDetail(bool force)
{
    if (!m_member.detail || inserting())
        return;
    Dataset &ds = dataset();
    const QVariant code = ds.isOpen() && ds.recNo() >= 0 ? ds.value(QStringLiteral("CODIGO")) : QVariant();
    // Signals come several times for one row, so the same code is not read from the database
    // twice. The force argument gets past this when the rows may have changed under an unchanged
    // code.
    if (!force && code == m_shownCode && !code.isNull())
        return;
    m_shownCode = code;
    showStoredDetail(code);
}

void RefTableForm::showStoredDetail(const QVariant &code)
{
    const DetailLayout &layout = *m_member.detail;
    // Kept besides the texts, because convertCells() gets the stored values along with the typed
    // ones.
    m_storedDetail =
        code.isNull() ? std::vector<QVariantList>() : readDetailValues(*dataset().database(), layout, code);
    DetailCells cells = blankCells(layout);
    const DetailCells stored = storedCells(layout, m_storedDetail);
    // Fewer stored rows than the layout has leave the rest blank; surplus ones are not shown.
    for (size_t r = 0; r < stored.size() && r < cells.size(); ++r)
        cells[r] = stored[r];
    // Without a code the grid is emptied, unless the layout asks for its blanks to be shown.
    if (code.isNull() && !layout.blank)
        cells.clear();
    setDetailCells(cells);
}

void RefTableForm::showTimes()
{
    // The counter is above 0 while a typed time is being put into the row; the text must then stay
    // as the clerk typed it.
    if (m_timeEdits.isEmpty() || m_showingTimes > 0)
        return;
    Dataset &ds = dataset();
    const bool row = ds.isOpen() && (ds.recNo() >= 0 || ds.state() == Dataset::State::Insert);
    for (auto it = m_timeEdits.cbegin(); it != m_timeEdits.cend(); ++it) {
        const QString text = row ? timeText(ds.value(it.key())) : QString();
        // An equal text is not set again, since setText() would move the cursor.
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
}

// A header time that does not read as one keeps the row from being written.
bool RefTableForm::refuseBadTime()
{
    for (const ExtraColumn &e : m_member.extras) {
        if (!e.time)
            continue;
        QLineEdit *edit = m_timeEdits.value(e.field.toUpper());
        bool ok = false;
        // Called for ok alone; a time that reads has already been stored while it was typed.
        parseTime(edit->text(), e.duration, &ok);
        if (ok)
            continue;
        // The row label loses its colon and blanks for the message, so "Manhã :" would appear as
        // "Manhã".
        Messages::error(
            QStringLiteral("%1 %2: \"%3\" não é %4")
                .arg(e.blockRow.trimmed().remove(QLatin1Char(':')).trimmed(),
                     m_member.blockColumns.value(e.blockColumn), edit->text(),
                     e.duration ? QStringLiteral("um tempo (horas:minutos)") : QStringLiteral("uma hora (hh:mm)")));
        // The form is put in its editing state, so the buttons that move or delete stay off until
        // the time is corrected.
        setBrowseButtons(false);
        colourGrid(false);
        if (edit->isEnabled())
            focusControl(edit);
        return true;
    }
    return false;
}

void RefTableForm::dropCreatedRows()
{
    if (m_createdCode.isNull() || !m_member.detail)
        return;
    // Copied and forgotten before the database is asked, so a second call, or one after a failure,
    // does not try to remove the same rows again.
    const QVariant code = m_createdCode;
    const QList<int> rows = m_createdRows;
    m_createdCode = QVariant();
    m_createdRows.clear();
    dropCreatedDetailRows(*dataset().database(), *m_member.detail, code, rows);
}

// Writes the header and its detail rows in one call. True lets the caller go on and read the table
// again, which includes the cases where there was nothing to write or the row had vanished. False
// leaves the changes in place, the message having been shown.
bool RefTableForm::writeWithDetail()
{
    Dataset &ds = dataset();
    if (!ds.isOpen())
        return true;
    if (refuseBadRow() || refuseBadTime())
        return false;
    // A new row that got nothing is dropped, not written.
    if (ds.state() == Dataset::State::Insert && !ds.modified())
        ds.cancel();
    const bool editing = ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert;
    const QVariant code = ds.recNo() >= 0 ? ds.value(QStringLiteral("CODIGO")) : QVariant();
    // Rows are written just for an edit begun in this form, under a known code that is not fixed.
    // Otherwise at most the header goes.
    const bool rows = m_detailEditing && !code.isNull() && !fixedCode(code);
    if (!rows && !editing && !ds.updatesPending())
        return true;
    std::vector<QVariantList> values;
    if (rows) {
        // The cells are converted before anything is written, so one unreadable cell stops header
        // and rows alike. The position that comes back says which cell gets the focus.
        const CellProblem p = convertCells(*m_member.detail, detailCells(), &values, m_storedDetail);
        if (!p.isNull()) {
            setBrowseButtons(false);
            colourGrid(false);
            if (ds.state() == Dataset::State::Browse && ds.recNo() >= 0)
                ds.edit();
            Messages::error(p.message);
            if (QLineEdit *c = cell(p.row, p.column); c && c->isEnabled())
                focusControl(c);
            return false;
        }
    }
    if (rows && m_ui.statusPanel) {
        // Painted at once, because the write below blocks the event loop.
        m_ui.statusPanel->setText(QStringLiteral("Gravação em Curso ..."));
        m_ui.statusPanel->repaint();
    }
    // Stays empty when the write was aborted, since the clerk has seen that error already; just a
    // text set here is shown below.
    QString failure;
    bool written = false;
    bool gone = false;
    try {
        // A null pointer in place of the values means that the header alone is written.
        writeHeaderAndDetail(ds, m_member.detail.get(), rows ? &values : nullptr);
        written = true;
    } catch (const UpdateAborted &) {
        // The clerk saw the error and chose to stop; the changes stay cached.
    } catch (const RowGone &e) {
        failure = e.message();
        gone = true;
    } catch (const Error &e) {
        failure = e.message();
    }
    if (rows && m_ui.statusPanel)
        m_ui.statusPanel->clear();
    if (!failure.isEmpty())
        Messages::error(failure);
    if (gone) {
        // Nothing can be written under a row a colleague removed: its edit ends, and the
        // caller reads the table again as after a write.
        if (ds.state() != Dataset::State::Browse)
            ds.cancel();
        ds.cancelUpdates();
        dropCreatedRows();
        written = true;
    }
    if (!written)
        return false;
    // The rows made for a new code now belong to a stored header. Forgetting the code keeps
    // dropCreatedRows() from deleting them later.
    m_createdCode = QVariant();
    m_detailEditing = false;
    m_detailDirty = false;
    return true;
}

// Closes the dataset while the import replaces what it shows, then opens it and returns to the
// current code if that still exists. The detail rows are forced, as they may differ under the same
// code.
void RefTableForm::openImportWindow()
{
    if (!m_member.importWindow)
        return;
    Dataset &ds = dataset();
    ds.close();
    m_member.importWindow(this);
    ds.open();
    if (!state().currentCode.isNull())
        ds.locate(QStringLiteral("CODIGO"), state().currentCode);
    showDetail(true);
}

} // namespace zz::tables

namespace zz::tables {

void RefTableForm::fillLookup(const ExtraColumn &e)
{
    QComboBox *combo = m_combos.value(e.field.toUpper());
    if (!combo)
        return;
    auto *model = static_cast<QStandardItemModel *>(combo->model());
    // clear() also drops the headings, so they are set again before the rows.
    model->clear();
    model->setHorizontalHeaderLabels({QStringLiteral("Código Nº"), e.lookupTitle});
    Dataset &list = DTTABELAS().*(e.lookup);
    if (list.isOpen()) {
        const int fc = list.fieldIndex(kCodigo);
        const int fd = list.fieldIndex(QStringLiteral("DESIGNACAO"));
        for (int r = 0; r < list.recordCount(); ++r) {
            auto *code = new QStandardItem(list.text(r, fc));
            // The text is for display, the raw value is what goes into the row and what
            // showLookups() compares.
            code->setData(list.value(r, fc), Qt::UserRole);
            model->appendRow({code, new QStandardItem(list.text(r, fd))});
        }
    }
    // Emptying the model lost the selection, so the current row's entry is looked up again.
    showLookups();
}

void RefTableForm::showLookups()
{
    Dataset &ds = dataset();
    const bool row = ds.isOpen() && (ds.recNo() >= 0 || ds.state() == Dataset::State::Insert);
    for (auto it = m_combos.cbegin(); it != m_combos.cend(); ++it) {
        QComboBox *combo = it.value();
        const QVariant v = row ? ds.value(it.key()) : QVariant();
        // With no row, a null value or a code missing from the list, -1 leaves the box without a
        // selection.
        int index = -1;
        for (int r = 0; !v.isNull() && r < combo->count(); ++r) {
            // Compared as whole numbers, so a code matches even when the two tables hold it in
            // different numeric types.
            if (combo->model()->index(r, 0).data(Qt::UserRole).toLongLong() == v.toLongLong()) {
                index = r;
                break;
            }
        }
        // Keeps this change of selection from reaching handlers meant for a choice by the clerk.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

} // namespace zz::tables
