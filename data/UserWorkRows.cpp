#include "data/UserWorkRows.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/OperationLock.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <limits>
#include <optional>

namespace zz {

namespace {

// Values the engines' own bulk paths take as they are: null, whole numbers, doubles and
// texts. Anything else (dates, booleans) goes through the driver's binding.
bool plain(const QVariant &v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// A whole number that fits an int; a wider one is written as its digits, which both
// engines store as the number.
std::optional<int> asInt(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toInt();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        if (v.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<int>::max()))
            return v.toInt();
        return std::nullopt;
    case QMetaType::LongLong: {
        const qlonglong n = v.toLongLong();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Straight to the engine: one statement prepared on the SQLite handle, COPY on PostgreSQL.
void writeNative(sqlite3 *lite, pg_conn *pg, const QString &table, const QStringList &names, const QString &user,
                 const std::vector<QVariantList> &rows)
{
    if (lite) {
        SqliteStatement insert(lite, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, names.join(QLatin1Char(',')),
                                              QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        insert.bind(1, user);
        // Texts are bound in place: they must live until the row is written.
        std::vector<QString> texts;
        for (const QVariantList &row : rows) {
            texts.clear();
            texts.reserve(static_cast<std::size_t>(row.size()));
            for (int i = 0; i < row.size(); ++i) {
                const QVariant &v = row.at(i);
                if (v.isNull())
                    insert.bindNull(i + 2);
                else if (const std::optional<int> n = asInt(v))
                    insert.bind(i + 2, *n);
                else if (v.typeId() == QMetaType::Double)
                    insert.bind(i + 2, v.toDouble());
                else
                    insert.bind(i + 2, texts.emplace_back(v.toString()));
            }
            insert.exec();
        }
        return;
    }
    PgCopy copy(pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QLatin1Char(','))));
    for (const QVariantList &row : rows) {
        copy.add(user);
        for (const QVariant &v : row) {
            if (v.isNull())
                copy.addNull();
            else if (const std::optional<int> n = asInt(v))
                copy.add(*n);
            else if (v.typeId() == QMetaType::Double)
                copy.add(v.toDouble());
            else
                copy.add(v.toString());
        }
        copy.endRow();
    }
    copy.finish();
}

// The typed rows straight to the engine, as writeNative writes the same values in QVariants.
void writeNativeValues(sqlite3 *lite, pg_conn *pg, const QString &table, const QStringList &names, const QString &user,
                       const std::vector<WorkValue> &values, qsizetype columns)
{
    if (lite) {
        SqliteStatement insert(lite, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, names.join(QLatin1Char(',')),
                                              QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))));
        insert.bind(1, user);
        // Texts are bound in place from the caller's values, which outlive each row.
        for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(columns)) {
            for (qsizetype c = 0; c < columns; ++c) {
                const WorkValue &v = values[at + static_cast<std::size_t>(c)];
                const int param = static_cast<int>(c) + 2;
                switch (v.kind) {
                case WorkValue::Null:
                    insert.bindNull(param);
                    break;
                case WorkValue::Int:
                    insert.bind(param, v.i);
                    break;
                case WorkValue::Real:
                    insert.bind(param, v.d);
                    break;
                case WorkValue::Text:
                    insert.bind(param, v.text);
                    break;
                }
            }
            insert.exec();
        }
        return;
    }
    PgCopy copy(pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, names.join(QLatin1Char(','))));
    for (std::size_t at = 0; at < values.size(); at += static_cast<std::size_t>(columns)) {
        copy.add(user);
        for (qsizetype c = 0; c < columns; ++c) {
            const WorkValue &v = values[at + static_cast<std::size_t>(c)];
            switch (v.kind) {
            case WorkValue::Null:
                copy.addNull();
                break;
            case WorkValue::Int:
                copy.add(v.i);
                break;
            case WorkValue::Real:
                copy.add(v.d);
                break;
            case WorkValue::Text:
                copy.add(v.text);
                break;
            }
        }
        copy.endRow();
    }
    copy.finish();
}

