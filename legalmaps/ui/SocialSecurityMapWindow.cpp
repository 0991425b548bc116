/*
 * Runs the month's social security map for one establishment and a range of regimes, shows the
 * resulting R1, R2 and R3 rows in three grids, and then offers the file, the printed map and the
 * payment sheet. FormShow fills in the defaults and opens the grids; runMap checks the fields,
 * asks for confirmation, does the calculation with a progress gauge and, only when it is complete,
 * reveals the three output buttons. Those outputs work from the session user's stored rows and not
 * from the fields, and the previews take the establishment and month remembered from the run. The
 * registration of the library's window commands also sits here.
 */
#include "legalmaps/ui/SocialSecurityMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/ui/DatasetModel.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "legalmaps/ui/InsuranceMapWindow.h"
#include "legalmaps/ui/MonthEstablishmentPanel.h"
#include "legalmaps/ui/MonthlyDeclarationWindow.h"
#include "legalmaps/ui/PersonnelTablesWindow.h"
#include "legalmaps/ui/SingleReportWindow.h"
#include "legalmaps/ui/SurtaxMapWindow.h"
#include "legalmaps/ui/UnionMapWindow.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::legalmaps {

namespace {

// Qt date pattern in which MM is the month; lowercase mm would mean minutes.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Builds a grid for looking only: cells cannot be edited and a click selects the whole row. The
// name set here also becomes the name of the dataset behind the grid, as the constructor passes
// view->objectName() on to it.
QTableView *grid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Puts a title above a grid in a box of its own. The grid is moved under the box, so the box owns
// it from then on and deletes it.
QWidget *titled(QWidget *parent, const QString &title, QTableView *view)
{
    auto *box = new QWidget(parent);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(title, box));
    view->setParent(box);
    l->addWidget(view);
    return box;
}

// Reads the whole query into memory as rows of two texts, number first and name second, in the
// order the lookup's column headings expect.
QList<QStringList> establishments(Database &company)
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishments(company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

// Reads a regime field as a whole number. An empty or blank field counts as 0 with ok true, while
// "12a" gives 0 with ok false, so callers must look at ok to tell the two apart.
int regimeValue(const QLineEdit *e, bool *ok)
{
    const QString t = e->text().trimmed();
    *ok = true;
    return t.isEmpty() ? 0 : t.toInt(ok);
}

// What the clerk is told when a number field holds no whole number.
QString notAnInteger(const QLineEdit *e)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(e->text().trimmed());
}

// A field's caption: the form base highlights it while the field has the focus.
QLabel *caption(QWidget *parent, const QString &text, QWidget *field)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(field);
    return l;
}

} // namespace

