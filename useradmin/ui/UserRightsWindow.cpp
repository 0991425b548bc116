#include "useradmin/ui/UserRightsWindow.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "data/UpdateErrorForm.h"
#include "platform/Messages.h"
#include "useradmin/store/RightsStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::useradmin {

namespace {

const QString kNro = QStringLiteral("NRO");
const QString kCapitulo = QStringLiteral("CAPITULO");

// The rights grid's columns after the program: field and title.
const std::pair<const char *, const char *> kFlagColumns[] = {
    {"ACEDER", "Aceder"},     {"INSERIR", "Inserir"},   {"ELIMINAR", "Eliminar"},
    {"IMPRIMIR", "Imprimir"}, {"IMPORTAR", "Importar"}, {"SCANNER", "Scanner"},
};

QTableView *makeGrid(QWidget *parent, const char *name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setTabKeyNavigation(false);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// Suspends a change event for a scope.
struct Suspend
{
    explicit Suspend(bool &flag) : flag(flag), was(flag) { flag = false; }
    ~Suspend() { flag = was; }
    bool &flag;
    bool was;
};

} // namespace

TSALFUTIL003::TSALFUTIL003(Database &payroll, int empNro, const QString &aplicacao, QWidget *owner)
    : SystemForm(owner), m_payroll(payroll), m_empNro(empNro), m_aplicacao(aplicacao)
{
    setObjectName(QStringLiteral("SALFUTIL003"));
    setWindowTitle(QStringLiteral("Niveis de Acesso por Utilizador"));

    // The users without their password hashes, by name.
    m_util = std::make_unique<Dataset>(QStringLiteral("UTIL"));
    m_util->setDatabase(&m_payroll);
    m_util->setSql(QStringLiteral("SELECT NRO, NOM, SUPUTIL FROM UTILIZADORES ORDER BY COALESCE(NOM, ''), NRO"));
    m_util->setDisplayLabel(kNro, QStringLiteral("Utilizador"));

    m_cap = std::make_unique<Dataset>(QStringLiteral("APLICACAOCAP"));
    m_cap->setDatabase(&m_payroll);
    m_cap->setSql(QStringLiteral("SELECT * FROM APLICACAOCAP WHERE APLICACAO = :WAplicacao"));
    m_cap->setDisplayLabel(kCapitulo, QStringLiteral("Capítulos"));

    m_workDet = std::make_unique<Dataset>(QStringLiteral("WORKDET"));
    setupWorkDet(*m_workDet, m_payroll);
    useUpdateErrorDialog(*m_workDet);
    m_workDet->setDisplayLabel(QStringLiteral("PROGRAMA"), QStringLiteral("Programa"));
    for (const auto &[field, title] : kFlagColumns)
        m_workDet->setDisplayLabel(QString::fromLatin1(field), QString::fromLatin1(title));

    buildControls();

    connect(m_util.get(), &Dataset::currentChanged, this, [this] {
        if (m_userEvents)
            Edit_UtilNroChange();
    });
    connect(m_cap.get(), &Dataset::currentChanged, this, [this] {
        if (m_chapterEvents)
            Edit_AplicacaoChange();
    });
}

TSALFUTIL003::~TSALFUTIL003()
{
    // The models go before their datasets.
    delete m_utilModel;
    delete m_capModel;
    delete m_workDetModel;
}

void TSALFUTIL003::buildControls()
{
    auto *layout = new QHBoxLayout(body());
    DBGridUtil = makeGrid(body(), "DBGridUtil");
    DBGridCap = makeGrid(body(), "DBGridCap");
    DBGridWorkDet = makeGrid(body(), "DBGridWorkDet");
    DBGridWorkDet->setSelectionBehavior(QAbstractItemView::SelectItems);

    m_utilModel = new DatasetModel(*m_util);
    m_utilModel->setColumns({kNro});
    m_utilModel->bindView(DBGridUtil);
    m_capModel = new DatasetModel(*m_cap);
    m_capModel->setColumns({kCapitulo});
    m_capModel->bindView(DBGridCap);
    m_workDetModel = new DatasetModel(*m_workDet);
    QStringList columns{QStringLiteral("PROGRAMA")};
    for (const auto &[field, title] : kFlagColumns) {
        columns << QString::fromLatin1(field);
        m_workDetModel->setCheckBoxColumn(QString::fromLatin1(field));
    }
    m_workDetModel->setColumns(columns);
    m_workDetModel->bindView(DBGridWorkDet);

    DBGridUtil->setMinimumWidth(140);
    DBGridCap->setMinimumWidth(170);
    DBGridWorkDet->setMinimumWidth(DBGridWorkDet->fontMetrics().averageCharWidth() * 25 + 6 * 80 + 30);
    layout->addWidget(DBGridUtil, 2);
    layout->addWidget(DBGridCap, 3);
    layout->addWidget(DBGridWorkDet, 8);

    for (QTableView *grid : {DBGridUtil, DBGridCap, DBGridWorkDet}) {
        colourTitles(grid, false);
        onEnter(grid, [this, grid] { colourTitles(grid, true); });
        onExit(grid, [this, grid] { colourTitles(grid, false); });
    }
    // Leaving the rights grid writes what was ticked.
    onExit(DBGridWorkDet, [this] {
        if (!m_closing)
            applyWorkDet();
    });
    setTabOrder(DBGridUtil, DBGridCap);
    setTabOrder(DBGridCap, DBGridWorkDet);
    resize(980, 560);
}

void TSALFUTIL003::colourTitles(QTableView *grid, bool focused)
{
    const QColor c = focused ? focusColour() : windowColour();
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(c.name()));
}

