// The bank-of-hours receipts of a month: 10,000 employees with 20 movements each,
// generated and then annulled, against the floor: the same receipt and line rows
// inserted, then deleted, by statements prepared once, in one transaction.
//
//   zz_bench_HoursReceiptsBench --benchmark_counters_tabular=true
//   (PostgreSQL: ZZ_PG_HOST=<socket folder> [ZZ_PG_USER=...])

#include "BenchSupport.h"
#include "employees/HoursReceipts.h"

#include <QElapsedTimer>

#include <vector>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

constexpr int kMovements = 20;
constexpr int kYear = 2024;
constexpr int kMonth = 3;

// The month's movements: each employee a credit or a debit on 20 days of March.
void fillMovements(zz::Database &db, int employees)
{
    zz::Transaction tc(db);
    QSqlQuery ins = db.prepare(QStringLiteral(
        "INSERT INTO FUNCBANCOHORAS (ESTABEL, CODIGO, DATA, TRSNRO, DESIGNACAO, TIPO, NHORAS, NHORAS_REAL, NHORAS_SALDO) "
        "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString credit = QStringLiteral("Crédito Banco de Horas");
    const QString debit = QStringLiteral("Débito Banco de Horas");
    for (int e = 1; e <= employees; ++e) {
        double balance = 0;
        for (int m = 0; m < kMovements; ++m) {
            const bool isDebit = (e + m) % 3 == 0;
            const double hours = 1 + (m % 4) * 0.5;
            balance += isDebit ? -hours : hours;
            db.run(ins, {e, QDateTime(QDate(kYear, kMonth, 1 + m), QTime(0, 0)), isDebit ? 70 : 71,
                         isDebit ? debit : credit, isDebit ? QStringLiteral("D") : QStringLiteral("C"), hours,
                         isDebit ? -hours : hours, balance});
        }
    }
    tc.commit();
}

// The floor: the rows generation writes, built in memory, inserted and deleted again.
double floorSeconds(zz::Database &db, int employees)
{
    struct Line
    {
        int recnro;
        QDateTime data;
        QString tipo, designacao;
        double hours;
    };
    std::vector<Line> lines;
    lines.reserve(static_cast<std::size_t>(employees) * kMovements);
    for (int e = 1; e <= employees; ++e)
        for (int m = 0; m < kMovements; ++m) {
            const bool isDebit = (e + m) % 3 == 0;
            lines.push_back(Line{e, QDateTime(QDate(kYear, kMonth, 1 + m), QTime(0, 0)),
                                 isDebit ? QStringLiteral("D") : QStringLiteral("C"),
                                 isDebit ? QStringLiteral("Débito Banco de Horas") : QStringLiteral("Crédito Banco de Horas"),
                                 1 + (m % 4) * 0.5});
        }
    const QDateTime monthEnd(QDate(kYear, kMonth, 31), QTime(0, 0));
    QElapsedTimer t;
    t.start();
    {
        zz::Transaction tc(db);
        QSqlQuery line = db.prepare(QStringLiteral(
            "INSERT INTO RECDET_BNCHORAS (RECNRO, DATA, TIPO, DESIGNACAO, NHORAS, NHORAS_REAL) VALUES (?, ?, ?, ?, ?, ?)"));
        QSqlQuery master = db.prepare(QStringLiteral(
            "INSERT INTO RECMAS_BNCHORAS (RECNRO, DATA, ESTNRO, FUNCNRO, ABONOS, DESCONTOS, SALDO, PRINTE) "
            "VALUES (?, ?, 1, ?, ?, ?, ?, 'N')"));
        double c = 0, d = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line &l = lines[i];
            db.run(line, {l.recnro, l.data, l.tipo, l.designacao, l.hours, l.tipo == QLatin1String("D") ? -l.hours : l.hours});
            (l.tipo == QLatin1String("D") ? d : c) += l.hours;
            if (i + 1 == lines.size() || lines[i + 1].recnro != l.recnro) {
                db.run(master, {l.recnro, monthEnd, l.recnro, c, d, c - d});
                c = d = 0;
            }
        }
        tc.commit();
    }
    {
        zz::Transaction tc(db);
        QSqlQuery lines2 = db.prepare(QStringLiteral("DELETE FROM RECDET_BNCHORAS WHERE RECNRO IN "
                                                     "(SELECT RECNRO FROM RECMAS_BNCHORAS WHERE DATA = ?)"));
        db.run(lines2, {monthEnd});
        QSqlQuery masters = db.prepare(QStringLiteral("DELETE FROM RECMAS_BNCHORAS WHERE DATA = ?"));
        db.run(masters, {monthEnd});
        tc.commit();
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

void BM_HoursReceipts(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        zz::bench::InstalledCompany c(postgres, QDate(kYear, kMonth, 1));
        zz::Database &db = *c.company;
        fillMovements(db, employees);
        const zz::employees::HoursReceiptRange range{1, 1, 1, 99999999, kYear, kMonth};
        state.ResumeTiming();

        resetPeak();
        QElapsedTimer t;
        t.start();
        const zz::employees::HoursGeneration g = zz::employees::GeraRecibos(db, range);
        const double genS = static_cast<double>(t.nsecsElapsed()) / 1e9;
        t.start();
        const int annulled = zz::employees::AnulaRecibos(db, range);
        const double annulS = static_cast<double>(t.nsecsElapsed()) / 1e9;
        const double peak = peakMegabytes();

        state.PauseTiming();
        if (g.receipts != employees || annulled != employees)
            state.SkipWithError("the run wrote the wrong receipts");
        const double floorS = floorSeconds(db, employees);
        state.counters["generate_s"] = genS;
        state.counters["annul_s"] = annulS;
        state.counters["receipts/s"] = employees / genS;
        state.counters["floor_s"] = floorS;
        state.counters["ratio"] = (genS + annulS) / floorS;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_HoursReceipts, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HoursReceipts, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
