// The statements of an employee's fixed transactions (FUNCFIXAS): the earnings and
// deductions that recur every month within their validity dates. jobs/FixedTransactions
// strings them into the save and the deletion the register's page "Transc.Autom." runs.
#pragma once

#include "employees/core/FixedTransactionRules.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The VALOR of the employee's row of the transaction; nothing when there is no row.
std::optional<QVariant> storedFixedValue(Database &company, int estabel, int codigo, int trsnro);

// The employee's FUNC.NOME; nothing when he is not in FUNC.
std::optional<QString> fixedRowEmployeeName(Database &company, int estabel, int codigo);

// What a row copies from its own transaction in TRANS.
struct TransactionCopies
{
    QVariant descred, tipo, caixa, seguro, irs, sindicato;
};
// The copies of the transaction; nothing when it is not in TRANS.
std::optional<TransactionCopies> transactionCopies(Database &company, int trsnro);

// Inserts the row with the copies, QUAPESS "N", valid from `start` to `end`.
void insertFixedRow(Database &company, const FixedTransaction &row, const TransactionCopies &copies,
                    const QDateTime &start, const QDateTime &end);
// Rewrites the row's values, QUAPESS "N" and its dates; the copies too when given.
void updateFixedRow(Database &company, const FixedTransaction &row, const std::optional<TransactionCopies> &copies,
                    const QDateTime &start, const QDateTime &end);

// The VALOR of the employee's row of the transaction and his FUNC.NOME (empty when he is
// gone); nothing when there is no row.
struct FixedRowToDelete
{
    QVariant valor;
    QString nome;
};
std::optional<FixedRowToDelete> fixedRowToDelete(Database &company, int estabel, int codigo, int trsnro);
// Deletes the row; returns the rows deleted.
int deleteFixedRow(Database &company, int estabel, int codigo, int trsnro);

} // namespace zz::employees
