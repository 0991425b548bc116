// The receipt run of a month on a generated company (1,000 and 10,000 employees, about
// six lines a receipt), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: receipts per second, the peak memory of the cold run, and the ratio to the raw
// floor (RawFloor: the run's reads, the receipts and lines it wrote inserted and its movement
// updates made by key, in one transaction), run and floor alternated three times on the
// same rows and the medians kept.
#include "BenchSupport.h"
#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payroll/jobs/ReceiptRun.h"
#include "platform/Aliases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

namespace {

// Fills a fresh company database, times one cold receipt run on it, then compares further runs
// with a floor that replays the same reads and writes. The order matters: the rows the cold run
// wrote are captured first, because each later run or floor pass starts by deleting them and the
// floor inserts the captured copy. This date ties the parts together, as it stamps the generated
// movements, goes into the run request and filters the floor's read of RECMOVIM.
const QDate kDate(2024, 3, 31);

// A company of n employees with a month of movements, on one backend.
class GeneratedCompany : public zz::bench::InstalledCompany
{
public:
    // The base class is constructed first, so the company database that fill() writes to already
    // exists here.
    GeneratedCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate) { fill(employees); }

private:
    // Writes everything in one transaction: the parameter and reference tables first, then the
    // employees with their base values and movements.
    void fill(int employees)
    {
        zz::Database &db = *company;
        db.begin();
        // Year 2024, month 3 and 21 working days agree with the request BM_ReceiptRun builds. The
        // numbers 1 to 4 given to VENCBASE, ESTAGIO, VENCESTRG and VENCBASELIB are the TRSNRO
        // values rawFloor() reads from FUNCFIXAS; only 1 gets rows below.
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, "
                               "SALARIO_MINIMO, DIASUTEIS3) VALUES ('2024', 1, 3, 1, 2, 3, 4, 820, 21)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, "
                               "LIMMAX) VALUES (1, 'Regime geral', 23.75, 11, 4888.92)"));
        // Two rows with different TIPOQUOTA, so that one run meets both; every fifth employee is
        // given the second.
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VALOR, "
                               "ESC1VAL1, ESC1VAL2, ESC1PERC, ESC2VAL1, ESC2VAL2, ESC2PERC) VALUES "
                               "(1, 'Escalões', '2', 0, 0, 1500, 1, 1400, 100000, 1.5), "
                               "(2, 'Quota fixa', '1', 7.5, 0, 0, 0, 0, 0, 0)"));
        for (int t = 1; t <= 3; ++t) {
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSMAS (CODIGO, DESIGNACAO) VALUES (?, ?)"),
                    {t, QStringLiteral("Tabela %1").arg(t)});
            // Carries each bracket's upper bound into the next, so the twelve leave no gap: 0 to
            // 910, 910 to 1060, and so on to 2410, with the last one open up to 1,000,000.
            double lower = 0;
            for (int b = 1; b <= 12; ++b) {
                const double upper = b == 12 ? 1000000 : 760 + 150 * b;
                // Rises by 2 per bracket and falls by 1 per table. In bracket 2 of table 3 it is 4
                // + 4 - 3 = 5, and the six PERC columns then run from 5 down to 0.
                const double rate = b == 1 ? 0 : 4 + 2 * b - t;
                db.exec(
                    QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, "
                                   "PERC2, PERC3, PERC4, PERC5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {t, b, lower, upper, rate, rate - 1, rate - 2, rate - 3, rate - 4, rate - 5});
                lower = upper;
            }
        }
        struct T
        {
            int codigo;
            const char *tipo;
            int calculo;
            const char *family;
            double exempt;
        };
        // Each code here has to match the moves listed further down in tipo and calculo. The
        // exempt amount goes into both MAPCXA_VAL and IRS_VAL, and calculo 23 turns off the
        // MAPCXA, SINDICATO and IRS flags.
        for (const T &t :
             {T{1, "A", 7, "VB", 0}, T{20, "A", 4, "SA", 4.77}, T{30, "A", 16, "EX", 0}, T{40, "D", 10, "FJ", 0},
              T{60, "A", 8, "PR", 0}, T{70, "E", 9, "OU", 0}, T{80, "D", 23, "OU", 0}})
            db.exec(QStringLiteral(
                        "INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                        "AGRUPATRANS, MAPCXA_SN, MAPCXA_VAL, SINDICATO_SN, SINDICATO_VAL, IRS_SN, IRS_VAL, "
                        "SEGURO_SN, IRS_EXTRA, RETENSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'S', 'N', 'N')"),
                    {t.codigo, QStringLiteral("Transacção %1").arg(t.codigo), QStringLiteral("Trs %1").arg(t.codigo),
                     QString::fromLatin1(t.tipo), t.calculo, QString::fromLatin1(t.family),
                     QString::fromLatin1(t.calculo == 23 ? "N" : "S"), t.exempt,
                     QString::fromLatin1(t.calculo == 23 ? "N" : "S"), QString::fromLatin1(t.calculo == 23 ? "N" : "S"),
                     t.exempt});

        zz::bench::Rows fixed(db, QStringLiteral("FUNCFIXAS"),
                              QStringLiteral("ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR"),
                              QStringLiteral("1, ?, 1, 'Venc.Base', 'A', ?"));
        // Thirteen placeholders, filled by position in move.add() below. The literals 'N' for
        // PROCESSADO and 0 for RECNRO mark a movement as not yet processed, the same state
        // resetRun() restores.
        zz::bench::Rows move(
            db, QStringLiteral("RECMOVIM"),
            QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, "
                           "SINDICATO, HORAS, DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, TIPOFUNC, "
                           "IRS_EXTRA, VALEQUIP, ANO"),
            QStringLiteral("?, 1, ?, ?, ?, ?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, 0, 3, 'N', 0, 'A', 'E', 'N', 0, "
                           "'2024'"));
        zz::bench::Generator(db).employees(
            {.count = employees,
             .name = QStringLiteral("Funcionário %1"),
             .columns =
                 QStringLiteral("TIPOFUNC, ESTADOCIVIL, DEFICIENTE, DEPENDENTES, TITULARES, HORASSEMANA, CXAPREV, "
                                "SINDICATO, BANCO, FORMAPAG, TAXFIXIRS, TAXAIVA, ACTUAL, APROVADO"),
             .values = QStringLiteral("'E', ?, 'N', ?, ?, 40, 1, ?, 3, 'T', 0, 0, 'S', 'S'"),
             .row =
                 [](int e) {
                     // Fills the four placeholders in .values, in order: ESTADOCIVIL, DEPENDENTES,
                     // TITULARES, SINDICATO. Employee 6 gives C, 2, 2, 1 and employee 10 gives C,
                     // 2, 1, 2, so the mix varies but is the same on each generation.
                     const bool married = e % 2 == 0;
                     return QVariantList{married ? QStringLiteral("C") : QStringLiteral("S"), e % 4,
                                         married && e % 3 == 0 ? 2 : 1, e % 5 == 0 ? 2 : 1};
                 }},
            [&](int e) {
                // The base value is stored here under TRSNRO 1; the movement for transaction 1
                // below carries a VALOR of 0.
                fixed.add({e, zz::bench::baseSalary(e)});
                struct M
                {
                    int trs;
                    const char *tipo;
                    int calculo;
                    double horas, dias, valor, perc;
                };
                // Six movements per employee, the last depending on parity, so 1,000 employees
                // give 6,000 rows. Employee 7 gets 20 days on transaction 20, 2 hours on 30, 2
                // days on 40, and transaction 70 rather than 80.
                const M moves[] = {
                    {1, "A", 7, 0, 0, 0, 0},
                    {20, "A", 4, 0, 21.0 - e % 3, 7.63, 0},
                    {30, "A", 16, 1.0 + e % 6, 0, 0, 150},
                    {40, "D", 10, 0, 1.0 + e % 2, 0, 0},
                    {60, "A", 8, 0, 0, 0, 5},
                    e % 2 ? M{70, "E", 9, 0, 2, 10, 0} : M{80, "D", 23, 0, 0, 35.5, 0},
                };
                for (const M &m : moves) {
                    // Same rule as in TRANS above: calculo 23 is left out of CAIXA, IRS and
                    // SINDICATO.
                    const QString flag = m.calculo == 23 ? QStringLiteral("N") : QStringLiteral("S");
                    move.add({kDate, e, m.trs, QStringLiteral("Trs %1").arg(m.trs), QString::fromLatin1(m.tipo),
                              m.calculo, flag, flag, flag, m.horas, m.dias, m.valor, m.perc});
                }
            });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
    }
};

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;
using zz::bench::Table;

