// The annual employee consult on a generated company: 1,000 and 10,000 employees with twelve
// closed payslips of six lines each (base salary, overtime in hours, an unpaid justified
// absence in days, a whole-month absence, a paid absence and an advance of calculation 23),
// on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL. Reported: payslips per
// second, peak memory and the ratio to a floor timed in the same run: the same payslips and
// lines read by one prepared query and the same FUNCESTAT rows written by a prepared insert
// in one transaction. Goal: within 3x of the floor, under 300 MB.
#include "BenchSupport.h"
#include "employees/AnnualConsult.h"
#include "platform/Error.h"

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
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO IN (1, 3, 41, 42, 43, 80)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS) VALUES "
                               "(1, 'Vencimento Base', 'A', 7, 'VB'), (3, 'Horas Extraordinárias', 'A', 16, 'EX'), "
                               "(41, 'Faltas Justificadas', 'D', 4, 'FJ'), (42, 'Faltas Mês', 'D', 14, 'FI'), "
                               "(43, 'Faltas Remuneradas', 'E', 4, 'FJ'), (80, 'Adiantamento', 'D', 23, 'OU')"));
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (?, 'Estabelecimento 2')"), {kEstablishment});
        QSqlQuery func(db.sql());
        func.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, HORASSEMANA, ACTUAL) "
                                    "VALUES (?, ?, ?, 'E', 40, 'S')"));
        QSqlQuery receipt(db.sql());
        receipt.prepare(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                                       "ABONOS, DESCONTOS, VALOUTDEDUZ, CAIXA, IRS, SINDICATO, VALLIQUIDO) "
                                       "VALUES (?, ?, ?, ?, ?, '2024', 'S', 'E', ?, ?, 50, ?, ?, 0, ?)"));
        QSqlQuery line(db.sql());
        line.prepare(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, QTD, UNIDADE, ABONO, DESCONTO) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"));
        const auto bind = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                throw zz::Error(q.lastError().text());
        };
        for (int e = 1; e <= employees; ++e)
            bind(func, {kEstablishment, e, QStringLiteral("Funcionário Gerado %1").arg(e)});
        int recnro = 0;
        const QString hrs = QStringLiteral("Hrs"), dias = QStringLiteral("Dias"), none;
        for (int month = 1; month <= 12; ++month) {
            const QVariant date = db.dialect().toDb(QDateTime(QDate(2024, month, 28), QTime(0, 0)));
            for (int e = 1; e <= employees; ++e) {
                const double base = 800.0 + (e % 60) * 45.5;
                const double extra = (e % 7) * 12.25;
                const double absence = (e % 11) * 3.1;
                bind(receipt, {++recnro, date, kEstablishment, e, month, base + extra, absence + 50, base * 0.11,
                               base * 0.12, base + extra - absence - 50 - base * 0.23});
                bind(line, {recnro, 1, 0, none, base, 0});
                bind(line, {recnro, 3, e % 7, hrs, extra, 0});
                bind(line, {recnro, 41, e % 3, dias, 0, absence});
                bind(line, {recnro, 42, 0, none, 0, e % 97 == 0 ? base : 0.0});
                bind(line, {recnro, 43, e % 2, dias, 0, 0});
                bind(line, {recnro, 80, 0, none, 0, 50.0});
            }
        }
        db.commit();
    }
};

// One prepared query over the same payslips and lines, and the same number of month rows
// written by a prepared insert in one transaction.
double floorSeconds(zz::Database &db, int *rowsWritten)
{
    QElapsedTimer t;
    t.start();
    std::vector<QVariantList> rows;
    {
        QSqlQuery q = db.query(QStringLiteral(
                                   "SELECT M.RECNRO, M.MES, M.ESTNRO, M.FUNCNRO, M.VALLIQUIDO, D.TRSNRO, D.QTD, D.UNIDADE, "
                                   "D.ABONO FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO WHERE M.ANO = ? AND "
                                   "M.ESTNRO BETWEEN ? AND ? AND M.FUNCNRO BETWEEN ? AND ? AND M.FECHADO = 'S' "
                                   "ORDER BY M.RECNRO, D.TRSNRO"),
                               {QStringLiteral("2024"), 1, 99, 1, 99999999});
        int last = -1;
        while (q.next()) {
            const int rec = q.value(0).toInt();
            (void)q.value(6).toDouble();
            (void)q.value(7).toString();
            (void)q.value(8).toDouble();
            if (rec != last) {
                rows.push_back({q.value(1), q.value(2), q.value(3), q.value(4)});
                last = rec;
            }
        }
    }
    db.begin();
    db.exec(QStringLiteral("DELETE FROM FUNCESTAT WHERE UTIL = 'FLOOR'"));
    QSqlQuery insert = db.prepare(
        QStringLiteral("INSERT INTO FUNCESTAT (UTIL, ANO, MES, ESTABEL, FUNCNRO, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, "
                       "HRSFALTAIJNREM, HRSFALTATOT, HRSEXTRAS, VALEXTRAS, VALABONOS, VALDESCONTOS, VALOUTDEDUZ, VALCAIXA, "
                       "VALIRS, VALSINDICATO, VALLIQUIDO) VALUES ('FLOOR', '2024', ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                       "0, 0, 0, ?)"));
    for (const QVariantList &r : rows)
        db.run(insert, r);
    db.commit();
    *rowsWritten = static_cast<int>(rows.size());
    return t.nsecsElapsed() / 1e9;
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
        // The floor once first, so that the run and the timed floor both find the rows in the caches.
        int warm = 0;
        floorSeconds(*c.company, &warm);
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
        if (!run.complete() || run.receipts != employees * 12 || run.rows != employees * 12) {
            std::fprintf(stderr, "%d payslips, %d rows; %s\n", run.receipts, run.rows, qPrintable(run.stop));
            state.SkipWithError("the run did not take every payslip");
            break;
        }
        int written = 0;
        const double floorCpuStart = cpuSeconds();
        const double floor = floorSeconds(*c.company, &written);
        const double floorCpu = cpuSeconds() - floorCpuStart;
        state.counters["run_s"] = seconds;
        state.counters["run_cpu_s"] = cpuUsed;
        state.counters["receipts/s"] = run.receipts / seconds;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = seconds / floor;
        state.counters["floor_cpu_s"] = floorCpu;
        state.counters["cpu_ratio"] = cpuUsed / floorCpu;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_AnnualConsult, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnnualConsult, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