// ---------------------------------------------------------------------------------------
void TSALFUTIL003::FormShow()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
    m_closing = false;
    try {
        m_cap->close();
        m_cap->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_cap->open();
        m_cap->first();
        m_util->open();
        m_util->first();
        Edit_UtilNroChange();
        m_userEvents = true;
        m_chapterEvents = true;
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    DBGridUtil->setFocus(Qt::OtherFocusReason);
}

void TSALFUTIL003::Edit_UtilNroChange()
{
    Suspend users(m_userEvents);
    Suspend chapters(m_chapterEvents);
    applyWorkDet();
    m_user = m_util->isOpen() && m_util->recNo() >= 0 ? m_util->value(kNro).toString() : QString();
    try {
        m_cap->close();
        m_cap->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_cap->open();
        m_cap->first();
        m_workDet->close();
        if (!m_user.isEmpty())
            CreateAplicacaoDet(m_payroll, m_aplicacao, m_empNro, m_user);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    Edit_AplicacaoChange();
}

void TSALFUTIL003::Edit_AplicacaoChange()
{
    applyWorkDet();
    m_chapter = m_cap->isOpen() && m_cap->recNo() >= 0 ? m_cap->value(kCapitulo).toString() : QString();
    try {
        m_workDet->close();
        m_workDet->setParam(QStringLiteral("WAplicacao"), m_aplicacao);
        m_workDet->setParam(QStringLiteral("WCapitulo"), m_chapter);
        m_workDet->setParam(QStringLiteral("WEmpNro"), m_empNro);
        m_workDet->setParam(QStringLiteral("WUtil"), m_user);
        m_workDet->open();
        // "Programa" is 25 characters wide.
        DBGridWorkDet->setColumnWidth(0, DBGridWorkDet->fontMetrics().averageCharWidth() * 25 + 8);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

bool TSALFUTIL003::applyWorkDet()
{
    if (!m_workDet->isOpen())
        return true;
    try {
        if (m_workDet->state() != Dataset::State::Browse)
            m_workDet->post();
        if (!m_workDet->updatesPending())
            return true;
        m_workDet->applyUpdates();
        return true;
    } catch (const UpdateAborted &) {
        // The operator has seen the refused row.
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_workDet->cancelUpdates();
    return false;
}

void TSALFUTIL003::FormClose()
{
    m_closing = true;
    m_userEvents = false;
    m_chapterEvents = false;
    applyWorkDet();
    m_workDet->close();
    m_util->close();
    m_cap->close();
}

void TSALFUTIL003::done(int result)
{
    if (!m_closing)
        FormClose();
    SystemForm::done(result);
}

} // namespace zz::useradmin
