#pragma once

// The statements the legal maps' windows run of their own: the year's parameters they check
// before opening, the names shown beside the typed codes and the look-up lists.
#include "data/Database.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::legalmaps {

// The year's parameters row (REGISTO 1): invalid without one. The windows ask it in the
// forms they always did: its REGISTO, a 1, or a count.
QVariant yearParametersRow(Database &db, const QString &year);
QVariant yearParametersFlag(Database &db, const QString &year);
QVariant yearParametersCount(Database &db, const QString &year);
// ULTMES of the year's parameters: the last month processed.
QVariant lastMonthProcessed(Database &db, const QString &year);
// PATHQUAPESSOAL of the year's parameters: where the personnel tables file goes.
QVariant personnelTablesFolder(Database &db, const QString &year);
// ANO of the company identification of the year (PARGEROBS).
QVariant companyIdentificationYear(Database &db, const QString &year);
// A 1 when the company is on the shared register.
QVariant companyRegistered(Database &db, int companyNumber);
// NIF, REP_FINANCAS, NIF_REPLEGAL, NIF_TOC of the company's declaration parameters.
QSqlQuery queryDeclarationParameters(Database &db);

QVariant establishmentName(Database &db, int code);
QVariant firstEstablishmentName(Database &db);
// CODIGO, NOME of every establishment by code.
QSqlQuery queryEstablishments(Database &db);
QVariant unionName(Database &db, int code);
// CODIGO, DESIGNACAO of every union by code.
QSqlQuery queryUnions(Database &db);

// The user's rows of one record of the social security map (1, 2 or 3) behind its grid.
void setupSocialSecurityRowsDataset(Dataset &rows, Database &db, int record, const QString &user);

} // namespace zz::legalmaps
