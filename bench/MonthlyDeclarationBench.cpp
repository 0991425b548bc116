// The monthly remuneration declaration of a month and its file on a generated company of
// 1,000 and 10,000 employees (regular pay, a holiday subsidy on a third, a meal allowance with
// an exempt part, union dues), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: receipts per second, the peak memory of each step and the ratios to floors timed
// in the same program run:
// - run: the month's receipts and lines read by one query each, then the rows the run wrote
//   (all three work tables) inserted again by prepared statements in one transaction (goal: 3x);
// - file: the worker lines read by one query, then the file's bytes written by one QFile
//   (goal: 2x).
#include "BenchSupport.h"
#include "legalmaps/MonthlyDeclaration.h"
#include "platform/Error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::readAll;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 31);
const QString kUser = QStringLiteral("BENCH");
constexpr int kEstablishment = 2;
const QString kWorkTables[] = {QStringLiteral("MAPA_DMRAT1"), QStringLiteral("MAPA_DMRAT2"), QStringLiteral("MAPA_DMRAT3")};

// Transactions 1 (base salary), 2 (meal allowance, nature R, partly exempt) and 3 (holiday
// subsidy, family SF).
class DeclarationCompany : public zz::bench::InstalledCompany
{
public:
    DeclarationCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        zz::Database &db = *company;
        zz::legalmaps::ensureMonthlyDeclarationTables(db);
        db.begin();
        db.exec(QStringLiteral("DELETE FROM RECIBODET"));
        db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        db.exec(QStringLiteral("DELETE FROM EMPRESAQP"));
        db.exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO, NOME, NIF, REP_FINANCAS, NIF_TOC, NIF_REPLEGAL) "
                               "VALUES (1, 'Empresa Gerada', '501234567', '1234', '223344556', '112233445')"));
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO IN (1, 2, 3)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                               "NATREM, RETENSAO) VALUES (1, 'Vencimento Base', 'Venc.Base', 'A', 7, 'VB', 'P', 'N'), "
                               "(2, 'Subsídio de Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 'R', 'N'), "
                               "(3, 'Subsídio de Férias', 'Sub.Férias', 'A', 1, 'SF', 'F', 'N')"));
        db.exec(QStringLiteral("DELETE FROM PARGER WHERE ANO = '2024'"));
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCBASELIB) "
                               "VALUES ('2024', 1, 3, 1, 4, 1)"));
        db.exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = ?"), {kEstablishment});
        QSqlQuery func(db.sql());
        func.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, CONTRIB, TIPOFUNC) VALUES (?, ?, ?, ?, 'E')"));
        QSqlQuery receipt(db.sql());
        receipt.prepare(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                                       "VALBRUTO, IRS, CAIXA, SINDICATO, IRS_EXTRA, CAIXAINCID) "
                                       "VALUES (?, ?, ?, ?, 3, '2024', 'S', 'E', ?, ?, ?, ?, 0, ?)"));
        QSqlQuery line(db.sql());
        line.prepare(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, IRS, "
                                    "IRS_EXTRA, CAIXA, AGRUPATRANS, CALCULO, ANO) VALUES (?, ?, 'A', ?, 0, ?, 'S', 'N', 'S', "
                                    "?, ?, '2024')"));
        const QVariant date = db.dialect().toDb(kDate);
        const auto bind = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                throw zz::Error(q.lastError().text());
        };
        for (int e = 1; e <= employees; ++e) {
            bind(func, {kEstablishment, e, QStringLiteral("Funcionário Gerado %1").arg(e), QString::number(200000000 + e)});
            const double salary = 800.0 + (e % 60) * 45.5;
            const double meal = 7.63 * 21;
            const double holiday = e % 3 == 0 ? salary : 0.0;
            const double gross = salary + meal + holiday;
            const double subject = gross - 4.27 * 21;
            bind(receipt, {e, date, kEstablishment, e, gross, std::floor(subject * 0.12), subject * 0.11,
                           e % 4 == 0 ? subject * 0.01 : 0.0, subject});
            bind(line, {e, 1, salary, 0, QStringLiteral("VB"), 7});
            bind(line, {e, 2, meal, 4.27 * 21, QStringLiteral("SA"), 5});
            if (holiday > 0)
                bind(line, {e, 3, holiday, 0, QStringLiteral("SF"), 1});
        }
        db.commit();
    }
};

