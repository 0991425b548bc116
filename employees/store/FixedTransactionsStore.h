// An employee's fixed transactions (FUNCFIXAS): the earnings and deductions that recur every
// month within their validity dates. The register's page "Transc.Autom." edits them; the work
// is here.
#pragma once

#include "employees/store/ChangeLogStore.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

inline const QString kMsgCodigoInvalidoTrs = QStringLiteral("Código Inválido !!!");
inline const QString kMsgTrsInexistente = QStringLiteral("Transacção Inexistente");
inline const QString kMsgTrsExiste = QStringLiteral("Transacção já existe");
inline const QString kMsgSemFuncionario = QStringLiteral("Estabelecimento ou Funcionário Inexistentes");
inline const QString kMsgDataInvalida = QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ....");
inline const QString kMsgLimiteDatas = QStringLiteral("Limite de Datas Inválido ...");

// A new row's validity: from the working date for 365 days (not one calendar year).
QDate fixedTransactionEnd(const QDate &start);

// The input the cursor goes to for a transaction's calculation code: "HORAS", "DIAS",
// "PERC", "QTD" or "VALOR", the first whose codes hold it; empty for a code in none.
QString inputForCalculation(int calculo);

// The check of the two validity dates: both given and the end not before the start.
// Empty when valid, else the message.
QString checkValidity(const std::optional<QDate> &start, const std::optional<QDate> &end);

struct FixedTransaction
{
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
    QVariant horas, dias, perc, qtd, valor, valequip; // null: empty
    std::optional<QDate> datIni, datFim;
};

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
