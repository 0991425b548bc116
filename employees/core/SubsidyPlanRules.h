// The holiday and Christmas subsidy plan on values: the import's messages, the plan's
// columns the general parameters hand down, the subsidy transactions, the base salary by
// each of the two rules and the night-work amount.
#pragma once

#include "platform/Amount.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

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

// The plan's columns that hold a value in the parameters, with the values to write: a date
// later than the empty date (30/12/1899), a number other than 0.
QList<std::pair<QString, QVariant>> subsidyPlanValues(const QHash<QString, QVariant> &parger);

// Copies into `row` each plan column that holds a value in `parger`: a date later than the
// empty date (30/12/1899), a number other than 0. An empty one leaves the row's value.
void MoveFieldsFeriasNatal(const QHash<QString, QVariant> &parger, QHash<QString, QVariant> &row);

// A row of an employee's fixed transactions as the base-salary rule reads it.
struct FixedRowForBase
{
    int trsnro = 0;
    Money::Amount valor = 0;
    bool transKnown = false; // the transaction is in TRANS
    QString agrupaTrans;     // its AGRUPATRANS
};

// The base salary by the plan's rule: of the rows in TRSNRO order, skipping those whose
// transaction is missing, the VALOR of the first of family "VB". None: no value.
std::optional<Money::Amount> ReadOrdenado(const QList<FixedRowForBase> &rowsByTrsNro);

// The base salary by the night-work rule: the VALOR of the row of the base-salary
// transaction (PARGER.VENCBASE), no value when the row is missing.
std::optional<Money::Amount> CalculaOrdenado(const QHash<int, Money::Amount> &valueByTrsNro, int vencBase);

// The Christmas-subsidy amount of one calculation-16 fixed row: hours x hourly rate x
// percent / 100, the hourly rate being base x 12 / (weekly hours x 52); 0 without weekly
// hours or with a base below 1. Worked out in doubles and not rounded.
double Calcula16(Money::Amount base, double weeklyHours, double hours, double perc);

// The Christmas subsidy of one employee: the base salary (once or more) and the fixed values
// that count for it, summed exactly, and the night-work amounts, which are not rounded and so
// are added in the order met to the value as it is written.
struct ChristmasAmount
{
    Money::Amount fixed = 0;
    std::vector<double> night;
    double written() const;
};

// A subsidy transaction as the import copies it.
struct SubsidyTrans
{
    int codigo = 0;
    bool known = false;
    QString descred, tipo, caixa, seguro, irs, sindicato; // null: NULL
    int calculo = 0;
    bool procNatal = false;
    // A daily transaction (calculation 9 or 10) holds the amount / 30 beside 30 days, so
    // that days x value pays the amount once.
    bool daily() const { return calculo == 9 || calculo == 10; }
};

// The message of an employee whose base salary is missing or below 1.
QString ordenadoInvalido(int codigo, Money::Amount base, int vencBase);

// What an import found and skipped, in the order met; the texts are shown with a beep each.
struct SubsidyImportResult
{
    int plans = 0;       // plan rows written
    int subsidyRows = 0; // subsidy fixed transactions written
    QStringList messages;
};

} // namespace zz::employees