// One list serves the capture, the dump and the floor's insert, so captured values line up with
// their columns by position. The separator is a comma and one space, also across the joined
// literals; a name spaced differently would not split cleanly.
const QStringList kReceiptColumns =
    QStringLiteral(
        "RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, ABONOS, DESCONTOS, ESTATISTICAS, "
        "VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, BANCO, CHEQUENRO, CHEQIMPR, FORMAPAG, "
        "TIPOFUNC, VALIVA, DIASUTEIS, VALOUTDEDUZ, IRS_EXTRA")
        .split(QStringLiteral(", "));
const QStringList kLineColumns =
    QStringLiteral("RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, DESCRED, DESIGNACAO, "
                   "VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, VALOR_LIQUIDO, VALEQUIP, "
                   "IRS_EXTRA, ANO, VALNSUJEITO")
        .split(QStringLiteral(", "));

// What the cold run left in the three tables, kept in memory and reused by each floor pass. Not to
// be confused with zz::bench::Rows, which the generator uses to insert.
struct Rows
{
    Table receipts, lines, movements;
};

Rows readRows(zz::Database &db)
{
    Rows rows;
    rows.receipts = zz::bench::capture(
        db, QStringLiteral("SELECT %1 FROM RECIBOMAS").arg(kReceiptColumns.join(QStringLiteral(", "))));
    rows.lines =
        zz::bench::capture(db, QStringLiteral("SELECT %1 FROM RECIBODET").arg(kLineColumns.join(QStringLiteral(", "))));
    // Four values to set, then the four key columns. rawFloor() hands these rows to its update by
    // position, so the order here and there must stay the same.
    rows.movements = zz::bench::capture(
        db, QStringLiteral("SELECT RECNRO, PROCESSADO, VALOR, DIAS, DATAPROC, ESTABEL, CODIGO, TRSNRO FROM RECMOVIM"));
    return rows;
}

