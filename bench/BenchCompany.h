#pragma once

// The generated company of the benchmarks: one generator that every benchmark asks for the
// rows it needs (transactions and other table rows replaced, establishments, employees and
// what each employee has: payslips, movements, fixed items), so that no benchmark repeats
// the writing of rows. Each benchmark keeps its own values (they are what its floor and its
// dumps were measured on); what they share lives here once.
#include "data/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <vector>

namespace zz::bench {

// The pay most generated employees earn: a base salary that spreads over sixty steps and
// a meal allowance of 21 days.
inline double baseSalary(int employee) { return 800.0 + (employee % 60) * 45.5; }
inline constexpr double kMealAllowance = 7.63 * 21;

// The name of generated employee `e` ("%1" takes the number; without it every one has the
// same name).
inline QString generatedName(int e, const QString &pattern = QStringLiteral("Funcionário Gerado %1"))
{
    return pattern.contains(QLatin1String("%1")) ? pattern.arg(e) : pattern;
}

// One table's rows through one prepared INSERT, a row a call (values bound in order, dates
// converted for the backend); a refused row throws.
class Rows
{
public:
    // `values` is the VALUES list (literals and "?"); empty: a "?" per column.
    Rows(Database &db, const QString &table, const QString &columns, const QString &values = {}) : m_db(db)
    {
        QString list = values;
        if (list.isEmpty()) {
            const qsizetype count = columns.count(QLatin1Char(',')) + 1;
            list = QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
        }
        m_q = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, list));
    }
    void add(const QVariantList &values) { m_db.run(m_q, values); }

private:
    Database &m_db;
    QSqlQuery m_q;
};

// What a benchmark asks the generator for, written on the company's connection.
class Generator
{
public:
    explicit Generator(Database &db) : m_db(db) {}

    Database &db() { return m_db; }

    // Rows of a table (`SQSSALSTANDARD.TRANS`, `PARGER`, ...) put in place of those `where`
    // picks (empty: none are removed). `values` are one or more "(...)" lists.
    void replace(const QString &table, const QString &where, const QString &columns, const QString &values,
                 const QVariantList &bound = {})
    {
        if (!where.isEmpty())
            remove(table, where);
        insert(table, columns, values, bound);
    }
    void insert(const QString &table, const QString &columns, const QString &values, const QVariantList &bound = {})
    {
        m_db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns, values), bound);
    }
    // The demo's rows that `where` picks removed (empty: every row), before generated ones.
    void remove(const QString &table, const QString &where = {})
    {
        m_db.exec(QStringLiteral("DELETE FROM %1").arg(table)
                  + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    }

    // Code 1 of standard tables, named "Gerado", with the official code a legal map needs
    // in `column` (the category's CATPROF, the profession's CODPROFISS, ...).
    struct OfficialCode
    {
        const char *table, *column, *value;
    };
    void officialCodes(const std::vector<OfficialCode> &codes)
    {
        for (const OfficialCode &code : codes) {
            const QString table = QStringLiteral("SQSSALSTANDARD.") + QString::fromLatin1(code.table);
            replace(table, QStringLiteral("CODIGO = 1"),
                    QStringLiteral("CODIGO, DESIGNACAO, ") + QString::fromLatin1(code.column),
                    QStringLiteral("(1, 'Gerado', ?)"), {QString::fromLatin1(code.value)});
        }
    }

    // The employees 1..count, in order: each one's FUNC row (ESTABEL, CODIGO, NOME, then
    // `columns` with `values`, their "?" taken from `row(e)`), then `more(e)` writes what
    // else that employee has, so that an employee's rows are written together.
    struct Employees
    {
        int count = 0;
        std::function<int(int)> establishment = [](int) { return 1; };
        QString name = QStringLiteral("Funcionário Gerado %1");
        QString columns;
        QString values;
        std::function<QVariantList(int)> row = [](int) { return QVariantList{}; };
    };
    void employees(const Employees &e, const std::function<void(int)> &more = {})
    {
        Rows func(m_db, QStringLiteral("FUNC"), QStringLiteral("ESTABEL, CODIGO, NOME") + prefixed(e.columns),
                  QStringLiteral("?, ?, ?") + prefixed(e.values));
        for (int n = 1; n <= e.count; ++n) {
            func.add(QVariantList{e.establishment(n), n, generatedName(n, e.name)} + e.row(n));
            if (more)
                more(n);
        }
    }

private:
    static QString prefixed(const QString &list) { return list.isEmpty() ? list : QStringLiteral(", ") + list; }

    Database &m_db;
};

// The codes the personnel tables ask of an employee's category, profession, schooling,
// nationality and professional situation.
inline const std::vector<Generator::OfficialCode> kPersonnelCodes{{"CATEGORIAS", "CATPROF", "411"},
                                                                  {"PROFISSOES", "CODPROFISS", "4110"},
                                                                  {"HABILITACOES", "SIGLA", "12"},
                                                                  {"NACIONAL", "QUAPESSOAL", "1"},
                                                                  {"SITPROFISSAO", "SIGLA", "3"}};

} // namespace zz::bench
