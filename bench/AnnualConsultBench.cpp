// The annual employee consult on a generated company: 1,000 and 10,000 employees with twelve
// closed payslips of six lines each (base salary, overtime in hours, an unpaid justified
// absence in days, a whole-month absence, a paid absence and an advance of calculation 23),
// their money at cents as a payslip holds it, and every tenth employee a second payslip in
// June and November (so that a month row adds payslips), on SQLite and, when ZZ_PG_HOST
// names a server, on PostgreSQL. Dumped besides the month rows: the chart tables and the
// annual report of a few employees. Reported: payslips per
// second, the peak memory of the cold run and the ratio to the raw floor (RawFloor: the run's
// reads and the same FUNCESTAT rows written), run and floor alternated three times and the
// medians kept. Goal: within 2x of the floor on SQLite, 3x on PostgreSQL, under 200 MB.
#include "BenchSupport.h"
#include "employees/jobs/AnnualConsult.h"
#include "employees/store/AnnualConsultStore.h"
#include "employees/ui/reports/AnnualConsultReport.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;

class ConsultCompany : public zz::bench::InstalledCompany
{
public:
    ConsultCompany(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 12, 31))
    {
        zz::Database &db = *company;
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.TRANS"), QStringLiteral("CODIGO IN (1, 3, 41, 42, 43, 80)"),
                  QStringLiteral("CODIGO, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS"),
                  QStringLiteral("(1, 'Vencimento Base', 'A', 7, 'VB'), (3, 'Horas Extraordinárias', 'A', 16, 'EX'), "
                                 "(41, 'Faltas Justificadas', 'D', 4, 'FJ'), (42, 'Faltas Mês', 'D', 14, 'FI'), "
                                 "(43, 'Faltas Remuneradas', 'E', 4, 'FJ'), (80, 'Adiantamento', 'D', 23, 'OU')"));
        g.insert(QStringLiteral("ESTABEL"), QStringLiteral("CODIGO, NOME"), QStringLiteral("(?, 'Estabelecimento 2')"),
                 {kEstablishment});
        g.employees({.count = employees,
                     .establishment = [](int) { return kEstablishment; },
                     .columns = QStringLiteral("TIPOFUNC, HORASSEMANA, ACTUAL"),
                     .values = QStringLiteral("'E', 40, 'S'")});
        zz::bench::Rows receipt(
            db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, ABONOS, DESCONTOS, "
                           "VALOUTDEDUZ, CAIXA, IRS, SINDICATO, VALLIQUIDO"),
            QStringLiteral("?, ?, ?, ?, ?, '2024', 'S', 'E', ?, ?, 50, ?, ?, 0, ?"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"),
                             QStringLiteral("RECNRO, TRSNRO, QTD, UNIDADE, ABONO, DESCONTO"));
        int recnro = 0;
        const QString hrs = QStringLiteral("Hrs"), dias = QStringLiteral("Dias"), none;
        const auto cents = [](double v) { return zz::Money::round(v, 2); };
        const auto payslip = [&](const QDateTime &date, int e, int month, double base) {
            const double extra = (e % 7) * 12.25;
            const double absence = (e % 11) * 3.1;
            const double caixa = cents(base * 0.11), irs = cents(base * 0.12);
            receipt.add({++recnro, date, kEstablishment, e, month, cents(base + extra), cents(absence + 50), caixa, irs,
                         cents(base + extra - absence - 50 - caixa - irs)});
            line.add({recnro, 1, 0, none, base, 0});
            line.add({recnro, 3, e % 7, hrs, cents(extra), 0});
            line.add({recnro, 41, e % 3, dias, 0, cents(absence)});
            line.add({recnro, 42, 0, none, 0, e % 97 == 0 ? base : 0.0});
            line.add({recnro, 43, e % 2, dias, 0, 0});
            line.add({recnro, 80, 0, none, 0, 50.0});
        };
        for (int month = 1; month <= 12; ++month) {
            const QDateTime date(QDate(2024, month, 28), QTime(0, 0));
            const QDateTime second(QDate(2024, month, 15), QTime(0, 0));
            for (int e = 1; e <= employees; ++e) {
                const double base = zz::bench::baseSalary(e);
                payslip(date, e, month, base);
                if (e % 10 == 0 && (month == 6 || month == 11))
                    payslip(second, e, month, cents(base * 0.37 + e % 13 * 0.07));
            }
        }
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
    }
};

const QStringList kMonthColumns =
    QStringLiteral("UTIL, ANO, MES, ESTABEL, FUNCNRO, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, HRSFALTAIJNREM, "
                   "HRSFALTATOT, HRSEXTRAS, "
                   "VALEXTRAS, VALABONOS, VALDESCONTOS, VALOUTDEDUZ, VALCAIXA, VALIRS, VALSINDICATO, VALLIQUIDO")
        .split(QStringLiteral(", "));

