#pragma once

// What the benchmark programs share: an installed demo company brought to the current
// version on SQLite or, when ZZ_PG_HOST names a server, on a throw-away PostgreSQL
// database; the thread's CPU time; the peak memory of the process; and the floor a run is
// measured against (RawFloor): the same rows read and written the cheapest way each
// engine allows, on the connection's own handle.
#include "BenchCompany.h"
#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariantList>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace zz::bench {

inline QString pgOptions(const QString &dbname)
{
    QString o = QStringLiteral("host=%1;dbname=%2").arg(qEnvironmentVariable("ZZ_PG_HOST"), dbname);
    if (!qEnvironmentVariableIsEmpty("ZZ_PG_PORT"))
        o += QStringLiteral(";port=") + qEnvironmentVariable("ZZ_PG_PORT");
    o +=
        QStringLiteral(";user=")
        + (qEnvironmentVariableIsEmpty("ZZ_PG_USER") ? QStringLiteral("postgres") : qEnvironmentVariable("ZZ_PG_USER"));
    return o;
}

inline std::unique_ptr<Database> pgAdmin()
{
    AliasTarget t;
    t.alias = QStringLiteral("POSTGRES");
    t.backend = AliasTarget::Backend::Postgres;
    for (const QString &item : pgOptions(QStringLiteral("postgres")).split(QLatin1Char(';'))) {
        const int eq = item.indexOf(QLatin1Char('='));
        t.pg.insert(item.left(eq), item.mid(eq + 1));
    }
    t.schema = QStringLiteral("public");
    return Database::open(t, {});
}

