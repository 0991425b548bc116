// The union map of a month on a generated company: 10,000 members of one union in
// establishment 2, a closed receipt each with six lines, on SQLite and, when ZZ_PG_HOST names
// a server, on PostgreSQL. Reported: rows per second, the peak memory of the run and its
// ratio to a floor timed in the same program run: the month's receipts and lines read by one
// query each, then the rows the run wrote replaced by prepared statements in one
// transaction (goal: within 3x, under 150 MB).
#include "BenchSupport.h"
#include "legalmaps/UnionMap.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::readAll;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 31);
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
constexpr int kUnion = 5;

// Union 5, category 1, transactions 1 to 6: four earnings, an absence and a statistic line.
class UnionCompany : public zz::bench::InstalledCompany
{
public:
    UnionCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO BETWEEN 1 AND 6"));
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CATEGORIAS WHERE CODIGO = 1"));
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.SINDICATOS WHERE CODIGO = ?"), {kUnion});
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA) "
                               "VALUES (?, 'Sindicato Gerado', '1')"),
                {kUnion});
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Operador')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, SINDICATO_SN) "
                               "VALUES (1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'S'), "
                               "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'N'), "
                               "(3, 'Horas Extra', 'H.Extra', 'A', 16, 'S'), "
                               "(4, 'Prémio', 'Prémio', 'A', 1, 'S'), "
                               "(5, 'Faltas', 'Faltas', 'D', 10, 'S'), "
                               "(6, 'Dias Trabalhados', 'Dias', 'E', 1, 'S')"));
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB) VALUES ('2024', 1, 3, 1, 1)"));
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (?, 'Estabelecimento 2')"), {kEstablishment});
        QSqlQuery func(db.sql());
        func.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SINDICATO, CODSINDICATO, CATEGORIA, TIPOFUNC) "
                                    "VALUES (?, ?, ?, ?, ?, 1, 'E')"));
        QSqlQuery receipt(db.sql());
        receipt.prepare(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                                       "SINDICATO) VALUES (?, ?, ?, ?, 3, '2024', 'S', 'E', ?)"));
        QSqlQuery line(db.sql());
        line.prepare(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES (?, ?, ?, ?)"));
        const QVariant date = db.dialect().toDb(kDate);
        const auto bind = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                throw zz::Error(q.lastError().text());
        };
        for (int e = 1; e <= employees; ++e) {
            bind(func, {kEstablishment, e, QStringLiteral("Funcionário Gerado %1").arg(e), kUnion,
                        QStringLiteral("S%1").arg(e)});
            const double base = 800.0 + (e % 60) * 45.5;
            bind(receipt, {e, date, kEstablishment, e, base / 100.0});
            bind(line, {e, 1, base, 0});
            bind(line, {e, 2, 7.63 * 21, 0});
            bind(line, {e, 3, 12.5 * (e % 7), 0});
            bind(line, {e, 4, 50.0, 0});
            bind(line, {e, 5, 0, 10.0 * (e % 3)});
            bind(line, {e, 6, 21, 0});
        }
        db.commit();
        zz::legalmaps::ensureUnionMapTable(db);
    }
};

// The two reads the run needs, then the rows it wrote written again.
double floorSeconds(zz::Database &db)
{
    QStringList columns;
    const auto written =
        readAll(db.query(QStringLiteral("SELECT * FROM SINDICATODET WHERE UTIL = ?"), {kUser}), &columns);
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    const QVariantList values{QStringLiteral("2024"), 3, kEstablishment};

    QElapsedTimer t;
    t.start();
    const auto receipts = readAll(db.query(
        QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.SINDICATO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
            .arg(where),
        values));
    const auto lines = readAll(db.query(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBODET D "
                                                       "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 "
                                                       "ORDER BY D.RECNRO, D.TRSNRO")
                                            .arg(where),
                                        values));
    benchmark::DoNotOptimize(receipts.size() + lines.size());
    db.begin();
    db.exec(QStringLiteral("DELETE FROM SINDICATODET WHERE UTIL = ?"), {kUser});
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db.sql());
    q.prepare(QStringLiteral("INSERT INTO SINDICATODET (%1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (const QVariantList &row : written) {
        for (int i = 0; i < row.size(); ++i)
            q.bindValue(i, row.at(i));
        q.exec();
    }
    db.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_UnionMap(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        UnionCompany c(postgres, employees);
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::legalmaps::UnionMapRun run =
            zz::legalmaps::runUnionMap(*c.company, {kUser, QStringLiteral("2024"), 3, kEstablishment, kUnion});
        const double seconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;

        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!run.complete() || static_cast<int>(run.rows.size()) != employees) {
            std::fprintf(stderr, "%zu rows; %s\n", run.rows.size(), qPrintable(run.problem));
            state.SkipWithError("the map did not give one row a member");
            break;
        }
        const double floor = floorSeconds(*c.company);
        state.counters["run_s"] = seconds;
        state.counters["run_cpu_s"] = runCpu;
        state.counters["rows/s"] = employees / seconds;
        state.counters["lines/s"] = 6.0 * employees / seconds;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = seconds / floor;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_UnionMap, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UnionMap, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