// The raw floor: what the run reads (the transactions, the employees' weekly hours, the
// payslips' lines and the payslips), every value touched, and the user's rows replaced by
// the same month rows, in one transaction.
zz::bench::Timing rawFloor(zz::Database &db, const zz::bench::Table &months)
{
    const QVariantList range{QStringLiteral("2024"), 1, 99, 1, 99999999};
    const QString where = QStringLiteral("M.ANO = ? AND M.ESTNRO BETWEEN ? AND ? AND M.FUNCNRO BETWEEN ? AND ? "
                                         "AND M.FECHADO = 'S'");
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO FROM SQSSALSTANDARD.TRANS"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, HORASSEMANA FROM FUNC"));
        f.read(QStringLiteral(
                   "SELECT D.RECNRO, D.TRSNRO, D.QTD, D.UNIDADE, D.ABONO FROM RECIBODET D INNER JOIN RECIBOMAS M "
                   "ON M.RECNRO = D.RECNRO WHERE ")
                   + where + QStringLiteral(" ORDER BY D.RECNRO, D.TRSNRO"),
               range);
        f.read(QStringLiteral(
                   "SELECT M.RECNRO, M.MES, M.ESTNRO, M.FUNCNRO, M.ABONOS, M.DESCONTOS, M.VALOUTDEDUZ, M.CAIXA, "
                   "M.IRS, M.SINDICATO, M.VALLIQUIDO FROM RECIBOMAS M WHERE ")
                   + where + QStringLiteral(" ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO"),
               range);
        f.begin();
        f.exec(QStringLiteral("DELETE FROM FUNCESTAT WHERE UTIL = ?"), {kUser});
        f.insert(QStringLiteral("FUNCESTAT"), kMonthColumns, months);
        f.commit();
    });
}

// With ZZ_BENCH_DUMP set, the chart tables and the annual report of a few employees: the
// first ones, one with a whole-month absence and ones with two payslips in a month.
void dumpEmployees(zz::Database &db, const QString &tag, int employees)
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    for (int e : {1, 2, 3, 10, 97, 130, employees}) {
        const QList<zz::employees::MonthFigures> months =
            zz::employees::employeeMonths(db, kUser, QStringLiteral("2024"), kEstablishment, e);
        zz::employees::createSaldosFile(db, kUser, months);
        for (const char *table : {"SALDOS", "SALDOS1", "SALDOS2"})
            zz::bench::dumpRows(db, QStringLiteral("%1-%2-%3").arg(tag, QLatin1String(table)).arg(e),
                                QStringLiteral("SELECT UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR FROM %1 "
                                               "ORDER BY UTIL, PROGRAMA, SEQUENCIA")
                                    .arg(QLatin1String(table)));
        zz::employees::AnnualReportContext context;
        context.user = kUser;
        context.ano = QStringLiteral("2024");
        context.estabel = kEstablishment;
        context.funcnro = e;
        context.nome = zz::bench::generatedName(e);
        zz::bench::dumpPages(zz::employees::AnnualConsultReport::layout(db, context),
                             QStringLiteral("%1-report-%2").arg(tag).arg(e));
    }
}

void BM_AnnualConsult(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ConsultCompany c(postgres, employees);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::employees::ConsultResult run = zz::employees::runAnnualConsult(
            *c.company, kUser, zz::employees::ConsultRange{QStringLiteral("2024"), 1, 99, 1, 99999999});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!run.complete() || run.receipts != employees * 12 + employees / 10 * 2 || run.rows != employees * 12) {
            std::fprintf(stderr, "%d payslips, %d rows; %s\n", run.receipts, run.rows, qPrintable(run.stop));
            state.SkipWithError("the run did not take every payslip");
            break;
        }
        const QString tag = QStringLiteral("consult-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees);
        zz::bench::dumpRows(*c.company, tag,
                            QStringLiteral("SELECT %1 FROM FUNCESTAT ORDER BY UTIL, ANO, ESTABEL, FUNCNRO, MES")
                                .arg(kMonthColumns.join(QStringLiteral(", "))));
        dumpEmployees(*c.company, tag, employees);
        const zz::bench::Table months = zz::bench::capture(
            *c.company,
            QStringLiteral("SELECT %1 FROM FUNCESTAT WHERE UTIL = ?").arg(kMonthColumns.join(QStringLiteral(", "))),
            {kUser});
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    zz::employees::runAnnualConsult(
                        *c.company, kUser, zz::employees::ConsultRange{QStringLiteral("2024"), 1, 99, 1, 99999999});
                });
            },
            [&] { return rawFloor(*c.company, months); });
        state.counters["cold_run_s"] = seconds;
        state.counters["cold_run_cpu_s"] = cpuUsed;
        state.counters["receipts/s"] = run.receipts / times.run.seconds;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_AnnualConsult, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnnualConsult, postgres, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
