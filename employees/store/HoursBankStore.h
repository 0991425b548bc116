// The bank of hours of an employee (FUNCBANCOHORAS): debits and credits per day and the
// running balance kept on every row. Every change and the recomputation of the balances
// that follows it are one transaction, so a failure leaves rows and balances as they were.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgDebitoNaoParametrizado =
    QStringLiteral("A Transacção para Débito de Horas não está parametrizada ...");
inline const QString kMsgCreditoNaoParametrizado =
    QStringLiteral("A Transacção para Crédito de Horas não está parametrizada ...");
inline const QString kMsgDebitoMalParametrizado =
    QStringLiteral("A Transacção para Débito de Horas está mal parametrizada ...");
inline const QString kMsgCreditoMalParametrizado =
    QStringLiteral("A Transacção para Crédito de Horas está mal parametrizada ...");
inline const QString kMsgJaExisteDebito = QStringLiteral("Já existe um registo a Débito para esta Data  !!!");
inline const QString kMsgJaExisteCredito = QStringLiteral("Já existe um registo a Crédito para esta Data  !!!");
inline const QString kMsgIntroduzaHoras = QStringLiteral("Introduza o Nr. de Horas  !!!");
inline const QString kMsgIntroduzaData = QStringLiteral("Introduza a data  !!!");
inline const QString kMsgGravacaoConfirma = QStringLiteral("Gravação !!! Confirma ?");
inline const QString kMsgEliminacaoHorasConfirma = QStringLiteral("Eliminação de Registo de Horas !!! Confirma ?");
inline const QString kMsgMovimentoEliminado = QStringLiteral("Movimento de Débito de Horas foi eliminado ...");
inline const QString kMsgTipoHorasInvalido = QStringLiteral("Tipo de Movimento Inválido (D ou C) !!!");
inline const QString kMsgEstabelInvalido = QStringLiteral("Código de Estabelecimento Inválido !!!");
inline const QString kMsgInsiraFuncionario = QStringLiteral("Insira o Funcionário ...");

// One movement's key: the employee, the day and the transaction (which the type fixes).
struct HoursKey
{
    int estabel = 0;
    int codigo = 0;
    QDate data;
    int trsnro = 0;
};

// The two transactions of the working year's parameters and their designations.
struct HoursTransactions
{
    int debit = 0;
    int credit = 0;
    QString debitName;
    QString creditName;
};

// The opening checks: the message that closes the register, empty when the debit
// transaction is a deduction ("D") and the credit one an earning ("A").
QString checkHoursTransactions(Database &company, int debit, int credit, HoursTransactions *out = nullptr);

// A transaction's designation; nothing when it is not in TRANS.
std::optional<QString> transactionDesignation(Database &company, int trsnro);

// The hours as typed, when they are a number above 0.
std::optional<double> validHours(const QString &text);

// NHORAS_REAL: the hours negated for a debit.
double signedHours(const QString &tipo, double hours);

bool hoursMovementExists(Database &company, const HoursKey &key);

// The refusal of a second movement of that type on the day.
QString duplicateHoursMessage(const QString &tipo);

// Writes a new movement and recomputes the employee's balances. Throws zz::Error with
// the duplicate message when the day already has a movement of that type, or when the
// hours are not above 0.
void insertHoursMovement(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                         double hours);
// Changes the hours of a movement (the sign follows its stored type) and recomputes.
void alterHoursMovement(Database &company, const HoursKey &key, double hours);
// Deletes a movement and recomputes.
void deleteHoursMovement(Database &company, const HoursKey &key);

// The running balance of every row of the employee, in the order of the register (by
// day, a day's credit before its debit). Runs inside the caller's transaction.
void ActSaldos(Database &company, int estabel, int codigo);

// The register's three sums: NHORAS_REAL of the debits (negative), of the credits and of
// all; null when the employee has no such movement.
struct HoursSums
{
    QVariant debit;
    QVariant credit;
    QVariant saldo;
};
HoursSums hoursSums(Database &company, int estabel, int codigo);

// The register's grid statement, with :WEstabel and :WCodigo.
QString hoursRegisterSql();

} // namespace zz::employees

namespace zz::employees {

// The consult's sums over all the employee's movements: the hours as typed (NHORAS), so
// both are positive; 0 when the employee has none of that type.
struct HoursTotals
{
    double debit = 0;
    double credit = 0;
};
HoursTotals hoursTotals(Database &company, int estabel, int codigo);

// The consult's grid: an employee's movements of a period (both days included), with
// :WEstabel, :WCodigo, :WData1, :WData2.
QString hoursPeriodSql();

// A range of establishments and one of employee numbers.
struct EmployeeRange
{
    int estabel1 = 0, estabel2 = 0;
    int codigo1 = 0, codigo2 = 0;
};

// The map's selection: the ranges and the period.
struct HoursMapSelection : EmployeeRange
{
    QDate data1, data2;
};

} // namespace zz::employees