QVariant variantOf(const WorkValue &v)
{
    switch (v.kind) {
    case WorkValue::Int:
        return v.i;
    case WorkValue::Real:
        return v.d;
    case WorkValue::Text:
        return v.text;
    case WorkValue::Null:
        break;
    }
    return QVariant();
}

// Through the driver; PostgreSQL gets many rows a statement, to spare tens of thousands of
// round trips (SQLite runs in the process: one a row).
void writeBound(Database &db, const QString &table, const QStringList &names, const QString &user,
                const std::vector<QVariantList> &rows)
{
    const qsizetype perStatement =
        db.dialect().isPostgres() ? std::max<qsizetype>(1, std::min<qsizetype>(500, 30000 / names.size())) : 1;
    const QString one =
        QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
    auto statement = [&](qsizetype count) {
        return db.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                .arg(table, names.join(QLatin1Char(',')), QStringList(count, one).join(QLatin1Char(','))));
    };
    std::optional<QSqlQuery> full;
    if (static_cast<qsizetype>(rows.size()) >= perStatement)
        full = statement(perStatement);
    QVariantList values;
    values.reserve(names.size() * perStatement);
    qsizetype inBatch = 0;
    for (const QVariantList &row : rows) {
        values << user;
        values << row;
        if (++inBatch == perStatement) {
            db.run(*full, values);
            values.clear();
            inBatch = 0;
        }
    }
    if (inBatch > 0) {
        QSqlQuery rest = statement(inBatch);
        db.run(rest, values);
    }
}

} // namespace

void replaceUserRows(Database &db, const QString &user, const std::vector<WorkRows> &tables)
{
    std::optional<Transaction> own;
    if (!db.inTransaction())
        own.emplace(db);
    lockUserRows(db, user);
    for (const WorkRows &t : tables) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(Database::checkedIdentifier(t.table)), {user});
        insertUserRows(db, user, t);
    }
    if (own)
        own->commit();
}

void lockUserRows(Database &db, const QString &user)
{
    if (!db.dialect().isPostgres() || !db.inTransaction())
        return;
    // A run that is only writing lets go within moments; one left standing (a program stopped, a
    // session left open) would hold it for good, and some runs wait on the window's thread.
    const QDeadlineTimer deadline(kUserRowsWait);
    while (!db.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext(current_schema() || ':UTIL:' || ?))"),
                      {user})
                .toBool()) {
        if (deadline.hasExpired())
            throw Error(kOperationElsewhere);
        QThread::msleep(50);
    }
}

void insertUserRows(Database &db, const QString &user, const WorkRows &t)
{
    if (t.rows.empty() && t.values.empty())
        return;
    sqlite3 *lite = sqliteHandle(db);
    pg_conn *pg = lite ? nullptr : pgHandle(db);
    const QString table = Database::checkedIdentifier(t.table);
    QStringList names{QStringLiteral("UTIL")};
    for (const QString &c : t.columns)
        names << Database::checkedIdentifier(c);
    bool native = lite || pg;
    for (const QVariantList &row : t.rows) {
        if (row.size() != t.columns.size())
            throw Error(QStringLiteral("Linha de %1 com %2 valores em vez de %3")
                            .arg(table)
                            .arg(row.size())
                            .arg(t.columns.size()));
        native = native && std::all_of(row.begin(), row.end(), plain);
    }
    const qsizetype columns = t.columns.size();
    if (!t.values.empty() && (columns == 0 || t.values.size() % static_cast<std::size_t>(columns) != 0))
        throw Error(
            QStringLiteral("Linhas de %1 com %2 valores para %3 colunas").arg(table).arg(t.values.size()).arg(columns));
    if (!t.rows.empty()) {
        if (native)
            writeNative(lite, pg, table, names, user, t.rows);
        else
            writeBound(db, table, names, user, t.rows);
    }
    if (t.values.empty())
        return;
    if (lite || pg) {
        writeNativeValues(lite, pg, table, names, user, t.values, columns);
        return;
    }
    std::vector<QVariantList> rows;
    for (std::size_t at = 0; at < t.values.size(); at += static_cast<std::size_t>(columns)) {
        QVariantList &row = rows.emplace_back();
        for (qsizetype c = 0; c < columns; ++c)
            row << variantOf(t.values[at + static_cast<std::size_t>(c)]);
    }
    writeBound(db, table, names, user, rows);
}

