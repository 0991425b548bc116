#pragma once

// The generated company of the benchmarks: one generator that every benchmark asks for the
// rows it needs (transactions and other table rows replaced, establishments, employees and
// what each employee has: payslips, movements, fixed items), so that no benchmark repeats
// the writing of rows. Each benchmark keeps its own values (they are what its floor and its
// dumps were measured on); what they share lives here once.
#include "data/Database.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <functional>
#include <optional>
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

// A "?" for each of the columns of a list.
inline QString placeholders(const QString &columns)
{
    const qsizetype count = columns.count(QLatin1Char(',')) + 1;
    return QStringList(count, QStringLiteral("?")).join(QStringLiteral(", "));
}

// One table's rows through one prepared INSERT, a row a call (values bound in order, dates
// converted for the backend); a refused row throws.
class Rows
{
public:
    // `values` is the VALUES list (literals and "?"); empty: a "?" per column.
    Rows(Database &db, const QString &table, const QString &columns, const QString &values = {}) : m_db(db)
    {
        m_q = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(table, columns, values.isEmpty() ? placeholders(columns) : values));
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

    // A column of a company's table as the database declares it: its kind (i: integer,
    // d: real, t: date or time, s: text) and, for text, its declared length (-1: none).
    struct Column
    {
        QString name;
        char kind;
        int length;
    };
    std::vector<Column> columns(const QString &table)
    {
        std::vector<Column> out;
        if (!m_db.dialect().isSQLite()) {
            const QSqlRecord rec = m_db.query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).record();
            for (int i = 0; i < rec.count(); ++i) {
                const QSqlField f = rec.field(i);
                char k = 's';
                switch (f.metaType().id()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Short:
                    k = 'i';
                    break;
                case QMetaType::Double:
                    k = 'd';
                    break;
                case QMetaType::QDate:
                case QMetaType::QDateTime:
                    k = 't';
                    break;
                default:
                    break;
                }
                out.push_back({f.name().toUpper(), k, f.length()});
            }
            return out;
        }
        QSqlQuery q = m_db.query(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        static const QRegularExpression len(QStringLiteral("\\((\\d+)\\)"));
        while (q.next()) {
            const QString type = q.value(2).toString().toLower();
            const QRegularExpressionMatch m = len.match(type);
            char k = 's';
            if (type.contains(QLatin1String("int")))
                k = 'i';
            else if (type.contains(QLatin1String("float")) || type.contains(QLatin1String("double"))
                     || type.contains(QLatin1String("real")) || type.contains(QLatin1String("numeric")))
                k = 'd';
            else if (type.contains(QLatin1String("date")) || type.contains(QLatin1String("time")))
                k = 't';
            out.push_back({q.value(1).toString().toUpper(), k, m.hasMatch() ? m.captured(1).toInt() : -1});
        }
        return out;
    }

    // The employees 1..count, in order: each one's FUNC row (ESTABEL, CODIGO, NOME, then
    // `columns` with `values`, their "?" taken from `row(e)`; no `values`: a "?" a column),
    // then `more(e)` writes what else that employee has, so that an employee's rows are
    // written together. Names longer than `nameLength` (when set) are cut to it, as the
    // column holds them; `inRegister` false writes no FUNC rows, only what `more` writes
    // (a run that reads the employees' other rows alone).
    struct Employees
    {
        int count = 0;
        std::function<int(int)> establishment = [](int) { return 1; };
        QString name = QStringLiteral("Funcionário Gerado %1");
        int nameLength = 0;
        QString columns{};
        QString values{};
        std::function<QVariantList(int)> row = [](int) { return QVariantList{}; };
        bool inRegister = true;
    };
    void employees(const Employees &e, const std::function<void(int)> &more = {})
    {
        std::optional<Rows> func;
        if (e.inRegister) {
            const QString values = e.values.isEmpty() && !e.columns.isEmpty() ? placeholders(e.columns) : e.values;
            func.emplace(m_db, QStringLiteral("FUNC"), QStringLiteral("ESTABEL, CODIGO, NOME") + prefixed(e.columns),
                         QStringLiteral("?, ?, ?") + prefixed(values));
        }
        for (int n = 1; n <= e.count; ++n) {
            if (func) {
                const QString name = generatedName(n, e.name);
                func->add(QVariantList{e.establishment(n), n, e.nameLength > 0 ? name.left(e.nameLength) : name}
                          + e.row(n));
            }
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
