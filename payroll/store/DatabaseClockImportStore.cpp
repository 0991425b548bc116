#include "payroll/store/DatabaseClockImportStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/core/MovementRules.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/HeldFiles.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace zz::payroll {

QString clockDataSourceName()
{
    const QString name = setting(QStringLiteral("RelPontoDSN"), QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("RelPonto") : name;
}

namespace {

// A site may define its data sources per installation in <root>/Programas/odbc.ini: the
// driver manager is pointed at that file, unless ODBCINI was set by whoever started us.
void useInstallationDataSources()
{
    static QMutex mutex;
    static QByteArray ours;
    const QMutexLocker lock(&mutex);
    const QByteArray current = qgetenv("ODBCINI");
    if (!current.isEmpty() && current != ours)
        return;
    const QString file = QDir(rootFolder()).filePath(QStringLiteral("Programas/odbc.ini"));
    if (!QFileInfo(file).isFile())
        return;
    ours = QFile::encodeName(file);
    qputenv("ODBCINI", ours);
}

// The value of `key` in the section `section` of an ODBC ini file ("Key = value" lines, names in
// any case); empty when the file, the section or the key is not there.
QString odbcIniValue(const QString &file, const QString &section, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inside = false;
    while (!f.atEnd()) {
        const QString line = QString::fromLocal8Bit(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inside = line.endsWith(QLatin1Char(']'))
                     && line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inside && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

// The libraries the driver manager may load for the data source: its driver in the user's and
// the system's odbc.ini, by path or by a driver's name in odbcinst.ini.
QStringList odbcDriverLibraries(const QString &dataSource)
{
    const QString systemFolder =
        qEnvironmentVariableIsEmpty("ODBCSYSINI") ? QStringLiteral("/etc") : qEnvironmentVariable("ODBCSYSINI");
    const QString userIni = qEnvironmentVariableIsEmpty("ODBCINI") ? QDir::home().filePath(QStringLiteral(".odbc.ini"))
                                                                   : qEnvironmentVariable("ODBCINI");
    const QString instIni =
        QDir(systemFolder)
            .filePath(qEnvironmentVariableIsEmpty("ODBCINSTINI") ? QStringLiteral("odbcinst.ini")
                                                                 : qEnvironmentVariable("ODBCINSTINI"));
    QStringList out;
    for (const QString &ini : {userIni, QDir(systemFolder).filePath(QStringLiteral("odbc.ini"))}) {
        const QString driver = odbcIniValue(ini, dataSource, QStringLiteral("Driver"));
        if (driver.contains(QLatin1Char('/')))
            out << driver;
        else if (!driver.isEmpty())
            for (const char *key : {"Driver64", "Driver"})
                out << odbcIniValue(instIni, driver, QString::fromLatin1(key));
    }
    out.removeAll(QString());
    return out;
}

} // namespace

ClockSource::ClockSource(const QString &dataSource)
{
    useInstallationDataSources();
    // The driver manager loads the driver by the dynamic loader, whose open and close of a file
    // are past the process's guard: a database the program holds, named there by mistake,
    // would lose its locks.
    for (const QString &library : odbcDriverLibraries(dataSource)) {
        if (const QString why = heldFileReason(library); !why.isEmpty())
            throw Error(QStringLiteral("A origem de dados do relógio «%1» não foi aberta: o controlador ODBC que ela "
                                       "indica, %2, %3. Peça ao administrador que corrija a sua definição no ODBC "
                                       "(odbc.ini).")
                            .arg(dataSource, library, why));
    }
    static QAtomicInt counter;
    m_name = QStringLiteral("RelPonto-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        if (!db.isValid()) {
            error = QStringLiteral("O controlador ODBC não está instalado");
        } else {
            // Nothing is written there: read-only access is asked for.
            db.setDatabaseName(dataSource);
            db.setConnectOptions(QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY;SQL_ATTR_LOGIN_TIMEOUT=15"));
            ok = db.open();
            if (!ok)
                error = db.lastError().text();
        }
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(m_name);
        // The driver manager's own words are for the supporter.
        qCWarning(lcPayroll).noquote() << QStringLiteral("clock data source %1 not opened: %2").arg(dataSource, error);
        if (error.contains(QLatin1String("IM002"))
            || error.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive))
            throw Error(QStringLiteral("A origem de dados do relógio «%1» não está definida neste computador: "
                                       "peça ao administrador que a defina no ODBC (odbc.ini) com este nome.")
                            .arg(dataSource));
        throw Error(QStringLiteral("Não foi possível abrir a origem de dados do relógio «%1»: %2")
                        .arg(dataSource, error.startsWith(QLatin1String("O controlador"))
                                             ? error
                                             : QStringLiteral("o pormenor ficou no registo do programa")));
    }
}

ClockSource::~ClockSource()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase ClockSource::database() const { return QSqlDatabase::database(m_name, false); }

namespace {

QString columnName(int i)
{
    static const char *const names[] = {"Codigo",
                                        "Departamento",
                                        "E1",
                                        "E2",
                                        "E3",
                                        "E4",
                                        "E5",
                                        "E6",
                                        "E7",
                                        "Dia",
                                        "Justificacao",
                                        "Justificado_Normal",
                                        "Justificado_Noturno",
                                        "A_Justificar"};
    return QString::fromLatin1(names[i]);
}

} // namespace

void readClockSource(ClockSource &source, const ClockSourceQuery &query,
                     const std::function<void(const ClockSourceRow &)> &row)
{
    ReadBudget budget(QStringLiteral("QARN"), QStringLiteral("registos"), query.limits);
    QSqlQuery q(source.database());
    // The driver's own words are for the supporter, in the log; the clerk is told in words.
    const auto failed = [&q] {
        qCWarning(lcPayroll).noquote() << QStringLiteral("clock data source read failed: %1").arg(q.lastError().text());
        return Error(QStringLiteral("Erro de leitura do relógio de ponto: a tabela QARN da origem de dados não pôde "
                                    "ser lida; o pormenor ficou no registo do programa"));
    };
    q.setForwardOnly(true);
    // The ODBC drivers hand an integer column over in 32 bits, cutting what is past them (4294967896
    // minutes arrive as 600). Each number is asked for as a double instead, which holds every whole
    // number up to 2^53 as it is and anything larger as the large number it is, so the limits are
    // checked on what the clock holds.
    const QString sql = QStringLiteral(
        "SELECT Codigo * 1.0, Departamento * 1.0, E1 * 1.0, E2 * 1.0, E3 * 1.0, E4 * 1.0, E5 * 1.0, E6 * 1.0, "
        "E7 * 1.0, Dia, Justificacao, Justificado_Normal * 1.0, Justificado_Noturno * 1.0, A_Justificar "
        "FROM QARN WHERE Empresa = ? AND Codigo BETWEEN ? AND ? AND Dia >= ? AND Dia < ? ORDER BY Codigo");
    if (!q.prepare(sql))
        throw failed();
    q.addBindValue(query.company);
    q.addBindValue(query.codigoFrom);
    q.addBindValue(query.codigoTo);
    q.addBindValue(query.from);
    q.addBindValue(query.to.addDays(1)); // the last day whatever its time
    if (!q.exec())
        throw failed();
    ClockSourceRow r;
    while (q.next()) {
        budget.takeItems();
        r = ClockSourceRow();
        auto bad = [&r, &q](int col) {
            if (r.unreadable.isEmpty())
                r.unreadable = QStringLiteral("%1 inválido: \"%2\"").arg(columnName(col), q.value(col).toString());
        };
        // Codigo is within the range asked for, so within an int.
        double codigo = 0;
        if (clockWholeNumber(q.value(0), codigo) && withinLimit(codigo, std::numeric_limits<int>::max()))
            r.codigo = static_cast<int>(codigo);
        else
            bad(0);
        if (!clockWholeNumber(q.value(1), r.departamento))
            bad(1);
        for (int i = 0; i < 7; ++i)
            if (!clockWholeNumber(q.value(2 + i), r.extra[static_cast<std::size_t>(i)]))
                bad(2 + i);
        r.dia = Format::toDate(q.value(9));
        r.justificacao = q.value(10).toString().trimmed();
        if (!clockWholeNumber(q.value(11), r.justificadoNormal))
            bad(11);
        if (!clockNumber(q.value(12), r.justificadoNoturno))
            bad(12);
        if (!clockNumber(q.value(13), r.aJustificar))
            bad(13);
        row(r);
    }
    if (q.lastError().isValid())
        throw failed();
}

std::pair<QDate, QDate> collectionWindow(Database &company, const QString &workingYear, const QDate &date)
{
    const QString mm = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
    QSqlQuery q =
        company.query(QStringLiteral("SELECT RELP_DATA%1%2, RELP_DATA%1%3 FROM PARGER WHERE ANO = ? AND REGISTO = 1")
                          .arg(mm, QStringLiteral("1"), QStringLiteral("2")),
                      {workingYear});
    if (q.next()) {
        const QDate from = Format::toDateTime(q.value(0)).date();
        const QDate to = Format::toDateTime(q.value(1)).date();
        if (from.isValid() && to.isValid() && from <= to)
            return {from, to};
    }
    const QDate first(date.year(), date.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

int rewriteClockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo, const ClockWork &work)
{
    int written = 0;
    company.exec(QStringLiteral("DELETE FROM SALRELOGIO WHERE EMPRESA = ? AND CODIGO BETWEEN ? AND ?"),
                 {empresa, codigoFrom, codigoTo});
    // The work rows written by the engine's bulk path, not a round trip a row.
    const QString workColumns =
        QStringLiteral("EMPRESA, CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, JUSTIFICADO_NORMAL, "
                       "AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DESC_SUBS");
    if (sqlite3 *h = sqliteHandle(company)) {
        SqliteStatement insert(
            h, QStringLiteral("INSERT INTO SALRELOGIO (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)").arg(workColumns));
        for (const auto &[key, w] : work) {
            int i = 0;
            for (int v : {empresa, key.first, key.second, w.departamento})
                insert.bind(++i, v);
            for (double v : {w.extras, w.perc, w.justificadoNormal, w.aJustificar, w.justificadoNocturno})
                insert.bind(++i, v);
            insert.exec();
            ++written;
        }
    } else {
        PgCopy copy(pgHandle(company), QStringLiteral("COPY SALRELOGIO (%1) FROM STDIN").arg(workColumns));
        for (const auto &[key, w] : work) {
            copy.add(empresa).add(key.first).add(key.second).add(w.departamento);
            copy.add(w.extras)
                .add(w.perc)
                .add(w.justificadoNormal)
                .add(w.aJustificar)
                .add(w.justificadoNocturno)
                .add(0);
            copy.endRow();
            ++written;
        }
        copy.finish();
    }
    return written;
}

QList<QVariantList> clockWorkRows(Database &company, int empresa, int codigoFrom, int codigoTo)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT EMPRESA, CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, "
                                     "JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DESC_SUBS "
                                     "FROM SALRELOGIO WHERE EMPRESA = ? AND CODIGO BETWEEN ? AND ? "
                                     "ORDER BY CODIGO, TRSNRO"),
                      {empresa, codigoFrom, codigoTo});
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < 10; ++i)
            r << q.value(i);
        rows << r;
    }
    return rows;
}

} // namespace zz::payroll