// Builds the controls, binds the three grids to their datasets and connects the signals. The
// datasets are only set up here; they are opened in FormShow. The user is read from the session
// once, so the grids stay on the rows of whoever was logged in when the window was built.
SocialSecurityMapWindow::SocialSecurityMapWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF051"));
    setWindowTitle(QStringLiteral("Emissão Mapa da Segurança Social"));
    resize(980, 620);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);

    m_ui.establishment = new QLineEdit(body());
    m_ui.establishment->setObjectName(QStringLiteral("Edit_Estabel"));
    m_ui.establishmentName = new QLabel(body());
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    m_ui.firstRegime = new QLineEdit(body());
    m_ui.firstRegime->setObjectName(QStringLiteral("Edit_CxaPrev1"));
    m_ui.lastRegime = new QLineEdit(body());
    m_ui.lastRegime->setObjectName(QStringLiteral("Edit_CxaPrev2"));
    m_ui.month = new QSpinBox(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    // The spin box keeps the month between 1 and 12, which is why runMap has no month check of its
    // own.
    m_ui.month->setRange(1, 12);
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    m_ui.mapDate = new DateInput(body());
    m_ui.mapDate->setObjectName(QStringLiteral("Edit_DataMapa"));
    m_ui.reversal = new QCheckBox(QStringLiteral("Estornar Valores?"), body());
    m_ui.reversal->setObjectName(QStringLiteral("ChkEstorno"));
    fields->addWidget(caption(body(), QStringLiteral("Do Estabel. Nº : "), m_ui.establishment), 0, 0);
    fields->addWidget(m_ui.establishment, 0, 1);
    fields->addWidget(m_ui.establishmentName, 0, 2, 1, 3);
    fields->addWidget(caption(body(), QStringLiteral("Da Caixa Prev. : "), m_ui.firstRegime), 1, 0);
    fields->addWidget(m_ui.firstRegime, 1, 1);
    fields->addWidget(caption(body(), QStringLiteral("à Caixa Prev. : "), m_ui.lastRegime), 1, 2);
    fields->addWidget(m_ui.lastRegime, 1, 3);
    fields->addWidget(caption(body(), QStringLiteral("Mês a Processar : "), m_ui.month), 2, 0);
    fields->addWidget(m_ui.month, 2, 1);
    fields->addWidget(m_ui.monthName, 2, 2);
    fields->addWidget(caption(body(), QStringLiteral("Data do Mapa : "), m_ui.mapDate), 3, 0);
    fields->addWidget(m_ui.mapDate, 3, 1);
    fields->addWidget(m_ui.reversal, 3, 2);

    auto *search = new QAction(QStringLiteral("&Procura Numérica"), m_ui.establishment);
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut works only while the establishment field itself has the focus, so Insert keeps
    // its usual meaning in the other fields.
    search->setShortcutContext(Qt::WidgetShortcut);
    m_ui.establishment->addAction(search);
    connect(search, &QAction::triggered, this, &SocialSecurityMapWindow::lookUpEstablishment);

    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("NB"));
    auto *calc = new QWidget(m_ui.pages);
    auto *cl = new QVBoxLayout(calc);
    m_ui.establishmentRows = grid(calc, QStringLiteral("GridR1"));
    m_ui.employeeRows = grid(calc, QStringLiteral("GridR2"));
    m_ui.totalRows = grid(calc, QStringLiteral("GridR3"));
    cl->addWidget(
        titled(calc, QStringLiteral("Relação de registos (R1) - Estabelecimentos/Taxas"), m_ui.establishmentRows), 1);
    cl->addWidget(titled(calc, QStringLiteral("Relação de registos (R2) - Funcionários"), m_ui.employeeRows), 3);
    cl->addWidget(titled(calc, QStringLiteral("Relação de registos (R3) - Totais"), m_ui.totalRows), 1);
    m_ui.pages->addTab(calc, QStringLiteral(" Cálculos "));
    m_ui.fileText = new QPlainTextEdit(m_ui.pages);
    m_ui.fileText->setObjectName(QStringLiteral("MapaCaixaTexto"));
    m_ui.fileText->setReadOnly(true);
    // Each record stays on one line and, with the fixed-width font below, the same character
    // position lines up from record to record.
    m_ui.fileText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.fileText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui.fileText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.pages->addTab(m_ui.fileText, QStringLiteral("---.Txt "));
    outer->addWidget(m_ui.pages, 1);

    m_ui.gaugeLegend = new QLabel(body());
    m_ui.gaugeLegend->setObjectName(QStringLiteral("GaugeLegend"));
    m_ui.gaugeLegend->setVisible(false);
    m_ui.gauge = new QProgressBar(body());
    m_ui.gauge->setObjectName(QStringLiteral("Gauge1"));
    m_ui.gauge->setRange(0, 100);
    m_ui.gauge->setVisible(false);
    outer->addWidget(m_ui.gaugeLegend);
    outer->addWidget(m_ui.gauge);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    m_ui.process =
        button(QStringLiteral("&Processar"), QStringLiteral("BotProcessa"), QStringLiteral("Iniciar Processamento"));
    m_ui.file = button(QStringLiteral("&Ficheiro"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    m_ui.map = button(QStringLiteral("&Mapa"), QStringLiteral("BotMapa"), QStringLiteral("Impressão Mapa"));
    m_ui.paymentSheet =
        button(QStringLiteral("&Guia Pagam."), QStringLiteral("BotGuia"), QStringLiteral("Impressão Guia Pagamento"));
    m_ui.close = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    outer->addLayout(buttons);
    // Processing stays hidden until FormShow has read the print right, and the outputs until a run
    // has completed.
    m_ui.process->setVisible(false);
    setButtons(false);

    m_ui.status = addStatusPanel();

    // The user's rows in the three grids.
    const QString user = session().UtilActual;
    // Creates one dataset and its model for a record type, 1, 2 or 3, and stores both through the
    // references passed in. The column pairs are field name, then heading. release() gives up the
    // smart pointer, so the member keeps a plain pointer to the model.
    auto open = [this, &user](std::unique_ptr<Dataset> &ds, DatasetModel *&model, QTableView *view, int record,
                              const QList<QPair<QString, QString>> &columns) {
        ds = std::make_unique<Dataset>(view->objectName());
        setupSocialSecurityRowsDataset(*ds, m_company, record, user);
        model = bindDatasetColumns(*ds, view, columns, this).release();
    };
    open(m_r1, m_m1, m_ui.establishmentRows, 1,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("CAIXAPREV"), QStringLiteral("Cxa.Prev")},
          {QStringLiteral("RAZSOC"), QStringLiteral("Razão Social")},
          {QStringLiteral("ANOREM"), QStringLiteral("ARem.")},
          {QStringLiteral("MESREM"), QStringLiteral("M.Rem.")},
          {QStringLiteral("LOCACT"), QStringLiteral("Loc.Act.")},
          {QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº")},
          {QStringLiteral("NROREG"), QStringLiteral("Regs.")},
          {QStringLiteral("VALREM"), QStringLiteral("Val.Rem.")},
          {QStringLiteral("TAXA"), QStringLiteral("Taxa")},
          {QStringLiteral("VALPAGAR"), QStringLiteral("A Pagar")}});
    open(m_r2, m_m2, m_ui.employeeRows, 2,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("CAIXAPREV"), QStringLiteral("Cxa.Prev")},
          {QStringLiteral("TIPBEN"), QStringLiteral("TB")},
          {QStringLiteral("NUMBEN"), QStringLiteral("Benefic.Nº")},
          {QStringLiteral("NOMEBEN"), QStringLiteral("Nome Beneficiário")},
          {QStringLiteral("ANONASC"), QStringLiteral("A.Nasc")},
          {QStringLiteral("MESNASC"), QStringLiteral("Mês")},
          {QStringLiteral("DIANASC"), QStringLiteral("Dia")},
          {QStringLiteral("ANOREM"), QStringLiteral("A.Rem")},
          {QStringLiteral("MESREM"), QStringLiteral("M.Rem")},
          {QStringLiteral("DIASTRAB"), QStringLiteral("Dias")},
          {QStringLiteral("SINDIA"), QStringLiteral("S")},
          {QStringLiteral("NATREM"), QStringLiteral("NR")},
          {QStringLiteral("VALREM"), QStringLiteral("Val.Rem")},
          {QStringLiteral("SINREM"), QStringLiteral("S")}});
    open(m_r3, m_m3, m_ui.totalRows, 3,
         {{QStringLiteral("TIPREG"), QStringLiteral("Reg")},
          {QStringLiteral("NUMCONT"), QStringLiteral("Num.Contrib.")},
          {QStringLiteral("TOTREM"), QStringLiteral("Total.Remun.")},
          {QStringLiteral("SINREM"), QStringLiteral("SR")},
          {QStringLiteral("TOTCON"), QStringLiteral("Total Contrib.")},
          {QStringLiteral("SINCOM"), QStringLiteral("SC")},
          {QStringLiteral("TAXA"), QStringLiteral("Taxa")},
          {QStringLiteral("TOTREGS"), QStringLiteral("Total Regs.")}});
    // Has to follow the open calls, which set the model pointers. Only R1 and R3 have a TAXA
    // column, so the R2 model gets no such setting.
    m_m1->setDecimals(QStringLiteral("TAXA"), 2);
    m_m3->setDecimals(QStringLiteral("TAXA"), 2);

    // Leaving the field with an invalid establishment brings the focus back to it. The visibility
    // test skips the check, and its messages, while the window is hidden.
    onExit(m_ui.establishment, [this] {
        if (isVisible() && !checkEstablishment())
            m_ui.establishment->setFocus();
    });
    onEnter(m_ui.establishment, [this] { setStatus(QStringLiteral("Tecla <Insert> Procurar")); });
    connect(m_ui.month, &QSpinBox::valueChanged, this, &SocialSecurityMapWindow::showMonthName);
    connect(m_ui.process, &QPushButton::clicked, this, &SocialSecurityMapWindow::runMap);
    connect(m_ui.file, &QPushButton::clicked, this, &SocialSecurityMapWindow::writeFile);
    connect(m_ui.map, &QPushButton::clicked, this, &SocialSecurityMapWindow::previewMap);
    connect(m_ui.paymentSheet, &QPushButton::clicked, this, &SocialSecurityMapWindow::previewPaymentSheet);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because deleting the datasets held by unique_ptr needs the complete Dataset type,
