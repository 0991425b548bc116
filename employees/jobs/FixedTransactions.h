// The save and the deletion of an employee's fixed transaction (FUNCFIXAS), each in one
// transaction with its change-log entry; the notice goes after, from the caller.
#pragma once

#include "employees/core/ChangeLogRules.h"
#include "employees/core/FixedTransactionRules.h"

#include <QString>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// Saves one row of an employee in one transaction: a new row (inserting) or the row of
// the transaction. DESCRED and the flags TIPO, CAIXA, SEGURO, IRS and SINDICATO are copied
// from the row's own transaction, QUAPESS is "N". Throws Error with nothing written:
// transaction 0 ("Código Inválido !!!"), unknown ("Transacção Inexistente"), a second row
// of the transaction ("Transacção já existe"), no employee, or dates refused by
// checkValidity. A transaction gone from TRANS after the row was made keeps its copies.
// For a logged author the change log's entry (insertion, or a VALOR that differs from the
// stored one) is written in the same transaction; its whole subject is returned for the
// notice, which the caller sends after this returns.
std::optional<QString> saveFixedTransaction(Database &company, const FixedTransaction &row, bool inserting,
                                            const ChangeAuthor &author = {});

// Deletes the employee's row of the transaction in one transaction, with the change log's
// entry for a logged author (its subject into *logged). Returns whether a row went.
bool deleteFixedTransaction(Database &company, int estabel, int codigo, int trsnro, const ChangeAuthor &author = {},
                            std::optional<QString> *logged = nullptr);

} // namespace zz::employees
