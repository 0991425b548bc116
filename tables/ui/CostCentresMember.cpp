// Centros de Custo (TSALF015): the working year's cost centres as a hierarchy coded by
// prefixes, on the reference-table window with the centres' own key, type and look-ups,
// the repeat menus, the two searches, the sectors and departments windows and the import
// from the accounting database.
#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"
#include "tables/store/CostCentresStore.h"
#include "tables/store/RefTablesStore.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace zz::tables {

using report::Align;

namespace {

// These seven names are spelled again as plain literals in decorate and in the field and report
// lists of buildCostCentres, so a renamed column has to be changed there as well.
const QString kCodigo = QStringLiteral("CODIGO");
const QString kDesign = QStringLiteral("DESIGN");
const QString kTipo = QStringLiteral("TIPO");
const QString kGrau = QStringLiteral("GRAU");
const QString kIntegra = QStringLiteral("INTEGRA");
const QString kSector = QStringLiteral("SECTOR");
const QString kDepart = QStringLiteral("DEPART");

// What the cost-centre window adds to the shape: its buttons and the code, name and type
// of the row that was current when the grid was last entered (the repeat menus' values).
class CostCentreParts : public QObject
{
public:
    // The form is the parent and owns the object. The object name is the key by which parts()
    // finds it again, so the two strings must stay equal.
    explicit CostCentreParts(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("CostCentreParts")); }
    QToolButton *BotProcCC = nullptr;
    QToolButton *BotProcAlfa = nullptr;
    QToolButton *BotSectores = nullptr;
    QToolButton *BotDepart = nullptr;
    QLabel *statusPanel = nullptr; // the number of centres of the year
    // Written by the gridEntered hook and read by repeatInto. They stay empty until the grid has
    // been entered with a current row.
    QString previousCode, previousName, previousType;
};

// Gives null until decorate has run on the form, which is why the callers test the result before
// using it.
CostCentreParts *parts(RefTableForm &form)
{
    return form.findChild<CostCentreParts *>(QStringLiteral("CostCentreParts"));
}

// A row being inserted counts as edited too, so a caller that must not disturb unsaved input needs
// just this one test.
bool editing(const Dataset &ds) { return ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert; }
// Runs on each reset of the dataset and each time the grid is entered. A closed dataset blanks the
// panel instead of showing a count of zero.
void showCount(RefTableForm &form)
{
    CostCentreParts *p = parts(form);
    if (!p)
        return;
    Dataset &ds = form.dataset();
    p->statusPanel->setText(ds.isOpen() ? QStringLiteral("Nº de Centros de Custo : %1").arg(ds.recordCount())
                                        : QString());
}

// Leaving the type (or a SAP field, which share its step): a posting type on a top code
// becomes intermediate, anything but "I" or "L" is refused; an intermediate centre has
// no sector or department and goes back to the grid from the type.
bool typeLeft(RefTableForm &form, bool fromType)
{
    Dataset &ds = form.dataset();
    // While the form is cancelling, or when no row is being edited, the field may be left
    // unchecked, so a wrong type cannot hold the user there.
    if (form.cancelled() || !editing(ds))
        return true;
    const QString code = ds.value(kCodigo).toString();
    const QString type = ds.value(kTipo).toString();
    const TypeCheck c = checkCentreType(code, type);
    if (c.result == TypeCheck::MadeIntermediate) {
        Messages::show(c.message);
        // The row is corrected in the dataset itself, and sector and department go to 0 in the
        // same step, the state an intermediate centre must have.
        ds.setValue(kTipo, QStringLiteral("I"));
        ds.setValue(kSector, 0);
        ds.setValue(kDepart, 0);
        if (!fromType)
            form.focusControl(form.editFor(kTipo));
        // The result depends on where the step began. Left from the type field, the hook answers
        // false; left from INTERFACE or SECATSU, it has already sent the focus to the type and
        // answers true.
        return !fromType;
    }
    if (c.result == TypeCheck::Invalid) {
        Messages::error(c.message);
        if (!fromType)
            form.focusControl(form.editFor(kTipo));
        return !fromType;
    }
    // A centre of level 1 has nothing above it, so a type other than "I" clears its INTEGRA. The
    // emptiness test avoids writing to a row that is already right.
    if (type != QLatin1String("I") && ds.value(kGrau).toInt() == 1 && !ds.value(kIntegra).toString().isEmpty())
        ds.setValue(kIntegra, QStringLiteral(""));
    if (type == QLatin1String("I")) {
        // A null also converts to 0, so it is tested separately: 12 becomes 0, null becomes 0, and
        // a stored 0 is not written again.
        if (ds.value(kSector).toInt() != 0 || ds.value(kSector).isNull())
            ds.setValue(kSector, 0);
        if (ds.value(kDepart).toInt() != 0 || ds.value(kDepart).isNull())
            ds.setValue(kDepart, 0);
        // From the type field the focus jumps over the two look-ups, which have no use on an
        // intermediate centre. From INTERFACE or SECATSU the focus is left alone.
        if (fromType)
            form.focusControl(form.controls().grid);
        return true;
    }
    // A posting centre goes on to choose its sector, the first of the two look-ups.
    if (fromType)
        form.focusControl(form.lookupFor(kSector));
    return true;
}

