#include "data/Database.h"

#include "data/ReadSnapshot.h"
#include "platform/HeldFiles.h"
#include "platform/Log.h"

#include <QAtomicInteger>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <sys/stat.h>

namespace zz {

namespace {
QString notADatabase(const AliasTarget &t)
{
    return QStringLiteral("O ficheiro %2 do alias %1 não é uma base de dados (está vazio ou danificado).")
        .arg(t.alias, t.sqliteFile);
}

QString nextConnectionName(const QString &alias)
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("zz_%1_%2").arg(alias).arg(counter.fetchAndAddRelaxed(1));
}

// The file must be there before SQLite opens it (SQLite would make a new, empty one). Only
// stat: a descriptor of a database file opened and closed beside SQLite's own drops every
// POSIX lock the process holds on that file, SQLite's included, and another program would then
// take itself for the last one and checkpoint and delete the -wal and -shm under us. A file of
// no bytes opens as a new, empty database and would fail later with a misleading error.
void checkSqliteFileExists(const AliasTarget &t, bool emptyAllowed)
{
    struct stat st
    {};
    if (::stat(QFile::encodeName(t.sqliteFile).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("Base de dados inexistente para o alias %1: %2").arg(t.alias, t.sqliteFile));
    if (st.st_size == 0 && !emptyAllowed)
        throw Error(notADatabase(t));
}

bool isNotADatabase(const QSqlError &e)
{
    // SQLITE_NOTADB
    return e.nativeErrorCode() == QLatin1String("26")
           || e.databaseText().contains(QLatin1String("not a database"), Qt::CaseInsensitive);
}

SqlDialect::Backend backendOf(const AliasTarget &t)
{
    return t.backend == AliasTarget::Backend::SQLite ? SqlDialect::Backend::SQLite : SqlDialect::Backend::Postgres;
}
} // namespace

Database::Database(const QString &alias, SqlDialect::Backend backend)
    : m_alias(alias)
    , m_name(nextConnectionName(alias))
    , m_dialect(backend)
{
}

Database::~Database()
{
    if (m_db.isValid()) {
        if (m_inTransaction)
            m_db.rollback();
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString Database::checkedIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!re.match(name).hasMatch())
        throw Error(QStringLiteral("Nome inválido de base de dados ou esquema: %1").arg(name));
    return name;
}

std::unique_ptr<Database> Database::open(const AliasesFile &aliases, const QString &alias, const QString &user,
                                         const QString &password)
{
    const AliasTarget target = aliases.target(alias);
    QList<AliasTarget> attach;
    for (const QString &shared : {kGeneralAlias, kStandardAlias}) {
        if (shared != target.alias && aliases.contains(shared))
            attach << aliases.target(shared);
    }
    // The clock's database is optional: a missing or unreadable file leaves it out, and
    // the run that needs it says so.
    if (target.alias != kGeneralAlias && target.alias != kStandardAlias && target.alias != kClockAlias
        && aliases.contains(kClockAlias)) {
        const AliasTarget clock = aliases.target(kClockAlias);
        if (clock.backend == AliasTarget::Backend::SQLite)
            attach << clock;
    }
    return open(target, attach, user, password);
}

std::unique_ptr<Database> Database::open(const AliasTarget &target, const QList<AliasTarget> &attach,
                                         const QString &user, const QString &password, FileState state)
{
    std::unique_ptr<Database> d(new Database(target.alias, backendOf(target)));
    if (target.backend == AliasTarget::Backend::SQLite) {
        checkSqliteFileExists(target, state == NewFile);
        d->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->m_name);
        d->m_db.setDatabaseName(target.sqliteFile);
        d->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        d->m_schema = QStringLiteral("main");
        if (!d->m_db.open())
            d->fail(d->m_db.lastError(), QString(), QStringLiteral("Não foi possível abrir a base de dados"));
        // The header is read by SQLite itself, with the schema.
        d->checkSqliteSchema(target, QStringLiteral("main"));
        // The SQLite that opened it is the one the process's guard stands over, or nothing runs.
        requireGuardedDatabase(target.sqliteFile);
        d->exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        // The default 2 MB page cache is smaller than one month's receipt lines or a map's work
        // rows: a run that rewrites tens of thousands of rows would spill and read pages again.
        d->exec(QStringLiteral("PRAGMA cache_size = -32768"));
        for (const AliasTarget &a : attach) {
            if (a.backend != AliasTarget::Backend::SQLite)
                continue;
            // The clock's database is optional: a missing or foreign file leaves it out, and
            // the run that needs it says so. Another program's database keeps its own
            // journal: nothing here writes to it.
            if (a.alias == kClockAlias) {
                try {
                    d->attachSqlite(a);
                } catch (const Error &) {
                }
                continue;
            }
            d->attachSqlite(a);
            d->exec(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(a.alias));
        }
        return d;
    }

    d->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), d->m_name);
    const auto opt = [&](const char *k) { return target.pg.value(QString::fromLatin1(k)); };
    d->m_db.setHostName(opt("host"));
    if (!opt("port").isEmpty())
        d->m_db.setPort(opt("port").toInt());
    d->m_db.setDatabaseName(opt("dbname"));
    d->m_db.setUserName(user.isEmpty() ? opt("user") : user);
    d->m_db.setPassword(password);
    d->m_schema = checkedIdentifier(target.schema.isEmpty() ? target.alias.toLower() : target.schema);
    if (!d->m_db.open())
        d->fail(d->m_db.lastError(), QString(), QStringLiteral("Não foi possível ligar à base de dados"));
    d->exec(QStringLiteral("SET search_path TO %1").arg(d->m_schema));
    d->exec(QStringLiteral("SET client_min_messages TO warning"));
    return d;
}