// which this source includes.
SocialSecurityMapWindow::~SocialSecurityMapWindow() = default;

// Resets the window each time it is shown. Without a last processed month for the working year it
// reports the missing parameters and returns early, so the defaults are not set and the grids are
// not opened.
void SocialSecurityMapWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Mapas Legais"), QStringLiteral("Mapa da Seguranca Social"), {QStringLiteral("IMPRIMIR")});
    // Any value other than "S" keeps the processing button hidden; the output buttons depend on a
    // run and not on this line.
    m_ui.process->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    setButtons(false);
    const QVariant lastMonth = lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    // Brings the stored month into the calendar range: 0 becomes 1 and 13 becomes 12.
    m_ui.month->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    m_ui.reversal->setChecked(false);
    m_ui.establishment->setText(QStringLiteral("1"));
    checkEstablishment();
    m_ui.firstRegime->setText(QStringLiteral("1"));
    // Together with the 1 above, this gives a wide default range of regimes. The number still fits
    // in the int that regimeValue returns.
    m_ui.lastRegime->setText(QStringLiteral("999999999"));
    // Called directly because setValue emits no valueChanged when the month is already the one
    // shown, and the name label would then stay as it was.
    showMonthName();
    m_ui.mapDate->setText(s.DataProc.date().toString(kDateFormat));
    reopenGrids();
    m_ui.establishment->setFocus(Qt::OtherFocusReason);
}

