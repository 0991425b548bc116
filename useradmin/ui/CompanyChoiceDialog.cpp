#include "useradmin/ui/CompanyChoiceDialog.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "platform/Messages.h"
#include "useradmin/store/UserStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::useradmin {

TSALMDUTILEMPR::TSALMDUTILEMPR(const AliasesFile &aliases, const DbCredentials &general, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("SALMDUTILEMPR"));
    setWindowTitle(QStringLiteral("Seleccione a Empresa"));

    m_general = Database::open(aliases, kGeneralAlias, general.user, general.password);
    m_empresas = std::make_unique<Dataset>(QStringLiteral("EMPRESAS"));
    m_empresas->setDatabase(m_general.get());
    m_empresas->setSql(QStringLiteral("SELECT * FROM EMPRESAS ORDER BY EMPNRO"));
    m_empresas->setDisplayLabel(QStringLiteral("EMPNRO"), QStringLiteral("Emp. Nº"));
    m_empresas->setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome da Empresa"));
    m_empresas->open();

    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new DatasetModel(*m_empresas, this);
    m_model->setColumns({QStringLiteral("EMPNRO"), QStringLiteral("NOME")});
    m_model->bindView(DBGrid1);
    layout->addWidget(DBGrid1, 1);

    auto *buttons = new QHBoxLayout;
    BotSelect = new QPushButton(QStringLiteral("Ok"), this);
    BotSelect->setObjectName(QStringLiteral("BotSelect"));
    BotSelect->setToolTip(QStringLiteral("Entrar Aplicação"));
    BotSelect->setDefault(true);
    BitTerminar = new QPushButton(QStringLiteral("Sair"), this);
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    BitTerminar->setToolTip(QStringLiteral("Sair"));
    buttons->addStretch(1);
    buttons->addWidget(BotSelect);
    buttons->addWidget(BitTerminar);
    layout->addLayout(buttons);
    connect(BotSelect, &QPushButton::clicked, this, &TSALMDUTILEMPR::BotSelectClick);
    connect(BitTerminar, &QPushButton::clicked, this, &TSALMDUTILEMPR::BitTerminarClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TSALMDUTILEMPR::BotSelectClick);
    resize(460, 320);
}

TSALMDUTILEMPR::~TSALMDUTILEMPR()
{
    delete m_model;
    m_empresas.reset();
    m_general.reset();
}

void TSALMDUTILEMPR::BotSelectClick()
{
    const int empNro = m_empresas->recNo() < 0 ? 0 : m_empresas->value(QStringLiteral("EMPNRO")).toInt();
    if (empNro < 1 || empNro > 9999) {
        Messages::show(kMsgSelecioneEmpresa);
        return;
    }
    ChosenCompany c;
    c.empNro = empNro;
    c.nome = m_empresas->value(QStringLiteral("NOME")).toString();
    c.bdSalarios = m_empresas->value(QStringLiteral("BDSALARIOS")).toString().trimmed();
    if (c.bdSalarios.isEmpty()) {
        Messages::error(kMsgSemBdZazizezi);
        return;
    }
    m_chosen = c;
    m_exitFlag = 0;
    accept();
}

void TSALMDUTILEMPR::BitTerminarClick()
{
    m_exitFlag = 1;
    reject();
}

} // namespace zz::useradmin