// Run floor: the reads the run needs, then the rows it wrote inserted again.
double runFloorSeconds(zz::Database &db)
{
    struct Table
    {
        QString name;
        QStringList columns;
        QList<QVariantList> rows;
    };
    std::vector<Table> written;
    for (const QString &name : kWorkTables) {
        Table t{name, {}, {}};
        t.rows = readAll(db.query(QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(name), {kUser}), &t.columns);
        written.push_back(std::move(t));
    }
    const QVariantList period{db.dialect().toDb(QDate(2024, 3, 1)), db.dialect().toDb(QDate(2024, 4, 1))};
    const QString where = QStringLiteral("M.DATA >= ? AND M.DATA < ? AND (M.TIPOFUNC IS NULL OR M.TIPOFUNC <> 'N')");

    QElapsedTimer t;
    t.start();
    const auto receipts = readAll(db.query(QStringLiteral("SELECT M.RECNRO, M.DATA, M.ESTNRO, M.FUNCNRO, M.TIPOFUNC, "
                                                          "M.VALBRUTO, M.IRS, M.CAIXA, M.SINDICATO, M.IRS_EXTRA, M.FECHADO "
                                                          "FROM RECIBOMAS M WHERE %1 ORDER BY M.RECNRO")
                                               .arg(where),
                                           period));
    const auto lines = readAll(db.query(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.ABONO, D.DESCONTO, D.VALNSUJEITO, "
                                                       "D.IRS, D.IRS_EXTRA, D.CAIXA, D.AGRUPATRANS, D.CALCULO, D.ANO "
                                                       "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 "
                                                       "ORDER BY D.RECNRO, D.TRSNRO")
                                            .arg(where),
                                        period));
    benchmark::DoNotOptimize(receipts.size() + lines.size());
    db.begin();
    for (const Table &table : written) {
        db.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(table.name), {kUser});
        QStringList marks;
        for (int i = 0; i < table.columns.size(); ++i)
            marks << QStringLiteral("?");
        QSqlQuery q(db.sql());
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table.name, table.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
        for (const QVariantList &row : table.rows) {
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, row.at(i));
            q.exec();
        }
    }
    db.commit();
    return t.nsecsElapsed() / 1e9;
}

// File floor: the worker lines by one query, the same bytes by one QFile.
double fileFloorSeconds(zz::Database &db, const QByteArray &bytes, const QString &path)
{
    QElapsedTimer t;
    t.start();
    const auto rows = readAll(
        db.query(QStringLiteral("SELECT * FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006' ORDER BY LINHA"), {kUser}));
    benchmark::DoNotOptimize(rows.size());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return -1;
    f.close();
    return t.nsecsElapsed() / 1e9;
}

void BM_MonthlyDeclaration(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        DeclarationCompany c(postgres, employees);
        const QString path = c.folder() + QStringLiteral("/501234567_DRM.txt");
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        double cpu = cpuSeconds();
        const zz::legalmaps::DeclarationRun run =
            zz::legalmaps::runMonthlyDeclaration(*c.company, {kUser, QStringLiteral("2024"), 3});
        const double runSeconds = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double runPeak = peakMegabytes();
        if (!run.complete() || run.receipts != employees) {
            std::fprintf(stderr, "%d receipts; %s\n", run.receipts, qPrintable(run.problems.join(QStringLiteral("; "))));
            state.SkipWithError("the declaration did not take every receipt");
            break;
        }
        resetPeak();
        state.ResumeTiming();

        zz::legalmaps::DeclarationFileOptions o;
        o.year = QStringLiteral("2024");
        o.month = 3;
        o.fileDate = kDate;
        t.restart();
        cpu = cpuSeconds();
        const int records = zz::legalmaps::writeMonthlyDeclarationFile(*c.company, kUser, o, path);
        const double fileSeconds = t.nsecsElapsed() / 1e9;
        const double fileCpu = cpuSeconds() - cpu;

        state.PauseTiming();
        const double filePeak = peakMegabytes();
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        const QByteArray bytes = written.readAll();
        const double fileFloor = fileFloorSeconds(*c.company, bytes, path + QStringLiteral(".floor"));
        const double runFloor = runFloorSeconds(*c.company);
        state.counters["run_s"] = runSeconds;
        state.counters["run_cpu_s"] = runCpu;
        state.counters["run_receipts/s"] = run.receipts / runSeconds;
        state.counters["run_lines"] = run.lines;
        state.counters["run_floor_s"] = runFloor;
        state.counters["run_ratio"] = runSeconds / runFloor;
        state.counters["run_peak_MB"] = runPeak;
        state.counters["file_s"] = fileSeconds;
        state.counters["file_cpu_s"] = fileCpu;
        state.counters["file_records/s"] = records / fileSeconds;
        state.counters["file_floor_s"] = fileFloor;
        state.counters["file_ratio"] = fileSeconds / fileFloor;
        state.counters["file_peak_MB"] = filePeak;
        state.counters["file_bytes"] = static_cast<double>(bytes.size());
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_MonthlyDeclaration, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MonthlyDeclaration, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