// Removes the written receipts and lines and marks all movements unprocessed again, so that the
// next run or floor pass has the whole month to do.
void resetRun(zz::Database &db)
{
    db.exec(QStringLiteral("DELETE FROM RECIBODET"));
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'N', RECNRO = 0"));
}

// The raw floor: the employees, their base values, the month's movements and the tables the
// run reads, every value touched; the same receipts and lines inserted and the movements
// updated by key, in one transaction.
zz::bench::Timing rawFloor(zz::Database &db, const Rows &rows)
{
    // Outside the timed part, so clearing is not charged to the floor. Without it the inserts
    // below would add receipts that are already there.
    resetRun(db);
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.begin();
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC, ESTADOCIVIL, DEFICIENTE, FORMAPAG, HORASSEMANA, "
                              "DEPENDENTES, TITULARES, CXAPREV, SINDICATO, BANCO, TAXFIXIRS, TAXAIVA FROM FUNC"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS WHERE TRSNRO IN (1, 2, 3, 4)"));
        f.read(QStringLiteral(
                   "SELECT ESTABEL, CODIGO, TRSNRO, TIPO, CAIXA, SEGURO, IRS, SINDICATO, HORAS, DIAS, VALOR, "
                   "PERC, QTD, PROCESSADO, RECNRO, MAPCXADIAS, MAPCXAOBSERV, TIPOFUNC, IRS_EXTRA, VALEQUIP, ANO "
                   "FROM RECMOVIM WHERE DATAPROC = ? ORDER BY DATAPROC, ESTABEL, CODIGO, TRSNRO"),
               {kDate});
        f.read(QStringLiteral("SELECT CODIGO, DESCRED, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS, IRS_VAL, MAPCXA_VAL, "
                              "SINDICATO_VAL, RETENSAO FROM SQSSALSTANDARD.TRANS"));
        f.read(QStringLiteral("SELECT CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5 "
                              "FROM SQSSALSTANDARD.IRSDET ORDER BY CODIGO, DETAIL"));
        f.insert(QStringLiteral("RECIBOMAS"), kReceiptColumns, rows.receipts);
        f.insert(QStringLiteral("RECIBODET"), kLineColumns, rows.lines);
        // Columns to set, key columns, then one SQL type for each of the eight in that same order.
        // A column added to one list needs its place in the others and in readRows().
        f.update(
            QStringLiteral("RECMOVIM"),
            {QStringLiteral("RECNRO"), QStringLiteral("PROCESSADO"), QStringLiteral("VALOR"), QStringLiteral("DIAS")},
            {QStringLiteral("DATAPROC"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO")},
            {QStringLiteral("integer"), QStringLiteral("varchar(1)"), QStringLiteral("double precision"),
             QStringLiteral("double precision"), QStringLiteral("timestamp(0)"), QStringLiteral("integer"),
             QStringLiteral("integer"), QStringLiteral("integer")},
            rows.movements);
        // Inside the timed part, so the floor also pays for its commit.
        f.commit();
    });
}

