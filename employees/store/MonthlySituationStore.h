// The statements of an employee's situation in the company per month (FUNCSITEMPR) and of
// his record's rewrite with it; jobs/MonthlySituation strings them for the register's "Gravar".
#pragma once

#include "employees/core/MonthlySituationRules.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The ACTIVIDADE of a situation code; nothing for an unknown code.
std::optional<QString> situationActivity(Database &company, int sitEmpresa);

// The months of the year that have a row.
QSet<int> situationMonths(Database &company, int estabel, int codigo, const QString &ano);

void insertSituationMonth(Database &company, const SituationChange &change, int month, const QString &actividade);
void updateSituationMonth(Database &company, const SituationChange &change, int month, const QString &actividade);

// RewriteFunc's statement: FUNC takes the new situation, `actividade` as ACTUAL and the other
// changes given. Made before anything is written: a column FUNC has not throws Error. The
// rewrite that changes no row (the employee gone) throws RowGone naming him.
struct FuncRewrite
{
    QString sql;
    QVariantList values;
    QString employee; // how a refusal names him
};
FuncRewrite funcRewrite(const SituationChange &change, const QString &actividade);
void rewriteFunc(Database &company, const FuncRewrite &rewrite);

} // namespace zz::employees
