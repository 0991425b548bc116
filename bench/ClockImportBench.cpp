// The two time-clock imports on a generated company (10,000 employees of establishment 1,
// 22 days each: 220,000 clock rows or text lines, overtime on a third of the days, an
// absence on a tenth), payroll on SQLite and, when ZZ_PG_HOST names a server, on
// PostgreSQL; the clock's rows through the SQLite ODBC driver. Reported: rows per second,
// peak memory, and the ratio to the raw floor: the same rows read through the same data
// source (the same file read line by line), and the same work rows and movements written
// through RawFloor in one transaction; run and floor alternated three times and the medians
// kept. Every timed run starts from the company without the movements and imports them all
// again (the text import is told to import the file it already took, as the clerk answers),
// and each is checked to have written what the floor writes. Goal: within 2x on SQLite, 3x on
// PostgreSQL.
#include "BenchSupport.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payroll/jobs/DatabaseClockImport.h"
#include "payroll/jobs/TextClockImport.h"
#include "payroll/store/TextClockImportStore.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 31);

QString odbcDriver()
{
    for (const char *dir : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
        const QString p = QDir(QString::fromLatin1(dir)).filePath(QStringLiteral("libsqlite3odbc.so"));
        if (QFile::exists(p))
            return p;
    }
    return QString();
}

// Day d of employee e: 0 normal, 1 overtime, 2 absence.
int kind(int e, int d)
{
    if ((e + d) % 10 == 0)
        return 2;
    return (e + d) % 3 == 0 ? 1 : 0;
}

// The data source's files, written once for the process: the ODBC driver manager keeps
// what it read of them, so the source file stays at one path and each run refills it.
QDir odbcFolder()
{
    static QTemporaryDir dir;
    static bool written = false;
    if (!written) {
        written = true;
        QFile ini(dir.filePath(QStringLiteral("odbc.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[RelPonto]\nDriver=SQLite3\nDatabase=%1\n")
                      .arg(dir.filePath(QStringLiteral("qarn.db")))
                      .toUtf8());
        ini.close();
        QFile inst(dir.filePath(QStringLiteral("odbcinst.ini")));
        inst.open(QIODevice::WriteOnly);
        inst.write(QStringLiteral("[SQLite3]\nDriver=%1\n").arg(odbcDriver()).toUtf8());
        inst.close();
        qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toUtf8());
        qputenv("ODBCSYSINI", dir.path().toUtf8());
    }
    return QDir(dir.path());
}

