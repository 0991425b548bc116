// The bank of hours on values: its messages, a movement's key, the hours typed and their
// sign, the opening checks of the two transactions and the running balance of the rows.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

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

// A transaction as TRANS holds it: its type (trimmed) and designation.
struct TransactionKind
{
    QString tipo;
    QString name;
};

// The opening checks on the two transactions as read (nothing: not in TRANS, or not
// parametrised when the code is 0): the message that closes the register, empty when the
// debit transaction is a deduction ("D") and the credit one an earning ("A").
QString hoursTransactionsMessage(int debit, const std::optional<TransactionKind> &debitKind, int credit,
                                 const std::optional<TransactionKind> &creditKind);

// The hours as typed, when they are a number above 0.
std::optional<double> validHours(const QString &text);

// NHORAS_REAL: the hours negated for a debit.
double signedHours(const QString &tipo, double hours);

// The refusal of a second movement of that type on the day.
QString duplicateHoursMessage(const QString &tipo);

// A row of the register in its order, as the balance reads it.
struct HoursBalanceRow
{
    QVariant data;
    QVariant trsnro;
    double real = 0;
    QVariant saldo; // NHORAS_SALDO as stored; null when never computed
};

// A row whose balance must be written again.
struct HoursBalanceChange
{
    QVariant data;
    QVariant trsnro;
    double saldo;
};

// The running balance of the rows (in the register's order): only the rows whose stored
// balance differs from it.
std::vector<HoursBalanceChange> hoursBalanceChanges(const std::vector<HoursBalanceRow> &rows);

// The register's three sums: NHORAS_REAL of the debits (negative), of the credits and of
// all; null when the employee has no such movement.
struct HoursSums
{
    QVariant debit;
    QVariant credit;
    QVariant saldo;
};

// The consult's sums over all the employee's movements: the hours as typed (NHORAS), so
// both are positive; 0 when the employee has none of that type.
struct HoursTotals
{
    double debit = 0;
    double credit = 0;
};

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