void BM_ReceiptRun(benchmark::State &state, bool postgres)
{
    // Reports the PostgreSQL cases as skipped with a message, so the SQLite ones still run on a
    // machine without a server.
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in each iteration with the timer paused, so the run below is the first on its
        // database and the generation is not counted.
        GeneratedCompany c(postgres, employees);
        zz::payroll::RunRequest rq;
        rq.date = kDate;
        rq.workingDays = 21;
        rq.estabelFrom = 1;
        rq.estabelTo = 1;
        rq.codigoFrom = 1;
        // Far above the largest generated number, so the range takes in the whole company.
        rq.codigoTo = 99999999;
        rq.workingYear = QStringLiteral("2024");
        rq.workingDate = kDate;
        // Lets the batch size be varied without rebuilding; when unset, the request keeps its own
        // default. Text that is not a number reads as 0.
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_BATCH"))
            rq.batchSize = qEnvironmentVariableIntValue("ZZ_BENCH_BATCH");
        // Called after the generation, so that its memory does not count towards the run's peak.
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        // Where the time goes: reading up to the first phase, computing, writing.
        double computeStart = 0, writeStart = 0;
        zz::payroll::RunObserver phases;
        // Notes when two phases begin, in seconds since t.start(), so the timer has to start
        // before the run. Other phases are ignored.
        phases.phaseStarted = [&](zz::payroll::RunPhase p, int) {
            if (p == zz::payroll::RunPhase::Creation)
                computeStart = t.nsecsElapsed() / 1e9;
            else if (p == zz::payroll::RunPhase::Totals)
                writeStart = t.nsecsElapsed() / 1e9;
        };
        t.start();
        const double cpuStart = cpuSeconds();
        const zz::payroll::RunReport report = zz::payroll::runReceipts(*c.company, rq, phases);
        const double runSeconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpuStart;

        state.PauseTiming();
        // Read before the rows are captured and the comparison runs, since both would add to the
        // peak.
        const double peak = peakMegabytes();
        // A run that closed fewer receipts would seem faster than it is, so its figures are marked
        // as an error.
        if (report.receiptsClosed != employees)
            state.SkipWithError("not every receipt was closed");
        const QString tag = QStringLiteral("receipts-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees);
        // The dumps are sorted by key, so their order does not depend on how the database stores
        // the rows.
        zz::bench::dumpRows(
            *c.company, tag + QStringLiteral("-mas"),
            QStringLiteral("SELECT %1 FROM RECIBOMAS ORDER BY RECNRO").arg(kReceiptColumns.join(QStringLiteral(", "))));
        zz::bench::dumpRows(*c.company, tag + QStringLiteral("-det"),
                            QStringLiteral("SELECT %1 FROM RECIBODET ORDER BY RECNRO, TRSNRO")
                                .arg(kLineColumns.join(QStringLiteral(", "))));
        zz::bench::dumpRows(*c.company, tag + QStringLiteral("-mov"),
                            QStringLiteral("SELECT * FROM RECMOVIM ORDER BY DATAPROC, ESTABEL, CODIGO, TRSNRO"));
        // Has to come before the comparison, whose first step deletes these receipts and lines.
        const Rows rows = readRows(*c.company);
        // Run and floor alternated on the same rows: each starts from the month unprocessed.
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                // The reset stays outside timed(), as in rawFloor(), so neither side pays for it.
                resetRun(*c.company);
                return zz::bench::timed([&] { zz::payroll::runReceipts(*c.company, rq); });
            },
            [&] { return rawFloor(*c.company, rows); });
        state.counters["cold_run_s"] = runSeconds;
        state.counters["cold_run_cpu_s"] = runCpu;
        state.counters["read_s"] = computeStart;
        // The two marks split the cold run in three. With Creation at 0.4 s, Totals at 1.5 s and
        // the end at 2.0 s, reading takes 0.4, computing 1.1 and writing 0.5.
        state.counters["compute_s"] = writeStart - computeStart;
        state.counters["write_s"] = runSeconds - writeStart;
        // Taken from the alternated runs, not from the cold one: 1,000 employees in 0.5 s give
        // 2,000 a second.
        state.counters["receipts/s"] = employees / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.counters["lines"] = static_cast<double>(rows.lines.size());
        // Pairs with the pause above, so the iteration ends with the timer running, as it began.
        state.ResumeTiming();
    }
}

// A single iteration, because each one generates a whole company and already repeats the run
// against the floor.
BENCHMARK_CAPTURE(BM_ReceiptRun, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptRun, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