class Setup
{
    zz::bench::InstalledCompany m_inst;

public:
    Setup(bool postgres, int employees) : m_inst(postgres, kDate), m_employees(employees)
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, DIASUTEIS3) VALUES ('2024', 1, 3, 21)"));
        db.exec(
            QStringLiteral("INSERT INTO PARRELPONTO (REGISTO, EXTRA1, EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6, EXTRA7, "
                           "FORNRELPONTO, LOCRELPONTO) VALUES (1, 30, 0, 0, 0, 0, 0, 0, 'R', '')"));
        for (const auto &[codigo, tipo, calculo, family] :
             {std::tuple{30, "A", 16, "EX"}, std::tuple{301, "A", 3, "OU"}, std::tuple{401, "D", 2, "FI"}})
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                                   "AGRUPATRANS, PERC, MAPCXA_SN, IRS_SN, SINDICATO_SN, SEGURO_SN, IRS_EXTRA, SUBALIM) "
                                   "VALUES (?, 'T', 'T', ?, ?, ?, 150, 'S', 'S', 'S', 'S', 'S', 'S')"),
                    {codigo, QString::fromLatin1(tipo), calculo, QString::fromLatin1(family)});
        zz::bench::Generator(db).employees({.count = employees,
                                            .name = QStringLiteral("Funcionário"),
                                            .columns = QStringLiteral("TIPOFUNC, ACTUAL, APROVADO"),
                                            .values = QStringLiteral("'E', 'S', 'S'")});
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));

        // The text export and the clock's database.
        textPath = QDir(m_inst.folder()).filePath(QStringLiteral("relogio.txt"));
        QFile t(textPath);
        t.open(QIODevice::WriteOnly);
        const QString qarn = odbcFolder().filePath(QStringLiteral("qarn.db"));
        QFile::remove(qarn);
        {
            QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-qarn"));
            s.setDatabaseName(qarn);
            s.open();
            QSqlQuery q(s);
            q.exec(
                QStringLiteral("CREATE TABLE QARN (Codigo integer, Departamento integer, Empresa smallint, E1 integer, "
                               "E2 integer, E3 integer, E4 integer, E5 integer, E6 integer, E7 integer, Dia date, "
                               "Justificacao varchar(10), Justificado_Normal smallint, Justificado_Noturno smallint, "
                               "A_Justificar float, Ciclo integer, Desc_Subs_Alimentacao integer)"));
            s.transaction();
            q.prepare(QStringLiteral("INSERT INTO QARN VALUES (?, 1, 1, ?, 0, 0, 0, 0, 0, 0, ?, ?, ?, 0, 0, 0, 0)"));
            for (int e = 1; e <= employees; ++e) {
                for (int d = 1; d <= 22; ++d) {
                    const int k = kind(e, d);
                    const QByteArray trs = k == 1 ? "030" : k == 2 ? "401" : "301";
                    const QByteArray hours = k == 1 ? "00002,0" : k == 2 ? "00004,0" : "00008,0";
                    t.write(QString::asprintf("%08d0101000 X", e).toLatin1() + trs + hours + "\r\n");
                    q.addBindValue(e);
                    q.addBindValue(k == 1 ? 90 : 0);
                    q.addBindValue(QDate(2024, 3, d).toString(Qt::ISODate));
                    q.addBindValue(k == 2 ? QStringLiteral("401") : QString());
                    q.addBindValue(k == 2 ? 240 : 0);
                    q.exec();
                }
            }
            s.commit();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench-qarn"));
        t.close();
    }

    // The movements (and work rows) as the run wrote them, kept for the floor.
    void keepWritten(bool workRows)
    {
        m_moves = moves();
        m_work = workRows ? work() : zz::bench::Table();
    }

    // True when the tables hold what the floor writes: a timed run that wrote less (or
    // nothing) measured something else.
    bool holdsWritten() { return moves() == m_moves && (m_work.empty() || work() == m_work); }

    // What a run wrote, gone, so that the next run (or floor) starts where the first did.
    void clear()
    {
        company->exec(QStringLiteral("DELETE FROM RECMOVIM"));
        company->exec(QStringLiteral("DELETE FROM SALRELOGIO"));
    }

    // The raw floor: `read` reads the source, then the kept rows are written in one
    // transaction (one prepared insert or COPY per table).
    zz::bench::Timing floor(const std::function<void()> &read)
    {
        clear();
        return zz::bench::timed([&] {
            read();
            zz::bench::RawFloor f(*company);
            f.begin();
            if (!m_work.empty())
                f.insert(QStringLiteral("SALRELOGIO"), m_workColumns, m_work);
            f.insert(QStringLiteral("RECMOVIM"), m_moveColumns, m_moves);
            f.commit();
        });
    }

    std::unique_ptr<zz::Database> &company = m_inst.company;
    QString textPath;

private:
    zz::bench::Table moves()
    {
        return zz::bench::capture(*company, QStringLiteral("SELECT %1 FROM RECMOVIM ORDER BY ESTABEL, CODIGO, TRSNRO")
                                                .arg(m_moveColumns.join(QStringLiteral(", "))));
    }
    zz::bench::Table work()
    {
        return zz::bench::capture(*company, QStringLiteral("SELECT %1 FROM SALRELOGIO ORDER BY EMPRESA, CODIGO, TRSNRO")
                                                .arg(m_workColumns.join(QStringLiteral(", "))));
    }

    int m_employees;
    const QStringList m_moveColumns =
        QStringLiteral(
            "DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, SINDICATO, HORAS, "
            "DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, MAPCXADIAS, TIPOFUNC, SUBALIM, IRS_EXTRA, "
            "VALEQUIP, ANO")
            .split(QStringLiteral(", "));
    const QStringList m_workColumns =
        QStringLiteral("EMPRESA, CODIGO, TRSNRO, DEPARTAMENTO, EXTRAS, PERC, JUSTIFICADO_NORMAL, "
                       "AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DESC_SUBS")
            .split(QStringLiteral(", "));
    zz::bench::Table m_moves, m_work;
};