// Turns the typed text into a key. The text is trimmed first, and code is filled only when
// centreCodeProblem has nothing to report; in the other two cases the result carries its text as
// the message, and an empty key is told apart from a badly formed one.
KeyCheck centreKey(const QString &text)
{
    KeyCheck c;
    const QString code = text.trimmed();
    const QString problem = centreCodeProblem(code);
    if (code.isEmpty()) {
        c.result = KeyCheck::Empty;
        c.message = problem;
    } else if (!problem.isEmpty()) {
        c.result = KeyCheck::OutOfRange;
        c.message = problem;
    } else {
        c.code = code;
    }
    return c;
}

// A new code takes the working year and its place in the year's hierarchy.
void placeNewCentre(RefTableForm &, Dataset &ds)
{
    ds.setValue(QStringLiteral("ANO"), session().AnoTrabalho);
    // The place is worked out from CODIGO as it stands in the row and from the centres held in the
    // dataset, so the code must be in the row before this hook runs.
    const Placement p = CalcGrau(ds.value(kCodigo).toString(), centresOf(ds, ds.recNo()));
    // A centre without a parent has an empty INTEGRA, not an unknown one.
    ds.setValue(kIntegra, p.parent.isEmpty() ? QStringLiteral("") : p.parent);
    ds.setValue(kGrau, p.level);
    // When CalcGrau gives no type the column is set to null, which leaves it undecided until the
    // user types one.
    ds.setValue(kTipo, p.type.isEmpty() ? QVariant() : QVariant(p.type));
    // An intermediate centre has no sector or department.
    const QVariant none = p.type == QLatin1String("I") ? QVariant(0) : QVariant();
    // Type "I" puts 0 in both columns, the same value typeLeft writes. Any other type puts null,
    // meaning not chosen yet.
    ds.setValue(kSector, none);
    ds.setValue(kDepart, none);
}

// The searches: the chosen centre becomes the grid's current row.
void standOn(RefTableForm &form, const QString &code)
{
    // An empty code means that nothing was picked, and the grid then stays where it was.
    if (code.isEmpty())
        return;
    // The form keeps its own note of the current code beside the dataset's position, so both are
    // moved to the same centre here.
    form.state().currentCode = code;
    form.dataset().locate(kCodigo, code);
    form.focusControl(form.controls().grid);
}

// Searches by code over the rows already in the dataset, so it needs no query; procuraAlfabetica
// reads its list from the database instead. Both hand the picked code to standOn.
void procuraNumerica(RefTableForm &form)
{
    Dataset &ds = form.dataset();
    // Picking a centre moves the dataset to another row, so the search does nothing while a row is
    // being edited or inserted.
    if (!ds.isOpen() || editing(ds))
        return;
    QList<QStringList> rows;
    // The field positions are looked up once, before the loop, and not again for each row.
    const int fc = ds.fieldIndex(kCodigo), fn = ds.fieldIndex(kDesign), fd = ds.fieldIndex(kDepart),
              fs = ds.fieldIndex(kSector);
    for (int r = 0; r < ds.recordCount(); ++r)
        rows << QStringList{ds.text(r, fc), ds.text(r, fn), ds.text(r, fd), ds.text(r, fs)};
    // The 0 is the column of the list that holds the code, here the first. The last argument is
    // the current centre's code, from which the dialog starts.
    standOn(form, LookupDialog::pick(&form, QStringLiteral("Procura Numérica"),
                                     {QStringLiteral("CCUSTO"), QStringLiteral("DESIGNAÇÃO"), QStringLiteral("DEPART."),
                                      QStringLiteral("SECTOR")},
                                     rows, 0, ds.value(kCodigo).toString()));
}

