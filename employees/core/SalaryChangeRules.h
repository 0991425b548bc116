// The bulk salary change on values: its messages, the selection, the raise of one salary,
// the totals of a simulation and the notice a save sends.
#pragma once

#include "platform/Amount.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// The raised value: by the percentage when above 0, by the amount when above 0 (which wins
// when both are given), to the cent. nullopt when neither is above 0.
std::optional<Money::Amount> raisedSalary(Money::Amount valor, double perc, Money::Amount amount);

struct SalaryTotals
{
    Money::Amount monthly = 0; // to the cent
    Money::Amount annual = 0;  // x 14
    Money::Amount x14by11 = 0; // x 14 / 11, at four decimals
};
SalaryTotals salaryTotals(Money::Amount monthlySum);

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

// The lines the notice's log is rewritten with: the user, the time and the employee range.
QStringList salaryNoticeLog(const QString &util, const QDateTime &now, const SalarySelection &selection);

} // namespace zz::employees