// The demo company of a fresh installation, upgraded as of `date`; on PostgreSQL its
// database is dropped with the object.
class InstalledCompany
{
public:
    InstalledCompany(bool postgres, const QDate &date)
    {
        InstallOptions o;
        o.root = m_dir.path() + QStringLiteral("/Velquarisen");
        o.demo = true;
        o.computerName = QStringLiteral("BENCH");
        if (postgres) {
            m_pgName = QStringLiteral("zzb_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(20));
            pgAdmin()->exec(QStringLiteral("CREATE DATABASE %1").arg(m_pgName));
            o.postgres = pgOptions(m_pgName);
        }
        createInstallation(o);
        aliases = AliasesFile::load(AliasesFile::defaultPath(o.root));
        demoUser = o.demoUser;
        company = Database::open(aliases, kDemoCompanyAlias);
        auto general = Database::open(aliases, kGeneralAlias);
        auto standard = Database::open(aliases, kStandardAlias);
        VersionUpgrade up(*general, *standard, *company, kDemoCompany, QDateTime(date, QTime(0, 0)));
        QString v = up.testActualVersaoSta();
        up.actualizaVersaoStandard(v);
        v = up.testActualVersao();
        up.actualizaVersaoEmpresa(v);
    }
    ~InstalledCompany()
    {
        company.reset();
        if (!m_pgName.isEmpty()) {
            try {
                pgAdmin()->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
            } catch (...) {
            }
        }
    }
    InstalledCompany(const InstalledCompany &) = delete;
    InstalledCompany &operator=(const InstalledCompany &) = delete;

    QString folder() const { return m_dir.path(); }
    // The installation's root folder.
    QString root() const { return m_dir.path() + QStringLiteral("/Velquarisen"); }

    AliasesFile aliases;
    QString demoUser;
    std::unique_ptr<Database> company;

private:
    QTemporaryDir m_dir;
    QString m_pgName;
};

// CPU time of this thread: steadier than the clock on a busy machine.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// One timing: the clock and this thread's CPU time, with a phase the caller times apart
// when it reports one.
struct Timing
{
    double seconds = 0;
    double cpu = 0;
    double part = 0;
};

template <class Work>
Timing timed(Work &&work)
{
    QElapsedTimer t;
    t.start();
    const double cpu = cpuSeconds();
    work();
    return {t.nsecsElapsed() / 1e9, cpuSeconds() - cpu, 0};
}

// A routine against its floor, each timed three times, alternated, and the medians kept: one
// timing swings by a third on a busy machine. Both are warmed alike first: the caller has
// run the routine once (its cold run gives the peak and the result to check), the floor is
// run once here untimed. `run` and `floor` return their own Timing, so a floor can leave its
// set-up out.
struct Compared
{
    Timing run;
    Timing floor;
    double ratio() const { return run.seconds / floor.seconds; }
    double cpuRatio() const { return run.cpu / floor.cpu; }
};

template <class Run, class Floor>
Compared alternated(Run &&run, Floor &&floor, int times = 3)
{
    floor();
    std::vector<Timing> runs, floors;
    for (int i = 0; i < times; ++i) {
        floors.push_back(floor());
        runs.push_back(run());
    }
    const auto median = [](const std::vector<Timing> &all, double Timing::*field) {
        std::vector<double> v;
        for (const Timing &t : all)
            v.push_back(t.*field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Compared c;
    for (double Timing::*field : {&Timing::seconds, &Timing::cpu, &Timing::part}) {
        c.run.*field = median(runs, field);
        c.floor.*field = median(floors, field);
    }
    return c;
}

// Peak memory since the last reset (Linux: VmHWM, reset through clear_refs).
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
inline double peakMegabytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Every row of a query, already in memory (the floors' reads); `columns` gets the names.
inline QList<QVariantList> readAll(QSqlQuery q, QStringList *columns = nullptr)
{
    const QSqlRecord record = q.record();
    const int count = record.count();
    if (columns)
        for (int i = 0; i < count; ++i)
            *columns << record.fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

// With ZZ_BENCH_DUMP set, the rows of a query (give it an ORDER BY) written to
// "<ZZ_BENCH_DUMP>-<name>.txt", a line a row, so that the outputs of two builds of a run
// compare byte for byte.
inline void dumpRows(Database &db, const QString &name, const QString &sql, const QVariantList &values = {})
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    QFile out(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + name + QStringLiteral(".txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QVariantList &row : readAll(db.query(sql, values))) {
        QStringList texts;
        for (const QVariant &v : row)
            texts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out.write(texts.join(QLatin1Char('|')).toUtf8() + '\n');
    }
}

// With ZZ_BENCH_DUMP set, every table of a generated company (its own and the standard
// tables) written to "<ZZ_BENCH_DUMP>-<name>.txt": a table's name, then its rows sorted, so
// that a change to a generator shows in a byte-for-byte compare.
inline void dumpGenerated(Database &db, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    QFile out(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + name + QStringLiteral(".txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList tables;
    if (db.dialect().isSQLite()) {
        for (const QString &schema : {QStringLiteral("main"), kStandardAlias})
            for (const QVariantList &row :
                 readAll(db.query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' ORDER BY name")
                                      .arg(schema))))
                tables << (schema == QStringLiteral("main") ? QString() : schema + QLatin1Char('.'))
                              + row.value(0).toString();
    } else {
        for (const QVariantList &row : readAll(db.query(
                 QStringLiteral(
                     "SELECT table_schema, table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE' "
                     "AND (table_schema = current_schema() OR upper(table_schema) = ?) ORDER BY 1, 2"),
                 {kStandardAlias})))
            tables << (row.value(0).toString().compare(kStandardAlias, Qt::CaseInsensitive) == 0
                           ? kStandardAlias + QLatin1Char('.')
                           : QString())
                          + row.value(1).toString().toUpper();
    }
    tables.sort();
    for (const QString &table : tables) {
        QStringList lines;
        for (const QVariantList &row : readAll(db.query(QStringLiteral("SELECT * FROM %1").arg(table)))) {
            QStringList texts;
            for (const QVariant &v : row)
                texts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines << texts.join(QLatin1Char('|'));
        }
        lines.sort();
        out.write("table " + table.toUtf8() + ' ' + QByteArray::number(lines.size()) + '\n');
        for (const QString &line : lines)
            out.write(line.toUtf8() + '\n');
    }
}

// With ZZ_BENCH_DUMP set, every item of a laid-out report written to
// "<ZZ_BENCH_DUMP>-<name>.txt": each page's size and number, then its texts (place, style,
// text), lines, boxes and pictures, so that two builds' pages compare byte for byte.
inline void dumpPages(const report::PageModel &model, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    QFile out(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + name + QStringLiteral(".txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const auto mm = [](double v) { return QByteArray::number(v, 'f', 3); };
    const auto rect = [&](const QRectF &r) {
        return mm(r.x()) + ',' + mm(r.y()) + ',' + mm(r.width()) + ',' + mm(r.height());
    };
    out.write("title " + model.title.toUtf8() + '\n');
    for (const report::Page &p : model.pages) {
        out.write("page " + QByteArray::number(p.number) + '/' + QByteArray::number(p.runPages) + ' '
                  + mm(p.size.width()) + 'x' + mm(p.size.height()) + '\n');
        for (const report::TextItem &t : p.texts) {
            const report::Font &f = t.style().font;
            out.write("T " + rect(t.rect()) + ' ' + f.family.toUtf8() + ' ' + mm(f.size) + ' '
                      + QByteArray::number(f.bold) + QByteArray::number(f.italic) + QByteArray::number(f.underline)
                      + ' ' + t.style().colour.name(QColor::HexArgb).toUtf8() + ' '
                      + QByteArray::number(static_cast<int>(t.style().align)) + QByteArray::number(t.style().wrap) + ' '
                      + t.text.toUtf8() + '\n');
        }
        for (const report::LineItem &l : p.lines)
            out.write("L " + mm(l.line.x1()) + ',' + mm(l.line.y1()) + ',' + mm(l.line.x2()) + ',' + mm(l.line.y2())
                      + ' ' + mm(l.width) + ' ' + l.colour.name(QColor::HexArgb).toUtf8() + '\n');
        for (const report::RectItem &r : p.rects)
            out.write("R " + rect(r.rect) + ' ' + mm(r.width) + ' ' + r.colour.name(QColor::HexArgb).toUtf8() + ' '
                      + (r.fill.isValid() ? r.fill.name(QColor::HexArgb).toUtf8() : QByteArray("-")) + '\n');
        for (const report::ImageItem &i : p.images)
            out.write("I " + rect(i.rect) + ' ' + QByteArray::number(i.image.width()) + 'x'
                      + QByteArray::number(i.image.height()) + '\n');
    }
}

// With ZZ_BENCH_DUMP set, a copy of a file a run wrote, as "<ZZ_BENCH_DUMP>-<name>.txt".
inline void dumpFile(const QString &name, const QString &path)
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    const QString target = qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + name + QStringLiteral(".txt");
    QFile::remove(target);
    QFile::copy(path, target);
}

// ---- The honest floor -------------------------------------------------------------------

// A value as the engine's interface takes it, converted before the clock starts.
struct Cell
{
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArray text;
};
using Table = std::vector<std::vector<Cell>>;

inline Cell cell(const QVariant &v)
{
    Cell c;
    if (v.isNull()) {
        c.kind = Cell::Null;
    } else if (v.typeId() == QMetaType::Double) {
        c.kind = Cell::Real;
        c.d = v.toDouble();
    } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool) {
        c.kind = Cell::Int;
        c.i = v.toLongLong();
    } else if (v.typeId() == QMetaType::QDateTime) {
        c.kind = Cell::Text;
        c.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    } else if (v.typeId() == QMetaType::QDate) {
        c.kind = Cell::Text;
        c.text = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    } else {
        c.kind = Cell::Text;
        c.text = v.toString().toUtf8();
    }
    return c;
}

inline Table cells(const QList<QVariantList> &rows)
{
    Table out;
    out.reserve(static_cast<std::size_t>(rows.size()));
    for (const QVariantList &row : rows) {
        std::vector<Cell> r;
        r.reserve(static_cast<std::size_t>(row.size()));
        for (const QVariant &v : row)
            r.push_back(cell(v));
        out.push_back(std::move(r));
    }
    return out;
}

// The rows a query gives, as cells (what a run wrote, taken before its floor is timed).
inline Table capture(Database &db, const QString &sql, const QVariantList &values = {}, QStringList *columns = nullptr)
{
    return cells(readAll(db.query(sql, values), columns));
}

// Two captures alike, value for value (a run's rows against what its floor writes).
inline bool operator==(const Cell &a, const Cell &b)
{
    return a.kind == b.kind && a.i == b.i && a.d == b.d && a.text == b.text;
}

// The work of a run done the cheapest way the engine allows, on the connection's handle:
// on SQLite statements prepared with sqlite3_prepare_v2 and stepped, in one transaction; on
// PostgreSQL one PQexecParams per read and COPY ... FROM STDIN per written table. Every value
// of every row read is touched (its type, its number or its bytes).
class RawFloor
{
public:
    explicit RawFloor(Database &db) : m_db(db), m_lite(sqliteHandle(db)), m_pg(pgHandle(db)) {}

    void begin() { m_db.begin(); }
    void commit() { m_db.commit(); }

    // Every row of a query (placeholders "?"); the rows read.
    qint64 read(const QString &sql, const QVariantList &values = {})
    {
        qint64 rows = 0;
        if (m_lite) {
            sqlite3_stmt *st = prepareLite(sql, values);
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                ++rows;
                for (int i = 0; i < columns; ++i) {
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        m_touched += sqlite3_column_int64(st, i);
                        break;
                    case SQLITE_FLOAT:
                        m_touched += static_cast<qint64>(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_NULL:
                        ++m_touched;
                        break;
                    default: {
                        const auto *t = sqlite3_column_text(st, i);
                        m_touched += sqlite3_column_bytes(st, i) + (t ? t[0] : 0);
                    }
                    }
                }
            }
            sqlite3_finalize(st);
        } else {
            PGresult *res = execPg(sql, values);
            const int columns = PQnfields(res);
            rows = PQntuples(res);
            for (int r = 0; r < rows; ++r)
                for (int i = 0; i < columns; ++i)
                    m_touched += PQgetisnull(res, r, i) ? 1 : PQgetlength(res, r, i) + PQgetvalue(res, r, i)[0];
            PQclear(res);
        }
        return rows;
    }

    // Every row of a query as cells, for a floor that writes what it reads: numbers as the
    // engine types them, anything else (dates too) as the engine's text.
    Table rows(const QString &sql, const QVariantList &values = {})
    {
        Table out;
        if (m_lite) {
            sqlite3_stmt *st = prepareLite(sql, values);
            const int columns = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<Cell> &row = out.emplace_back(static_cast<std::size_t>(columns));
                for (int i = 0; i < columns; ++i) {
                    Cell &c = row[static_cast<std::size_t>(i)];
                    switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        c.kind = Cell::Int;
                        c.i = sqlite3_column_int64(st, i);
                        break;
                    case SQLITE_FLOAT:
                        c.kind = Cell::Real;
                        c.d = sqlite3_column_double(st, i);
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        c.kind = Cell::Text;
                        c.text = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                            sqlite3_column_bytes(st, i));
                    }
                }
            }
            sqlite3_finalize(st);
            return out;
        }
        PGresult *res = execPg(sql, values);
        const int columns = PQnfields(res);
        const int count = PQntuples(res);
        out.reserve(static_cast<std::size_t>(count));
        for (int r = 0; r < count; ++r) {
            std::vector<Cell> &row = out.emplace_back(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i) {
                if (PQgetisnull(res, r, i))
                    continue;
                Cell &c = row[static_cast<std::size_t>(i)];
                const char *v = PQgetvalue(res, r, i);
                const int length = PQgetlength(res, r, i);
                switch (PQftype(res, i)) {
                case 20:
                case 21:
                case 23: // int8, int2, int4
                    c.kind = Cell::Int;
                    std::from_chars(v, v + length, c.i);
                    break;
                case 700:
                case 701:
                case 1700: // float4, float8, numeric
                    c.kind = Cell::Real;
                    std::from_chars(v, v + length, c.d);
                    break;
                default:
                    c.kind = Cell::Text;
                    c.text = QByteArray(v, length);
                }
            }
        }
        PQclear(res);
        return out;
    }

    // Rows inserted into the columns of a table: one prepared INSERT, or one COPY.
    void insert(const QString &table, const QStringList &columns, const Table &rows)
    {
        if (m_lite) {
            QStringList marks(columns.size(), QStringLiteral("?"));
            sqlite3_stmt *st =
                prepareLite(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                            {});
            stepEachRow(st, rows);
        } else {
            PgCopy c(m_pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", "))));
            for (const std::vector<Cell> &row : rows) {
                for (const Cell &v : row) {
                    switch (v.kind) {
                    case Cell::Null:
                        c.addNull();
                        break;
                    case Cell::Int:
                        c.add(static_cast<int>(v.i));
                        break;
                    case Cell::Real:
                        c.add(v.d);
                        break;
                    case Cell::Text:
                        c.addUtf8(v.text);
                        break;
                    }
                }
                c.endRow();
            }
            c.finish();
        }
    }

    // Rows updated by key: `columns` are the values set, then the key's columns. SQLite: one
    // prepared UPDATE; PostgreSQL: a COPY into a temporary table and one UPDATE ... FROM.
    // `types` are the PostgreSQL types of all those columns, in that order.
    void update(const QString &table, const QStringList &columns, const QStringList &key, const QStringList &types,
                const Table &rows)
    {
        QStringList set, where;
        for (const QString &c : columns)
            set << (m_lite ? QStringLiteral("%1 = ?").arg(c) : QStringLiteral("%1 = f.%1").arg(c));
        for (const QString &c : key)
            where << (m_lite ? QStringLiteral("%1 = ?").arg(c) : QStringLiteral("%2.%1 = f.%1").arg(c, table));
        if (m_lite) {
            sqlite3_stmt *st =
                prepareLite(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                            {});
            stepEachRow(st, rows);
            return;
        }
        const QStringList all = columns + key;
        QStringList typed;
        for (int i = 0; i < all.size(); ++i)
            typed << all.at(i) + QLatin1Char(' ') + types.value(i);
        // A second update in the same transaction finds the first one's table still there.
        exec(QStringLiteral("DROP TABLE IF EXISTS FLOOR_UPDATE"));
        exec(
            QStringLiteral("CREATE TEMP TABLE FLOOR_UPDATE (%1) ON COMMIT DROP").arg(typed.join(QStringLiteral(", "))));
        insert(QStringLiteral("FLOOR_UPDATE"), all, rows);
        exec(QStringLiteral("UPDATE %1 SET %2 FROM FLOOR_UPDATE f WHERE %3")
                 .arg(table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
    }

    // One statement (a set-based update or delete); the rows it changed.
    qint64 exec(const QString &sql, const QVariantList &values = {})
    {
        if (m_lite) {
            sqlite3_stmt *st = prepareLite(sql, values);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "raw floor: %s\n", sqlite3_errmsg(m_lite));
            sqlite3_finalize(st);
            return sqlite3_changes64(m_lite);
        }
        PGresult *res = execPg(sql, values);
        const qint64 n = QByteArray(PQcmdTuples(res)).toLongLong();
        PQclear(res);
        return n;
    }

    // What the reads touched, so that no compiler drops them.
    qint64 touched() const { return m_touched; }

private:
    // A prepared statement run once per row, the row's cells bound in order; then freed.
    void stepEachRow(sqlite3_stmt *st, const Table &rows)
    {
        for (const std::vector<Cell> &row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                bindLite(st, static_cast<int>(i) + 1, row[i]);
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "raw floor: %s\n", sqlite3_errmsg(m_lite));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }

    void bindLite(sqlite3_stmt *st, int at, const Cell &c)
    {
        switch (c.kind) {
        case Cell::Null:
            sqlite3_bind_null(st, at);
            break;
        case Cell::Int:
            sqlite3_bind_int64(st, at, c.i);
            break;
        case Cell::Real:
            sqlite3_bind_double(st, at, c.d);
            break;
        case Cell::Text:
            sqlite3_bind_text(st, at, c.text.constData(), static_cast<int>(c.text.size()), SQLITE_STATIC);
            break;
        }
    }

    sqlite3_stmt *prepareLite(const QString &sql, const QVariantList &values)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_lite, text.constData(), static_cast<int>(text.size()), &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "raw floor: %s\n", sqlite3_errmsg(m_lite));
        m_bound.clear();
        m_bound.reserve(static_cast<std::size_t>(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            m_bound.push_back(cell(m_db.dialect().toDb(values.at(i))));
            bindLite(st, i + 1, m_bound.back());
        }
        return st;
    }

    PGresult *execPg(const QString &sql, const QVariantList &values)
    {
        // "?" become $n (no placeholder sits inside quoted text in a floor's statement).
        QByteArray text;
        int n = 0;
        for (const char ch : sql.toUtf8()) {
            if (ch == '?')
                text += '$' + QByteArray::number(++n);
            else
                text += ch;
        }
        std::vector<QByteArray> params;
        std::vector<const char *> pointers;
        for (const QVariant &v : values) {
            const Cell c = cell(v);
            params.push_back(c.kind == Cell::Int    ? QByteArray::number(c.i)
                             : c.kind == Cell::Real ? exactNumber(c.d)
                                                    : c.text);
        }
        for (int i = 0; i < values.size(); ++i)
            pointers.push_back(values.at(i).isNull() ? nullptr : params[static_cast<std::size_t>(i)].constData());
        PGresult *res = PQexecParams(m_pg, text.constData(), static_cast<int>(pointers.size()), nullptr,
                                     pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            std::fprintf(stderr, "raw floor: %s\n", PQerrorMessage(m_pg));
        return res;
    }

    Database &m_db;
    sqlite3 *m_lite;
    pg_conn *m_pg;
    std::vector<Cell> m_bound; // texts bound on SQLite live until the statement ends
    qint64 m_touched = 0;
};

// A run against its raw floor, as every benchmark reports it: the wall and CPU (this thread;
// the server's own CPU on PostgreSQL is not counted) of both, their ratios and the run's peak.
// `prefix` tells apart the operations of one benchmark.
inline void reportFloor(benchmark::State &state, const Timing &run, const Timing &floor, double peak,
                        const std::string &prefix = {})
{
    state.counters[prefix + "run_s"] = run.seconds;
    state.counters[prefix + "run_cpu_s"] = run.cpu;
    state.counters[prefix + "raw_floor_s"] = floor.seconds;
    state.counters[prefix + "raw_floor_cpu_s"] = floor.cpu;
    state.counters[prefix + "raw_ratio"] = run.seconds / floor.seconds;
    state.counters[prefix + "cpu_ratio"] = floor.cpu > 0 ? run.cpu / floor.cpu : 0;
    if (peak > 0)
        state.counters[prefix + "peak_MB"] = peak;
}

// main() of a benchmark program without windows: messages go to a recorder.
inline int runBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace zz::bench