void procuraAlfabetica(RefTableForm &form)
{
    Dataset &ds = form.dataset();
    if (!ds.isOpen() || editing(ds))
        return;
    // The list is read for the working year over the dataset's own connection. Its code is in the
    // second column, hence the 1 in the call below.
    const QList<QStringList> rows = costCentresByName(*ds.database(), session().AnoTrabalho);
    standOn(form, LookupDialog::pick(&form, QStringLiteral("Procura Alfabética"),
                                     {QStringLiteral("Designação"), QStringLiteral("C.Custo Nº")}, rows, 1,
                                     ds.value(kCodigo).toString()));
}

// The sectors or departments window, on a fresh read of its table.
void openCodeTable(RefTableForm &form, Dataset TDTTABELAS::*table, const char *number)
{
    // The caller names the table by a member pointer, so one function serves both buttons. The
    // number and the pointer must belong to the same table.
    Dataset &ds = DTTABELAS().*table;
    ds.close();
    openRefTable(refTableMember(QString::fromLatin1(number)), &form);
    // The sector and department look-ups of this form take their rows from the same dataset, so it
    // has to be open again once the call has returned.
    ds.open();
}

// "Repetir ... anterior": the remembered value into the current row.
void repeatInto(RefTableForm &form, const QString &field)
{
    CostCentreParts *p = parts(form);
    Dataset &ds = form.dataset();
    if (!p || !form.mayInsert() || !ds.isOpen())
        return;
    // The code goes into the key input and not into the dataset, and only while a new centre is
    // being inserted; an existing centre never gets its code replaced from here.
    if (field == kCodigo) {
        if (form.inserting())
            form.controls().code->setText(p->previousCode);
        return;
    }
    // The menu fills a row that is already being edited and does not start an edit by itself. Any
    // field other than DESIGN receives the remembered type.
    if (!editing(ds))
        return;
    ds.setValue(field, field == kDesign ? p->previousName : p->previousType);
}

