// The bulk salary change: a selection of employees' base salaries copied into the clerk's own
// simulation rows (SIMULAFUNC, keyed by user), raised by a percentage or an amount, totalled,
// and saved into the base-salary fixed transactions, after the notice mail when the
// installation asks for one.
#pragma once

#include "platform/Amount.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgIndiquePercValor = QStringLiteral("Indique uma Percentagem ou Valor");
inline const QString kMsgConfirmaOrdenado = QStringLiteral("Tem a certeza das alterações de Ordenado !!! Confirma ?");
inline const QString kMsgVencBaseNaoParametrizado =
    QStringLiteral("A Transacção do Vencimednto Base não está parametrizada ...");
inline const QString kMsgCodigoFuncInvalido = QStringLiteral("Código de Funcionário Inválido !!!");
inline const QString kSalaryNoticeSubject = QStringLiteral("Alteração e simulação de Remunerações (Funcionários)");
// The notice's settings (line 1 the recipient, line 2 the SMTP host) and the log it attaches.
inline const QString kSalaryNoticeSettings = QStringLiteral("C:\\Qarn\\Programas\\Icons\\Salp036AlteraVenc.Txt");
inline const QString kSalaryNoticeLog = QStringLiteral("C:\\Qarn\\Programas\\Icons\\Salp036Log.Txt");

struct SalarySelection
{
    int estabel1 = 0, estabel2 = 0;
    int codigo1 = 0, codigo2 = 0;
    int categoria = 0; // 0: any
};

// Replaces the user's simulation rows with the selected employees that are not dismissed and
// have a row of the base-salary transaction, in one joined statement. Returns the rows.
int buildSalarySimulation(Database &company, const QString &util, int vencBase, const SalarySelection &selection);

// Empties the user's simulation.
void clearSalarySimulation(Database &company, const QString &util);

// The raised value: by the percentage when above 0, by the amount when above 0 (which wins
// when both are given), to the cent. nullopt when neither is above 0.
std::optional<Money::Amount> raisedSalary(Money::Amount valor, double perc, Money::Amount amount);

// Raises every simulation row of the user; false (nothing changed) when neither the
// percentage nor the amount is above 0. One transaction.
bool simulateRaise(Database &company, const QString &util, double perc, Money::Amount amount);

struct SalaryTotals
{
    Money::Amount monthly = 0; // to the cent
    Money::Amount annual = 0;  // x 14
    Money::Amount x14by11 = 0; // x 14 / 11, at four decimals
};
SalaryTotals salaryTotals(Money::Amount monthlySum);
// The totals of the user's simulation.
SalaryTotals simulationTotals(Database &company, const QString &util);

// The notice of a save, as the settings file gives it.
struct SalaryNotice
{
    QString host;
    QString sender; // the user's code
    QString recipient;
    QString subject;
    QString attachment; // the rewritten log; empty when there is no log file
};

// Sends a notice; an empty result when the server took it, otherwise the reason.
using SalaryNoticeSender = std::function<QString(const SalaryNotice &)>;

// The notice the settings file asks for: none when the file is missing or its first line is
// empty. When the log file exists it is rewritten (the user, the time and the employee range)
// and attached. Paths are the system's, mapped under the installation's root.
std::optional<SalaryNotice> prepareSalaryNotice(const QString &util, const QDateTime &now,
                                                const SalarySelection &selection);

// The save: the notice first when one is asked for (a failure saves nothing and is thrown as
// Error), then every simulation row of the user into the base-salary transaction, in one
// transaction. Returns the rows saved.
int saveSalaryChange(Database &company, const QString &util, int vencBase, const SalarySelection &selection,
                     const SalaryNoticeSender &send, const QDateTime &now = QDateTime::currentDateTime());

// The platform's sender (SMTP).
SalaryNoticeSender defaultSalaryNoticeSender();

} // namespace zz::employees