// Closes the three datasets before the base class handles the event.
void SocialSecurityMapWindow::closeEvent(QCloseEvent *e)
{
    m_r1->close();
    m_r2->close();
    m_r3->close();
    SystemForm::closeEvent(e);
}

// Gives 0 for text that is not a whole number, so runMap calls checkEstablishment before it relies
// on this value.
int SocialSecurityMapWindow::establishment() const { return m_ui.establishment->text().trimmed().toInt(); }
int SocialSecurityMapWindow::month() const { return m_ui.month->value(); }

void SocialSecurityMapWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Shows or hides the three outputs together. They are visible only after a completed run, since
// they work from the rows it leaves behind.
void SocialSecurityMapWindow::setButtons(bool visible)
{
    m_ui.file->setVisible(visible);
    m_ui.map->setVisible(visible);
    m_ui.paymentSheet->setVisible(visible);
}

// Opens the datasets behind the grids, when the window is shown and again after a completed run.
void SocialSecurityMapWindow::reopenGrids()
{
    m_r1->open();
    m_r2->open();
    m_r3->open();
}

void SocialSecurityMapWindow::showMonthName() { m_ui.monthName->setText(Format::monthName(m_ui.month->value())); }

// Checks the establishment field and brings the name label into line with it. Blank text and text
// that is no number each give an error message. A number without an establishment empties the
// label and returns false, with no message from this method, because an invalid QVariant turns
// into an empty string.
bool SocialSecurityMapWindow::checkEstablishment()
{
    const QString t = m_ui.establishment->text().trimmed();
    if (t.isEmpty()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        return false;
    }
    bool number = false;
    t.toInt(&number);
    if (!number) {
        m_ui.establishmentName->clear();
        Messages::error(notAnInteger(m_ui.establishment));
        return false;
    }
    const QVariant name = establishmentName(m_company, t.toInt());
    m_ui.establishmentName->setText(name.toString());
    return name.isValid();
}

// Offers the establishments for choice, starting from the number now in the field. An empty key
// means nothing was picked and leaves the field alone; otherwise the check is run again to refresh
// the name beside it.
void SocialSecurityMapWindow::lookUpEstablishment()
{
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")},
                                           establishments(m_company), 0, m_ui.establishment->text().trimmed());
    if (!key.isEmpty()) {
        m_ui.establishment->setText(key);
        checkEstablishment();
    }
}