// Gives a widget an entry that is both a shortcut and a line of its context menu. The shortcut
// works only while that widget has the focus, which lets the Insert key mean a search on the grid
// and a repeat in the fields.
void addAction(QWidget *w, const QString &text, const QKeySequence &key, std::function<void()> run)
{
    auto *a = new QAction(text, w);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetShortcut);
    // An exception must not travel out through Qt's signal delivery, so an Error is caught here
    // and shown as a message.
    QObject::connect(a, &QAction::triggered, w, [run] {
        try {
            run();
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    });
    w->addAction(a);
    w->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QToolButton *toolButton(RefTableForm &form, const char *name, const QString &text, const QString &hint = QString())
{
    auto *b = new QToolButton(form.body());
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    // A click leaves the focus where it is, so pressing a button does not count as leaving a
    // field.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Never narrower than its caption: the toolbar row would squeeze it.
    b->setMinimumWidth(std::max(70, b->sizeHint().width()));
    return b;
}

// Adds this table's own buttons, menus and status panel to the general window. The parts object is
// made first because the connections below and the later hooks all reach the widgets through it.
void decorate(RefTableForm &form)
{
    auto *p = new CostCentreParts(&form);
    // The working year's centres, read afresh.
    Dataset &ds = form.dataset();
    ds.setParam(QStringLiteral("WAno"), session().AnoTrabalho);
    // Closing makes the next open read the rows of the year just set. With updates pending the
    // dataset stays open so that they are kept.
    if (ds.isOpen() && !ds.updatesPending())
        ds.close();

    p->BotProcCC = toolButton(form, "BotProcCC", QStringLiteral("&Proc.(CC)"), QStringLiteral("Procura Numérica"));
    p->BotProcAlfa =
        toolButton(form, "BotProcAlfa", QStringLiteral("Proc. (Al&fa)"), QStringLiteral("Procura Alfabética"));
    p->BotSectores = toolButton(form, "BotSectores", QStringLiteral("Sectores"), QStringLiteral("Tabela de Sectores"));
    p->BotDepart =
        toolButton(form, "BotDepart", QStringLiteral("Departamentos"), QStringLiteral("Tabela de Departamentos"));
    QHBoxLayout *bar = form.toolbar();
    // With 6 items in the bar, at starts at 4 and the four buttons take places 4 to 7, so the last
    // two items move on to 8 and 9 and remain at the end.
    int at = bar->count() - 2; // before the stretch and "&Terminar"
    for (QToolButton *b : {p->BotProcCC, p->BotProcAlfa, p->BotSectores, p->BotDepart})
        bar->insertWidget(at++, b);
    RefTableForm *f = &form;
    // Gives the button slots the same catch that addAction gives the menu entries.
    auto guarded = [](std::function<void()> run) {
        return [run] {
            try {
                run();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    QObject::connect(p->BotProcCC, &QToolButton::clicked, &form, guarded([f] { procuraNumerica(*f); }));
    QObject::connect(p->BotProcAlfa, &QToolButton::clicked, &form, guarded([f] { procuraAlfabetica(*f); }));
    QObject::connect(p->BotSectores, &QToolButton::clicked, &form,
                     guarded([f] { openCodeTable(*f, &TDTTABELAS::SECTORES, "005"); }));
    QObject::connect(p->BotDepart, &QToolButton::clicked, &form,
                     guarded([f] { openCodeTable(*f, &TDTTABELAS::DEPART, "006"); }));

    // The grid's menu runs the buttons.
    auto press = [](QToolButton *b) {
        // The entry obeys the state of its button: one hidden for lack of a right, or disabled
        // during an edit, makes its menu line and shortcut do nothing.
        return [b] {
            if (b->isVisible() && b->isEnabled())
                b->click();
        };
    };
    addAction(form.controls().grid, QStringLiteral("Inserir novo Código"), QKeySequence(Qt::CTRL | Qt::Key_I),
              press(form.controls().insert));
    addAction(form.controls().grid, QStringLiteral("Eliminar"), QKeySequence(Qt::Key_Delete),
              press(form.controls().remove));
    addAction(form.controls().grid, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
              press(p->BotProcCC));
    addAction(form.controls().grid, QStringLiteral("Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
              press(p->BotProcAlfa));
    // Unlike the grid's entries, F7 belongs to the whole window and works whichever field has the
    // focus.
    auto *cancel = new QAction(QStringLiteral("Cancelar"), &form);
    cancel->setShortcut(QKeySequence(Qt::Key_F7));
    cancel->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(cancel, &QAction::triggered, &form, press(form.controls().cancel));
    form.addAction(cancel);

    // The repeat menus (Insert key in the field).
    addAction(form.controls().code, QStringLiteral("Repetir Código anterior"), QKeySequence(Qt::Key_Insert),
              [f] { repeatInto(*f, kCodigo); });
    addAction(form.controls().designation, QStringLiteral("Repetir Nome CCusto Anterior"), QKeySequence(Qt::Key_Insert),
              [f] { repeatInto(*f, kDesign); });
    // All three fields repeat the type: the handler always writes TIPO, also when it is called
    // from INTERFACE or SECATSU.
    for (const char *field : {"TIPO", "INTERFACE", "SECATSU"})
        addAction(form.editFor(QString::fromLatin1(field)), QStringLiteral("Repetir Tipo anterior"),
                  QKeySequence(Qt::Key_Insert), [f] { repeatInto(*f, kTipo); });

    // Status panel 0: the number of centres of the year.
    p->statusPanel = form.addStatusPanel();
    QObject::connect(&ds, &Dataset::reset, &form, [f] { showCount(*f); });
}

// The sector or department name of a centre's code, empty when there is none.
QString nameIn(const char *table, const QVariant &code)
{
    // A missing payroll connection or a null code gives an empty name. The 0 of an intermediate
    // centre is not null and is looked up like any other code.
    Database *payroll = DTDATABASE().SALARIOS.get();
    if (!payroll || code.isNull())
        return QString();
    return designationOf(*payroll, table, code.toInt());
}

// Short form for one extra input. The label is read as UTF-8 because it may hold accents, the
// names as Latin-1. The look-ups pass a length of 0, and column 1 puts an input in the form's
// second column.
ExtraColumn field(const char *name, const char *edit, const char *label, int maxLength, int column = 0)
{
    ExtraColumn e;
    e.field = QString::fromLatin1(name);
    e.editName = QString::fromLatin1(edit);
    e.label = QString::fromUtf8(label);
    e.maxLength = maxLength;
    e.formColumn = column;
    return e;
}

ReportColumn col(const char *title, const char *name, double width, Align align = Align::Left)
{
    ReportColumn c;
    c.title = QString::fromUtf8(title);
    c.field = QString::fromLatin1(name);
    c.width = width;
    c.align = align;
    return c;
}

// Fills in the description by which the general window becomes this table: key, inputs, grid,
// checks, hooks and report. It touches no data itself; the functions stored here run later, with
// the form as their argument.
RefTableMember buildCostCentres()
{
    RefTableMember m;
    m.number = QStringLiteral("015");
    m.command = QStringLiteral("TAB015");
    m.caption = QStringLiteral("Centros de Custo");
    m.table = QStringLiteral("CCUSTO");
    m.dataset = &TDTTABELAS::CCUSTO;
    m.program = QStringLiteral("Centros de Custo");
    m.key = KeyKind::TypedText;
    m.keyLength = 10;
    m.opening = OpeningRow::First;
    // Closing writes what is pending (or asks) and closes the year's dataset.
    m.writesOnClose = true;
    m.import = AccountingImport::CostCentres;
    m.importNeedsRight = false;
    m.keyLabel = QStringLiteral("C.Custo Nº : ");
    m.keyTitle = QStringLiteral("C.Custo Nº");
    m.designationField = kDesign;
    m.designationLabel = QStringLiteral("Designação : ");
    m.designationTitle = QStringLiteral("Designação");
    m.designationLength = 40;
    m.designationBeepOnly = true;
    m.existsMessage = kMsgCentroAberto;
    // The first hook judges the typed text, the second fills the rest of the new row from the
    // code.
    m.keyCheck = centreKey;
    m.keySet = placeNewCentre;

    ExtraColumn tipo = field("TIPO", "Edit_Tipo", "Tipo : ", 1);
    // The type checks compare with a capital "I", so a small letter has to be raised as it is
    // typed.
    tipo.upperCase = true;
    tipo.gridTitle = QStringLiteral("Tipo");
    tipo.hint = QStringLiteral("[I]ntermédio ou [L]ançamento");
    tipo.note = QStringLiteral("[I]ntermédio ou [L]ançamento");
    tipo.onExit = [](RefTableForm &form, QLineEdit &) { return typeLeft(form, true); };
    ExtraColumn grau = field("GRAU", "Edit_Grau", "Grau : ", 5);
    // The level is worked out by placeNewCentre from the code, and so is INTEGRA below; neither is
    // typed.
    grau.readOnly = true;
    grau.gridTitle = QStringLiteral("Grau");
    ExtraColumn integra = field("INTEGRA", "Edit_Integra", "Integração : ", 10);
    integra.readOnly = true;
    ExtraColumn sector = field("SECTOR", "DBLookupSector", "Sector : ", 0);
    sector.lookup = &TDTTABELAS::SECTORES;
    sector.lookupTitle = QStringLiteral("Sector");
    sector.gridTitle = QStringLiteral("Sector");
    ExtraColumn depart = field("DEPART", "DBLookupDepart", "Departamento : ", 0);
    depart.lookup = &TDTTABELAS::DEPART;
    depart.lookupTitle = QStringLiteral("Departamento");
    depart.gridTitle = QStringLiteral("Departamento");
    ExtraColumn interface = field("INTERFACE", "Edit_Interface", "Interface SAP - Código : ", 10, 1);
    interface.onExit = [](RefTableForm &form, QLineEdit &) { return typeLeft(form, false); };
    ExtraColumn secatsu = field("SECATSU", "Edit_SecAtsu", "Conta (TSU) : ", 17, 1);
    // The handler is copied from the line above, so it must be set there first.
    secatsu.onExit = interface.onExit;
    // The list takes copies, so a setting made on one of these columns after this line would have
    // no effect.
    m.extras = {tipo, grau, integra, sector, depart, interface, secatsu};
    m.gridColumns = {kCodigo, kDesign, kTipo, kGrau, kSector, kDepart};

    // A changed row is written only with a type its code allows.
    m.rowCheck = [](const Dataset &ds, int row) -> RowProblem {
        // Here a posting type on a top code is refused and not corrected, as typeLeft does,
        // because the check sees the dataset as const and can only report.
        const TypeCheck c = checkCentreType(ds.value(row, ds.fieldIndex(kCodigo)).toString(),
                                            ds.value(row, ds.fieldIndex(kTipo)).toString());
        if (c.result != TypeCheck::Ok)
            return {kTipo, c.message};
        return {};
    };
    // The name of a new top centre left: back to the grid, which writes it.
    m.designationLeft = [](RefTableForm &form) {
        Dataset &ds = form.dataset();
        // Only a new centre of level 1 takes this way; any other keeps the normal order of fields.
        if (form.inserting() && editing(ds) && ds.value(kGrau).toInt() == 1)
            form.focusControl(form.controls().grid);
    };
    m.decorate = decorate;
    m.activated = [](RefTableForm &form) {
        // The sectors and departments feed the look-ups; their buttons follow their rights.
        for (Dataset *d : {&DTTABELAS().SECTORES, &DTTABELAS().DEPART})
            if (!d->isOpen())
                d->open();
        // The rights are asked again at each activation, so the two buttons follow a change of
        // rights without the window being rebuilt.
        if (CostCentreParts *p = parts(form)) {
            p->BotSectores->setVisible(
                accessAllowed(sessionRightsLookup(), QStringLiteral("Tabelas"), QStringLiteral("Sectores")));
            p->BotDepart->setVisible(
                accessAllowed(sessionRightsLookup(), QStringLiteral("Tabelas"), QStringLiteral("Departamentos")));
        }
    };
    m.browsing = [](RefTableForm &form, bool browsing) {
        // The four buttons move the current row or reopen a look-up table, so they are off while a
        // row is being edited.
        if (CostCentreParts *p = parts(form))
            for (QToolButton *b : {p->BotProcCC, p->BotProcAlfa, p->BotSectores, p->BotDepart})
                b->setEnabled(browsing);
    };
    m.gridEntered = [](RefTableForm &form) {
        Dataset &ds = form.dataset();
        // With no current row the values remembered before are kept, while the count below is
        // shown in either case.
        if (CostCentreParts *p = parts(form); p && ds.isOpen() && ds.recNo() >= 0) {
            p->previousCode = ds.value(kCodigo).toString();
            p->previousName = ds.value(kDesign).toString();
            p->previousType = ds.value(kTipo).toString();
        }
        showCount(form);
    };
    m.afterClose = [](RefTableForm &) {
        // These are the two look-up tables that the activated hook opens when it finds them
        // closed.
        DTTABELAS().SECTORES.close();
        DTTABELAS().DEPART.close();
    };

    m.reportHeading = QStringLiteral("Centros de Custo");
    // The designation takes the width the short columns leave.
    ReportColumn sectorCol = col("Sector", "SECTOR", 26);
    // The report prints the sector's name in place of its code; the department column does the
    // same.
    sectorCol.words = [](const QVariant &v) { return nameIn("SECTORES", v); };
    ReportColumn departCol = col("Departamento", "DEPART", 26);
    departCol.words = [](const QVariant &v) { return nameIn("DEPART", v); };
    // The widths add up to 186, of which the designation has 57, so a wider column elsewhere has
    // to be paid for out of that 57.
    m.reportColumns = {col("Código", "CODIGO", 18),
                       col("Designação", "DESIGN", 57),
                       col("Tipo", "TIPO", 9),
                       col("Grau", "GRAU", 9, Align::Right),
                       sectorCol,
                       departCol,
                       col("Integração", "INTEGRA", 18),
                       col("Cód.Interface", "INTERFACE", 23)};
    return m;
}

} // namespace

const RefTableMember &costCentresMember()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const RefTableMember member = buildCostCentres();
    return member;
}

} // namespace zz::tables
