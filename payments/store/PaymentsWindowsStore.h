#pragma once

// The statements the payments windows and layouts run of their own: the names and lookup
// lists of banks, establishments and employees, the year's parameters they read, the saved
// selection they clear and the datasets behind their grids.
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::payments {

// The name of bank or establishment 1, shown before anything is typed.
QVariant firstBankName(Database &db);
QVariant firstEstablishmentName(Database &db);
QVariant bankName(Database &db, int code);
QVariant establishmentName(Database &db, int code);
// NOME, AGENCIA, NIB of a bank: the paying bank's box of the cheque list.
QSqlQuery queryBankBox(Database &db, int code);

// The rows of the lookups: CODIGO, NOME, AGENCIA of the banks; CODIGO, NOME of the
// establishments; NOME, CODIGO of the employees by name.
QSqlQuery queryBanksLookup(Database &db);
QSqlQuery queryEstablishmentsLookup(Database &db);
QSqlQuery queryEmployeesLookup(Database &db);

// ULTMES, LEFTMARG, TOPMARG of the year's parameters: the open month and the cheque margins.
QSqlQuery queryChequeSettings(Database &db, const QString &year);
// REGISTO of the year's parameters; invalid when the year has none.
QVariant yearParametersRow(Database &db, const QString &year);
// Forgets a user's saved selection of a program (SALDOS).
void clearSavedSelection(Database &db, const QString &user, const QString &program);

// The closed transfer receipts of a month, establishment, processing date and bank.
void setupTransferReceiptsDataset(Dataset &receipts, Database &db);
// The stored SEPA digests, the confirmation written back by document number.
void setupTransferDigestsDataset(Dataset &digests, Database &db);
// The digests of payments from WData1 to before WData2; without history only those not yet seen.
QString transferDigestsSql(bool withHistory);

} // namespace zz::payments
