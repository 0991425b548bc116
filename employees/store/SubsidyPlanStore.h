// The holiday and Christmas subsidy plan of employees (FUNCSUBSID) and the two subsidy fixed
// transactions that carry the subsidies' value. The register's page "Férias e Natal" edits the
// plan; the imports copy the year's plan from the general parameters and write the subsidy
// rows. Each import is one transaction; its skip messages come back for the caller to show
// once it is committed.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgImportarSubsConfirma = QStringLiteral("Importação de Subsidios !!! Confirma ?");
inline const QString kMsgImportarTodosConfirma = QStringLiteral("Importação Períodos de Férias e Natal !!! Confirma ?");
inline const QString kMsgFuncionarioNro = QStringLiteral("Funcionário Nº : ");
inline const QString kMsgFixasNatal = QStringLiteral("Transacções de valor Fixo, que afectam Subs. Natal ...");
inline const QString kMsgCalculo16Natal = QStringLiteral("Transacções c/ cálculo (16), que afectam Subs. Natal ...");
inline const QString kMsgVencBaseInexistente = QStringLiteral("Vencimento Base, Inexistente");
inline const QString kMsgOrdenadoInvalido = QStringLiteral("Valor de Ordenado Inválido Func.Nº : ");
inline const QString kMsgFuncionarioInexistente = QStringLiteral("Funcionário Inexistente, ");

// The plan's columns the general parameters hand down (every column of FUNCSUBSID but the key).
const QStringList &subsidyPlanColumns();

// Copies into `row` each plan column that holds a value in `parger`: a date later than the
// empty date (30/12/1899), a number other than 0. An empty one leaves the row's value.
void MoveFieldsFeriasNatal(const QHash<QString, QVariant> &parger, QHash<QString, QVariant> &row);

// A row of an employee's fixed transactions as the base-salary rule reads it.
struct FixedRowForBase
{
    int trsnro = 0;
    double valor = 0;
    bool transKnown = false; // the transaction is in TRANS
    QString agrupaTrans;     // its AGRUPATRANS
};

// The base salary by the plan's rule: of the rows in TRSNRO order, skipping those whose
// transaction is missing, the VALOR of the first of family "VB". None: no value.
std::optional<double> ReadOrdenado(const QList<FixedRowForBase> &rowsByTrsNro);

// The base salary by the night-work rule: the VALOR of the row of the base-salary
// transaction (PARGER.VENCBASE), no value when the row is missing.
std::optional<double> CalculaOrdenado(const QHash<int, double> &valueByTrsNro, int vencBase);

// The Christmas-subsidy amount of one calculation-16 fixed row: hours x hourly rate x
// percent / 100, the hourly rate being base x 12 / (weekly hours x 52); 0 without weekly
// hours or with a base below 1. Not rounded.
double Calcula16(double base, double weeklyHours, double hours, double perc);

// What an import found and skipped, in the order met; the texts are shown with a beep each.
struct SubsidyImportResult
{
    int plans = 0;       // plan rows written
    int subsidyRows = 0; // subsidy fixed transactions written
    QStringList messages;
};

// The import for one employee: the plan copied from the working year's parameters and the
// two subsidy rows written from the base salary (no additions). One transaction; throws
// Error with nothing written (no parameters for the year, a failing statement).
SubsidyImportResult importSubsidyPlan(Database &company, const QString &ano, int estabel, int codigo);

// The import for every employee (every state, all establishments): the plans, the subsidy
// rows, and on the Christmas row the fixed values that count for it and the night-work
// amounts. A Christmas or holiday transaction of calculation 9 or 10 holds the daily value
// (amount / 30) beside DIAS 30. Only rows this run wrote get additions. One transaction;
// throws Error with nothing written. `progress` receives the status texts.
SubsidyImportResult importSubsidyPlans(Database &company, const QString &ano,
                                       const std::function<void(const QString &)> &progress = {});

// The employee's plan row (DETAIL = 1), the given columns in their order.
QSqlQuery subsidyPlanColumns(Database &company, int estabel, int codigo, const QStringList &columns);
// Writes one column of the employee's plan row.
void writeSubsidyPlanColumn(Database &company, int estabel, int codigo, const QString &column, const QVariant &value);

} // namespace zz::employees