void BM_TextClockImport(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Setup s(postgres, employees);
        zz::payroll::TextClockRequest r;
        r.path = s.textPath;
        r.date = kDate;
        r.workingYear = QStringLiteral("2024");
        r.openMonth = 3;
        r.user = QStringLiteral("BENCH");
        // The same file for the same date again, as the clerk answers when the month is redone:
        // every timed run imports.
        int asked = 0;
        r.importAgain = [&asked](const zz::payroll::PreviousImport &) {
            ++asked;
            return true;
        };
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const zz::payroll::TextClockResult res = zz::payroll::importTextClock(*s.company, r);
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!res.written() || !res.refused.isEmpty() || res.created == 0) {
            state.SkipWithError("the import wrote nothing or refused rows");
            break;
        }
        zz::bench::dumpRows(*s.company, QStringLiteral("textclock-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM RECMOVIM ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO"));
        s.keepWritten(false);
        bool same = true;
        int timedRuns = 0;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                s.clear();
                ++timedRuns;
                zz::payroll::TextClockResult again;
                const zz::bench::Timing t =
                    zz::bench::timed([&] { again = zz::payroll::importTextClock(*s.company, r); });
                same = same && again.written() && again.created == res.created && s.holdsWritten();
                return t;
            },
            [&] {
                return s.floor([&s] {
                    QFile f(s.textPath);
                    f.open(QIODevice::ReadOnly);
                    qint64 n = 0;
                    while (!f.atEnd())
                        n += f.readLine().size();
                    benchmark::DoNotOptimize(n);
                });
            });
        if (!same || asked != timedRuns) {
            state.SkipWithError("a later import did not write what the first one wrote");
            break;
        }
        state.counters["cold_run_s"] = run;
        state.counters["rows/s"] = res.lines / times.run.seconds;
        state.counters["movements"] = res.created;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

void BM_DatabaseClockImport(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Setup s(postgres, employees);
        zz::payroll::DatabaseClockRequest r;
        r.company = 1;
        r.codigoFrom = 1;
        r.codigoTo = employees;
        r.date = kDate;
        r.workingYear = QStringLiteral("2024");
        r.openMonth = 3;
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        zz::payroll::DatabaseClockResult res;
        {
            zz::payroll::ClockSource source(QStringLiteral("RelPonto"));
            res = zz::payroll::importDatabaseClock(*s.company, source, r);
        }
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!res.refused.isEmpty() || res.created == 0) {
            state.SkipWithError("the import wrote nothing or refused rows");
            break;
        }
        zz::bench::dumpRows(*s.company, QStringLiteral("dbclock-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM RECMOVIM ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO"));
        zz::bench::dumpRows(*s.company, QStringLiteral("dbclock-work-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM SALRELOGIO ORDER BY EMPRESA, CODIGO, TRSNRO"));
        s.keepWritten(true);
        bool same = true;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                s.clear();
                zz::payroll::DatabaseClockResult again;
                const zz::bench::Timing t = zz::bench::timed([&] {
                    zz::payroll::ClockSource source(QStringLiteral("RelPonto"));
                    again = zz::payroll::importDatabaseClock(*s.company, source, r);
                });
                same = same && again.created == res.created && s.holdsWritten();
                return t;
            },
            [&] {
                // The clock's rows can only be read through its ODBC source, as the run reads them.
                return s.floor([employees] {
                    zz::payroll::ClockSource source(QStringLiteral("RelPonto"));
                    QSqlQuery q(source.database());
                    q.setForwardOnly(true);
                    q.prepare(QStringLiteral(
                        "SELECT Codigo, Departamento, E1, E2, E3, E4, E5, E6, E7, Dia, Justificacao, "
                        "Justificado_Normal, Justificado_Noturno, A_Justificar FROM QARN WHERE "
                        "Empresa = ? AND Codigo BETWEEN ? AND ? AND Dia >= ? AND Dia < ? ORDER BY Codigo"));
                    q.addBindValue(1);
                    q.addBindValue(1);
                    q.addBindValue(employees);
                    q.addBindValue(QDate(2024, 3, 1));
                    q.addBindValue(QDate(2024, 4, 1));
                    q.exec();
                    double sum = 0;
                    while (q.next())
                        for (int i = 0; i < 14; ++i)
                            sum += q.value(i).toDouble();
                    benchmark::DoNotOptimize(sum);
                });
            });
        if (!same) {
            state.SkipWithError("a later import did not write what the first one wrote");
            break;
        }
        state.counters["cold_run_s"] = run;
        state.counters["rows/s"] = res.sourceRows / times.run.seconds;
        state.counters["movements"] = res.created;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_TextClockImport, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextClockImport, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatabaseClockImport, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatabaseClockImport, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
