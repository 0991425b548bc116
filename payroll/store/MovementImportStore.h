#pragma once

// The statements of the import of movements from a sheet: the user's work rows
// (WORKRECMOVIM), written by the import (payroll/jobs/MovementImport) and shown by its
// window.

#include "payroll/core/MovementImportRules.h"

#include <QList>
#include <QSqlQuery>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// Writes the user's work rows inside the caller's transaction: his earlier rows go when
// it is made, then one row each add().
class WorkRowsWriter
{
public:
    WorkRowsWriter(Database &company, const QString &user);
    void add(const ImportRow &r);

private:
    Database &m_company;
    QString m_user;
    QSqlQuery m_insert;
};

// The user's work rows, as the import left them; and their deletion.
QList<ImportRow> workRows(Database &company, const QString &user);
void clearWorkRows(Database &company, const QString &user);

} // namespace zz::payroll