// Goes from the fields to stored rows in a fixed order: check establishment and regimes, hide the
// outputs, confirm, calculate, then remember what was run and show it. A failed check puts the
// focus on the field concerned and returns before anything is calculated.
void SocialSecurityMapWindow::runMap()
{
    if (!checkEstablishment()) {
        m_ui.establishment->setFocus();
        return;
    }
    // Checks both regime fields before either value is used, so the ok flag needs no second look
    // when they are read again below. Blank fields pass as 0.
    for (QLineEdit *e : {m_ui.firstRegime, m_ui.lastRegime}) {
        bool number = false;
        regimeValue(e, &number);
        if (!number) {
            Messages::error(notAnInteger(e));
            e->setFocus();
            return;
        }
    }
    bool ok = false;
    const int first = regimeValue(m_ui.firstRegime, &ok);
    const int last = regimeValue(m_ui.lastRegime, &ok);
    // Equal limits are accepted and select a single regime. A first regime of 5 with a blank last
    // one is refused, because the blank reads as 0 and 0 is less than 5.
    if (last < first) {
        Messages::error(QStringLiteral("Limite Inválido ..."));
        m_ui.firstRegime->setFocus();
        return;
    }
    m_ui.pages->setCurrentIndex(0);
    // The outputs are hidden before the question is asked, so answering no also leaves them hidden
    // until a run completes.
    setButtons(false);
    if (!Messages::confirm(QStringLiteral("Processamento Mapa da Caixa !!! Confirma ?")))
        return;
    setStatus(QStringLiteral("Processamento em Curso"));

    SocialSecurityRequest rq;
    rq.user = session().UtilActual;
    rq.year = session().AnoTrabalho;
    rq.month = month();
    rq.establishment = establishment();
    rq.firstRegime = first;
    rq.lastRegime = last;
    rq.reversal = m_ui.reversal->isChecked();
    // Starts at a value that differs from phase 0, so the first progress call already sets the
    // colour and legend and makes the gauge visible.
    int shownPhase = -1;
    auto progress = [this, &shownPhase](int phase, int percent, int employee) {
        // An employee of 0 means there is none to name, and the status line keeps its text.
        if (employee != 0)
            setStatus(employeeStatus(employee));
        // The style and legend change only when the phase does. For calls with phases 0, 0, 1 this
        // block runs on the first and third, while the percentage is updated on all three.
        if (phase != shownPhase) {
            shownPhase = phase;
            m_ui.gauge->setStyleSheet(phase == 0 ? QStringLiteral("QProgressBar::chunk { background: red; }")
                                                 : QStringLiteral("QProgressBar::chunk { background: blue; }"));
            m_ui.gaugeLegend->setText(phase == 0 ? QStringLiteral("Calcular Registo R2 - Funcionários")
                                                 : QStringLiteral("Calcular Sinalização de Remunerações"));
            m_ui.gaugeLegend->setVisible(true);
            m_ui.gauge->setVisible(true);
        }
        m_ui.gauge->setValue(percent);
        // Repaints the gauge in the middle of the calculation but holds back mouse and keyboard
        // input, so the buttons cannot start other work on the same rows.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    SocialSecurityRun run;
    try {
        run = runSocialSecurityMap(m_company, rq, progress);
    } catch (const Error &e) {
        // The gauge is hidden before the message box opens, so it does not stand half filled
        // behind the error.
        m_ui.gauge->setVisible(false);
        m_ui.gaugeLegend->setVisible(false);
        Messages::error(e.message());
        return;
    }
    m_ui.gauge->setVisible(false);
    m_ui.gaugeLegend->setVisible(false);
    // A run can end without an exception and still be incomplete. Its problems are then shown one
    // to a line, and the return comes before the buttons are revealed.
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    // Kept because the fields stay editable after the run. If month 10 was processed and the field
    // is then changed to 11, the previews still carry 10, matching the stored rows.
    m_runEstablishment = rq.establishment;
    m_runMonth = rq.month;
    reopenGrids();
    setStatus(QString());
    setButtons(true);
}

// Writes the user's rows to the path worked out for the working year, then reads the file back and
// shows it, so the text page displays what is on disk. An Error while finding the path or writing
// leaves the page as it was.
void SocialSecurityMapWindow::writeFile()
{
    QString path;
    try {
        path = socialSecurityFilePath(m_company, session().AnoTrabalho);
        writeSocialSecurityFile(m_company, session().UtilActual, path);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_ui.fileText->setPlainText(readFixedWidthFile(path).join(QLatin1Char('\n')));
    m_ui.fileText->setVisible(true);
    // Page 1 is the file text; page 0, to which runMap returns, holds the grids.
    m_ui.pages->setCurrentIndex(1);
}

// Previews the map from the stored rows. The context is filled by position, so the values must
// stay in the order of the fields of MapReportContext. Establishment and month come from the last
// completed run, while the user, year and footer come from the current session.
void SocialSecurityMapWindow::previewMap()
{
    const Session &s = session();
    const MapReportContext c{s.UtilActual,
                             m_runEstablishment,
                             m_runMonth,
                             s.AnoTrabalho,
                             sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                             s.TextoRodape};
    try {
        SocialSecurityMapReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Takes the same context as previewMap but hands it to the summary report, which serves as the
// payment sheet.
void SocialSecurityMapWindow::previewPaymentSheet()
{
    const Session &s = session();
    const MapReportContext c{s.UtilActual,
                             m_runEstablishment,
                             m_runMonth,
                             s.AnoTrabalho,
                             sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                             s.TextoRodape};
    try {
        SocialSecurityMapSummary::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

// Single entry point for registering the commands of these windows. The social security command is
// added here directly, and its function takes no captures: it looks up the database each time the
// command is run and creates a new window under the given owner.
void registerCommands()
{
    registerMonthlyDeclarationCommand();
    registerPersonnelTablesCommand();
    registerSingleReportCommand();
    registerUnionMapCommand();
    registerSurtaxMapCommand();
    registerInsuranceMapCommand();
    addFormCommand(QStringLiteral("MAPLEG001"),
                   [](QWidget *o) -> QDialog * { return new SocialSecurityMapWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
