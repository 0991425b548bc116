// SALMDUTILEMPR "Seleccione a Empresa": the company choice of the users utility.
#pragma once

#include "platform/Aliases.h"
#include "platform/Credentials.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QTableView;

namespace zz {
class Database;
class Dataset;
class DatasetModel;
} // namespace zz

namespace zz::useradmin {

// The company chosen by the last "Ok".
struct ChosenCompany
{
    int empNro = 0;
    QString name;
    QString payrollDatabase; // the alias of its payroll database
};

// "Seleccione a Empresa": the companies of the general database; "Ok" takes the current
// one (accepted), "Sair" ends the program (exitFlag 1), the window's close button
// leaves the company as it was (rejected).
class CompanyChoiceDialog : public QDialog
{
    Q_OBJECT
public:
    // Connects the general database with the library's login and lists companies.
    // Throws zz::Error when it cannot.
    CompanyChoiceDialog(const AliasesFile &aliases, const DbCredentials &general, QWidget *owner = nullptr);
    ~CompanyChoiceDialog() override;

    void choose();
    void quit();

    Dataset &companies() const { return *m_companies; }
    const ChosenCompany &chosen() const { return m_chosen; }
    int exitFlag() const { return m_exitFlag; }

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QPushButton *ok = nullptr;
        QPushButton *quit = nullptr;
    };
    const Controls &controls() const { return m_ui; }

private:
    Controls m_ui;
    std::unique_ptr<Database> m_general;
    std::unique_ptr<Dataset> m_companies;
    DatasetModel *m_model = nullptr;
    ChosenCompany m_chosen;
    int m_exitFlag = 0;
};

} // namespace zz::useradmin
