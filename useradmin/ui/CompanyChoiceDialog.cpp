/*
 * Lists the companies over its own connection to the general database and turns the current record
 * into the chosen company. "Ok" and a double click both go through choose(), which accepts only a
 * valid number with a payroll alias. Leaving by quit() also sets the exit flag, so the caller
 * needs both the dialog's result and the flag to tell its endings apart.
 */
#include "useradmin/ui/CompanyChoiceDialog.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DatasetModel.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "useradmin/core/UserRules.h"
#include "useradmin/store/UserStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zz::useradmin {

CompanyChoiceDialog::CompanyChoiceDialog(const AliasesFile &aliases, const DbCredentials &general, QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("SALMDUTILEMPR"));
    setWindowTitle(QStringLiteral("Seleccione a Empresa"));

    // Connecting comes before any control is built: a failure leaves the constructor at once and
    // reaches the caller as an exception.
    m_general = Database::open(aliases, kGeneralAlias, general.user, general.password);
    m_companies = std::make_unique<Dataset>(QStringLiteral("EMPRESAS"));
    setupCompaniesDataset(*m_companies, *m_general);
    m_companies->setDisplayLabel(QStringLiteral("EMPNRO"), QStringLiteral("Emp. Nº"));
    m_companies->setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome da Empresa"));
    m_companies->open();

    auto *layout = new QVBoxLayout(this);
    m_ui.grid = new QTableView(this);
    m_ui.grid->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ui.grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui.grid->verticalHeader()->hide();
    m_ui.grid->horizontalHeader()->setStretchLastSection(true);
    m_model = new DatasetModel(*m_companies, this);
    m_model->setColumns({QStringLiteral("EMPNRO"), QStringLiteral("NOME")});
    m_model->bindView(m_ui.grid);
    layout->addWidget(m_ui.grid, 1);

    auto *buttons = new QHBoxLayout;
    m_ui.ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ui.ok->setObjectName(QStringLiteral("BotSelect"));
    m_ui.ok->setToolTip(QStringLiteral("Entrar Aplicação"));
    m_ui.ok->setDefault(true);
    m_ui.quit = new QPushButton(QStringLiteral("Sair"), this);
    m_ui.quit->setObjectName(QStringLiteral("BitTerminar"));
    m_ui.quit->setToolTip(QStringLiteral("Sair"));
    buttons->addStretch(1);
    buttons->addWidget(m_ui.ok);
    buttons->addWidget(m_ui.quit);
    layout->addLayout(buttons);
    connect(m_ui.ok, &QPushButton::clicked, this, &CompanyChoiceDialog::choose);
    markWayOut(m_ui.quit);
    connect(m_ui.quit, &QPushButton::clicked, this, &CompanyChoiceDialog::quit);
    connect(m_ui.grid, &QTableView::doubleClicked, this, &CompanyChoiceDialog::choose);
    resize(460, 320);
}

CompanyChoiceDialog::~CompanyChoiceDialog()
{
    // The order matters: the model works on the dataset and the dataset on the connection. Left to
    // its Qt parent, the model would be deleted only after the members it refers to were gone.
    delete m_model;
    m_companies.reset();
    m_general.reset();
}

void CompanyChoiceDialog::choose()
{
    // With no current record, as in an empty list, the number becomes 0 and fails the range check
    // below; so does a null EMPNRO.
    const int empNro = m_companies->recNo() < 0 ? 0 : m_companies->value(QStringLiteral("EMPNRO")).toInt();
    if (empNro < 1 || empNro > 9999) {
        Messages::show(kMsgChooseCompany);
        return;
    }
    // Filled apart from m_chosen, so a refused company leaves the previous choice whole.
    ChosenCompany c;
    c.empNro = empNro;
    c.name = m_companies->value(QStringLiteral("NOME")).toString();
    c.payrollDatabase = m_companies->value(QStringLiteral("BDSALARIOS")).toString().trimmed();
    if (c.payrollDatabase.isEmpty()) {
        Messages::error(kMsgNoPayrollDatabase);
        return;
    }
    m_chosen = c;
    // Clears the 1 that an earlier quit() on the same dialog may have left.
    m_exitFlag = 0;
    accept();
}

void CompanyChoiceDialog::quit()
{
    // The window's close button also rejects; only the flag tells the caller that the program
    // should end.
    m_exitFlag = 1;
    reject();
}

} // namespace zz::useradmin
