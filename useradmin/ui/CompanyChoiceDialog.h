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
    QString nome;
    QString bdSalarios;
};

// "Seleccione a Empresa": the companies of the general database; "Ok" takes the current
// one (accepted), "Sair" ends the program (exitFlag 1), the window's close button
// leaves the company as it was (rejected).
class TSALMDUTILEMPR : public QDialog
{
    Q_OBJECT
public:
    // Connects the general database with the library's login and lists EMPRESAS.
    // Throws zz::Error when it cannot.
    TSALMDUTILEMPR(const AliasesFile &aliases, const DbCredentials &general, QWidget *owner = nullptr);
    ~TSALMDUTILEMPR() override;

    void BotSelectClick();
    void BitTerminarClick();

    Dataset &EMPRESAS() const { return *m_empresas; }
    const ChosenCompany &chosen() const { return m_chosen; }
    int exitFlag() const { return m_exitFlag; }

    QTableView *DBGrid1 = nullptr;
    QPushButton *BotSelect = nullptr;
    QPushButton *BitTerminar = nullptr;

private:
    std::unique_ptr<Database> m_general;
    std::unique_ptr<Dataset> m_empresas;
    DatasetModel *m_model = nullptr;
    ChosenCompany m_chosen;
    int m_exitFlag = 0;
};

} // namespace zz::useradmin