void Database::checkSqliteSchema(const AliasTarget &t, const QString &schema)
{
    QSqlQuery q(m_db);
    const QString statement = QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema);
    if (q.exec(statement))
        return;
    if (isNotADatabase(q.lastError())) {
        qCWarning(lcData).noquote()
            << QStringLiteral("database %1: %2 is not a database: %3").arg(t.alias, t.sqliteFile, q.lastError().text());
        throw Error(notADatabase(t));
    }
    fail(q.lastError(), statement, QStringLiteral("Não foi possível abrir a base de dados"));
}

void Database::attachSqlite(const AliasTarget &a)
{
    checkSqliteFileExists(a, false);
    const QString name = checkedIdentifier(a.alias);
    const QString statement = QStringLiteral("ATTACH DATABASE ? AS %1").arg(name);
    QSqlQuery q(m_db);
    q.prepare(statement);
    q.bindValue(0, a.sqliteFile);
    if (!q.exec()) {
        if (isNotADatabase(q.lastError()))
            throw Error(notADatabase(a));
        fail(q, statement);
    }
    try {
        checkSqliteSchema(a, name);
    } catch (const Error &) {
        QSqlQuery detach(m_db);
        detach.exec(QStringLiteral("DETACH DATABASE %1").arg(name));
        throw;
    }
}

void Database::fail(const QSqlQuery &q, const QString &statement) const { fail(q.lastError(), statement, QString()); }

void Database::fail(const QSqlError &e, const QString &statement, const QString &what) const
{
    const DbFailureInfo info = classifyDbError(e, m_dialect.isSQLite());
    // The supporter's line: the native code and text and the statement (never the values).
    qCWarning(lcData).noquote() << QStringLiteral("database %1: error %2: %3 | %4 | statement: %5")
                                       .arg(m_alias, e.nativeErrorCode(), e.databaseText().trimmed(),
                                            e.driverText().trimmed(), statement);
    QString text = dbFailureText(info.kind, m_alias, e);
    if (!what.isEmpty() && info.kind == DbFailure::Other)
        text = QStringLiteral("%1 em %2; o pormenor ficou no registo do programa").arg(what, m_alias);
    throw DbError(text, statement, e.nativeErrorCode(), info);
}

QSqlQuery Database::query(const QString &statement, const QVariantList &values)
{
    beforeRead(statement);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Without values the statement runs as it stands: PostgreSQL cannot prepare
    // SET, CREATE, ALTER and the like.
    if (values.isEmpty()) {
        if (!q.exec(statement))
            fail(q, statement);
        return q;
    }
    if (!q.prepare(statement))
        fail(q, statement);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, m_dialect.toDb(values.at(i)));
    if (!q.exec())
        fail(q, statement);
    return q;
}

QSqlQuery Database::queryNamed(const QString &statement, const QVariantMap &values)
{
    beforeRead(statement);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        fail(q, statement);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, m_dialect.toDb(it.value()));
    }
    if (!q.exec())
        fail(q, statement);
    return q;
}

int Database::exec(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = query(statement, values);
    return q.numRowsAffected();
}

QVariant Database::scalar(const QString &statement, const QVariantList &values)
{
    QSqlQuery q = query(statement, values);
    if (q.next())
        return q.value(0);
    return QVariant();
}

QSqlQuery Database::prepare(const QString &statement)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(statement))
        fail(q, statement);
    return q;
}

void Database::run(QSqlQuery &prepared, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        prepared.bindValue(i, m_dialect.toDb(values.at(i)));
    if (!prepared.exec())
        fail(prepared, prepared.lastQuery());
}

void Database::savepoint(const QString &name) { exec(QStringLiteral("SAVEPOINT %1").arg(checkedIdentifier(name))); }

void Database::rollbackToSavepoint(const QString &name)
{
    exec(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(checkedIdentifier(name)));
}

void Database::releaseSavepoint(const QString &name)
{
    exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(checkedIdentifier(name)));
}

void Database::begin()
{
    if (m_inTransaction)
        throw DbError(QStringLiteral("Já existe uma transacção aberta em %1").arg(m_alias), QString());
    if (!m_db.transaction())
        fail(m_db.lastError(), QStringLiteral("BEGIN"), QStringLiteral("Não foi possível iniciar a transacção"));
    m_inTransaction = true;
}

void Database::beginWrite()
{
    if (!m_dialect.isSQLite()) {
        begin();
        return;
    }
    if (m_inTransaction)
        throw DbError(QStringLiteral("Já existe uma transacção aberta em %1").arg(m_alias), QString());
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        fail(q.lastError(), QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Não foi possível iniciar a transacção"));
    m_inTransaction = true;
}

void Database::commit()
{
    if (!m_db.commit()) {
        const QSqlError why = m_db.lastError();
        m_db.rollback();
        m_inTransaction = false;
        fail(why, QStringLiteral("COMMIT"), QStringLiteral("Não foi possível gravar a transacção"));
    }
    m_inTransaction = false;
}

void Database::rollback()
{
    m_inTransaction = false;
    if (!m_db.rollback())
        fail(m_db.lastError(), QStringLiteral("ROLLBACK"), QStringLiteral("Não foi possível anular a transacção"));
}

} // namespace zz