namespace {

// Once a connection has found a table holding each user's rows, it stays so (nothing takes the
// key away), so each connection checks a table once: the catalogue look-ups cost more than the
// rest of a small run on PostgreSQL. Connection names are not reused within a process. A table
// just made is not noted: the caller's transaction may still undo it.
QMutex checkedLock;
QSet<QString> checkedTables;

QString checkedName(Database &db, const QString &what)
{
    return db.connectionName() + QLatin1Char('/') + what.toUpper();
}

bool wasChecked(const QString &name)
{
    const QMutexLocker locker(&checkedLock);
    return checkedTables.contains(name);
}

void noteChecked(const QString &name)
{
    const QMutexLocker locker(&checkedLock);
    checkedTables.insert(name);
}

// UTIL is there and, where the definition keys the table by it, in its key: a table keyed
// without it lets a second user's rows collide with the first's.
bool holdsUsers(Database &db, const QString &table, const TableDef &def)
{
    const SqlDialect &d = db.dialect();
    const QString user = QStringLiteral("UTIL");
    if (def.key.contains(user, Qt::CaseInsensitive))
        return d.primaryKeyColumns(db, table).contains(user);
    return d.columnExists(db, table, user);
}

// A whole-number column that the definition makes int and the server still holds as
// smallint (a database made before it was widened) is widened in place, its rows kept.
// SQLite keeps any whole number in any integer column.
void widenColumns(Database &db, const QString &table, const TableDef &def)
{
    const SqlDialect &d = db.dialect();
    if (d.isSQLite())
        return;
    QSqlQuery q = db.query(QStringLiteral("SELECT upper(column_name) FROM information_schema.columns "
                                          "WHERE table_schema = ? AND upper(table_name) = upper(?) "
                                          "AND data_type = 'smallint'"),
                           {db.schema(), table});
    QStringList narrow;
    while (q.next())
        narrow << q.value(0).toString();
    for (const ColumnDef &c : def.columns)
        if (c.type.compare(QLatin1String("int"), Qt::CaseInsensitive) == 0 && narrow.contains(c.name.toUpper()))
            db.exec(d.alterColumnType(table, c.name, c.type));
}

} // namespace

void ensureUserTables(Database &db, const QStringList &tables)
{
    std::optional<Transaction> own;
    for (const QString &table : tables) {
        const QString t = Database::checkedIdentifier(table);
        const QString name = checkedName(db, t);
        if (wasChecked(name))
            continue;
        const TableDef *def = findFullTable(t, DbKind::Company);
        if (!def)
            throw Error(QStringLiteral("Tabela %1 sem definição").arg(t));
        if (holdsUsers(db, t, *def)) {
            widenColumns(db, t, *def);
            noteChecked(name);
            continue;
        }
        if (!own && !db.inTransaction())
            own.emplace(db);
        if (db.dialect().tableExists(db, t))
            db.exec(QStringLiteral("DROP TABLE %1").arg(t));
        createTable(db, *def);
    }
    if (own)
        own->commit();
}

void ensureUserKey(Database &db, const QString &table, const QStringList &keyColumns)
{
    const QString t = Database::checkedIdentifier(table);
    const QString index = QStringLiteral("IX_%1_UTIL").arg(t);
    const QString name = checkedName(db, index);
    if (wasChecked(name))
        return;
    ensureUserTables(db, {t});
    if (db.dialect().indexExists(db, index)) {
        noteChecked(name);
        return;
    }
    QStringList cols{QStringLiteral("UTIL")};
    for (const QString &c : keyColumns)
        cols << Database::checkedIdentifier(c);
    db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index, t, cols.join(QStringLiteral(", "))));
}

} // namespace zz
