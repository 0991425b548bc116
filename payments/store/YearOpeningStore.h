#pragma once

// The year opening's statements: the working year's parameters, letterhead, cost centres
// and December situations read, and the new year's written, each row's write under a
// savepoint of the one open transaction so that a refused row can be tried again or left
// out.

#include "data/Dataset.h"
#include "payments/core/YearOpeningRules.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// The year's PARGER row (REGISTO 1), upper-case column -> value; empty without it.
QVariantMap readParameters(Database &company, const QString &year);
// The year's PARGEROBS row likewise.
QVariantMap readLetterhead(Database &company, const QString &year);
bool letterheadExists(Database &company, const QString &year);

// The new year's PARGER row written, the old one deleted first when `replace`.
void writeParameters(Database &company, const QString &newYear, bool replace, const RowValues &row);
// The new year's PARGEROBS row likewise.
void writeLetterhead(Database &company, const QString &newYear, bool replace, const RowValues &row);

// CODIGO of the year's cost centres.
std::set<QString> costCentreCodes(Database &company, const QString &year);
// The working year's cost centres as rows of the new year: costCentreColumns(), ANO, CODIGO.
std::vector<RowValues> readCostCentres(Database &company, const QString &workingYear, const QString &newYear);
// Each centre updated, or added when the new year lacks it, in one pass; DbError when one
// is not written.
void writeCostCentres(Database &company, const std::vector<RowValues> &rows, const QString &newYear);

// One cost centre at a time, by statements prepared once.
class CostCentreWriter
{
public:
    explicit CostCentreWriter(Database &company);
    // Updates (`exists`) or adds the centre; DbError when it is not written.
    void write(const RowValues &row, bool exists, const QString &newYear);

private:
    Database &m_company;
    QSqlQuery m_update;
    QSqlQuery m_insert;
};

// True when the new year already has months 1 to 12 of every December employee.
bool situationsComplete(Database &company, const QString &workingYear, const QString &newYear);
// Each December row gives the months the new year lacks; the rows written.
int copyDecemberSituations(Database &company, const QString &workingYear, const QString &newYear);

// Runs each row's write under a savepoint of the one open transaction, so that a refused
// row can be tried again or left out and the rest goes on.
class RowWriter
{
public:
    RowWriter(Database &db, const UpdateErrorHandler &handler) : m_db(db), m_handler(handler) {}

    // True when written, false when the handler left it out. Abort throws UpdateAborted.
    bool write(UpdateKind kind, const std::function<void()> &statements, const std::function<Dataset &()> &shownRow);

    // Many rows: first all in one go (by `all`, which throws DbError when a row is refused);
    // only when one is refused are they written again one by one, each under its own
    // savepoint. Returns the rows written.
    int writeAll(int count, const std::function<UpdateKind(int)> &kind, const std::function<void()> &all,
                 const std::function<void(int)> &statements, const std::function<Dataset &(int)> &shownRow);

    int skipped = 0;

private:
    Database &m_db;
    const UpdateErrorHandler &m_handler;
};

// The dataset the update-error dialog shows: the target row as it stands, with the values
// the opening was writing into it.
std::unique_ptr<Dataset> shownRow(Database &db, const QString &name, const QString &table, const QStringList &key,
                                  const QVariantList &keyValues, const RowValues &row, UpdateKind kind);

} // namespace zz::payments
