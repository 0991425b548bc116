// Annex A of the single report for a generated company (establishments 11 and 12, 1,000 and
// 10,000 workers with an October receipt of four lines), the work rows already built, on SQLite
// and, when ZZ_PG_HOST names a server, on PostgreSQL. Reported: documents per second, the peak
// memory, and the ratio to the raw floor (RawFloor: the work rows, the employees and the
// overtime sums read, the same bytes written by one QFile), run and floor alternated three
// times and the medians kept. Goal: within 2x on SQLite, 3x on PostgreSQL, under 200 MB.
#include "BenchSupport.h"
#include "legalmaps/SingleReport.h"
#include "platform/Error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QString kUser = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2024");

class Company : public zz::bench::InstalledCompany
{
public:
    Company(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 10, 31))
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.SITEMPR WHERE CODIGO = 1"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'A')"));
        struct Code
        {
            const char *table, *column, *value;
        };
        for (const Code &code : {Code{"CATEGORIAS", "CATPROF", "411"}, Code{"PROFISSOES", "CODPROFISS", "4110"},
                                 Code{"HABILITACOES", "SIGLA", "12"}, Code{"NACIONAL", "QUAPESSOAL", "1"},
                                 Code{"SITPROFISSAO", "SIGLA", "3"}, Code{"NIVQUALIF", "QUADPESSOAL", "4"}}) {
            const QString table = QString::fromLatin1(code.table);
            db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.%1 WHERE CODIGO = 1").arg(table));
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.%1 (CODIGO, DESIGNACAO, %2) VALUES (1, 'Gerado', ?)")
                        .arg(table, QString::fromLatin1(code.column)),
                    {QString::fromLatin1(code.value)});
        }
        db.exec(QStringLiteral("DELETE FROM EMPRESAQP"));
        db.exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO, ENTIDADE, NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, "
                               "NROPESSOAS, CAE, ANEXO3) VALUES (1, 'E000000001', '500000000', 'Empresa Gerada & Filhos, Lda', "
                               "'Rua Nova', 'Lisboa', '1100148', ?, '62010', '12')"),
                {employees});
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CODPOSTAL WHERE CODIGO = '1100-148'"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('1100-148', 'Lisboa')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                               "COLQUAPES) VALUES (101, 'Vencimento', 'Venc.', 'A', 7, 'VB', 1), "
                               "(103, 'Horas Extra', 'H.Extra', 'A', 16, 'EX', 3), (104, 'Prémio', 'Prémio', 'A', 1, 'PR', 2), "
                               "(106, 'Sub. Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 5)"));
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB, DIASUTEIS10) "
                               "VALUES (?, 1, 10, 101, 101, 23)"),
                {kYear});
        for (int est : {11, 12})
            db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, ENTIDADE, NOME, MORADA1, CODPOSTAL, NROPESSOAS, CAE) "
                                   "VALUES (?, ?, ?, 'Rua Nova', '1100-148', ?, '62010')"),
                    {est, QStringLiteral("E%1").arg(est, 9, 10, QLatin1Char('0')), QStringLiteral("Estabelecimento %1").arg(est),
                     employees / 2});
        QSqlQuery func(db.sql());
        func.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, HORASSEMANA, SITEMPRESA, CATEGORIA, PROFISSAO, "
                                    "HABILLITER, NACIONALIDADE, SITPROFISSAO, NIVELQUALIF, LEI2098, TIPOCONTRACTO, REGDURTRAB, "
                                    "SEXO, BENEFICIARIO, DATANASC, DATINICONTRACTO, DATULTPROMOCAO, TIPOFUNC) "
                                    "VALUES (?, ?, ?, ?, 1, 1, 1, 1, 1, 1, 1, 1, '10', '1', ?, ?, ?, ?, ?, 'E')"));
        QSqlQuery receipt(db.sql());
        receipt.prepare(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC) "
                                       "VALUES (?, ?, ?, ?, 10, ?, 'S', 'E')"));
        QSqlQuery line(db.sql());
        line.prepare(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"));
        const QVariant date = db.dialect().toDb(QDate(2024, 10, 31));
        const auto bind = [](QSqlQuery &q, const QVariantList &values) {
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (!q.exec())
                throw zz::Error(q.lastError().text());
        };
        for (int e = 1; e <= employees; ++e) {
            const int est = e % 2 ? 11 : 12;
            const QDate start(2000 + e % 24, 1 + e % 12, 1);
            bind(func, {est, e, QStringLiteral("Funcionário Gerado Conceição %1").arg(e), e % 4 ? 40.0 : 37.5,
                        e % 3 ? QStringLiteral("F") : QStringLiteral("M"), QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0')),
                        db.dialect().toDb(QDate(1960 + e % 40, 1 + e % 12, 1 + e % 28)), db.dialect().toDb(start),
                        db.dialect().toDb(e % 5 ? start : start.addYears(2))});
            bind(receipt, {e, date, est, e, kYear});
            bind(line, {e, 101, 800.0 + (e % 60) * 45.5, 0, 0, QString()});
            bind(line, {e, 103, 7.5 * (e % 9), 0, (e % 9) + 0.5, QStringLiteral("Hrs")});
            bind(line, {e, 104, 50.0 + e % 7, 0, 0, QString()});
            bind(line, {e, 106, 7.63 * 21, 0, 21, QStringLiteral("Dias")});
        }
        db.commit();
        const auto tables = zz::legalmaps::rebuildSingleReportTables(db, kUser, kYear);
        if (!tables.complete())
            throw zz::Error(tables.failure);
    }
};

// The raw floor: the three reads the annex needs, then the same bytes by one QFile.
zz::bench::Timing floorRun(zz::Database &db, const QByteArray &bytes, const QString &path)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT * FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ? ORDER BY ESTABEL, DETAIL"), {kUser, kYear});
        f.read(QStringLiteral("SELECT * FROM FUNC"));
        f.read(QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, SUM(D.QTD) FROM RECIBODET D "
                              "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                              "JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = D.TRSNRO "
                              "WHERE M.ANO = ? AND T.AGRUPATRANS = 'EX' AND D.UNIDADE = 'Hrs' "
                              "GROUP BY M.ESTNRO, M.FUNCNRO"),
               {kYear});
        benchmark::DoNotOptimize(f.touched());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw zz::Error(QStringLiteral("the floor's file was not written"));
    });
}

void BM_SingleReportAnnexA(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, employees);
        const QString folder = c.folder() + QStringLiteral("/xml");
        QDir().mkpath(folder);
        const zz::legalmaps::SingleReportSettings settings = zz::legalmaps::singleReportSettings();
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const auto doc = zz::legalmaps::buildAnnexA(*c.company, kUser, kYear, settings);
        const double built = t.nsecsElapsed() / 1e9;
        const QString problem = doc.complete() ? zz::legalmaps::publishSingleReport(folder, QStringLiteral("RU_ANEXO_A_2024"), doc.bytes)
                                               : doc.failure;
        const double seconds = t.nsecsElapsed() / 1e9;
        const double cpuUsed = cpuSeconds() - cpu;
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(problem));
            state.SkipWithError("the annex stopped");
            break;
        }
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP")) {
            QFile dump(qEnvironmentVariable("ZZ_BENCH_DUMP") + QStringLiteral("-annex-a-%1.xml").arg(postgres ? "pg" : "sqlite"));
            if (dump.open(QIODevice::WriteOnly | QIODevice::Truncate))
                dump.write(doc.bytes);
        }
        // Each later run publishes into a folder of its own, as a first run does.
        int later = 0;
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                const QString again = folder + QStringLiteral("/again%1").arg(++later);
                QDir().mkpath(again);
                return zz::bench::timed([&] {
                    const auto d = zz::legalmaps::buildAnnexA(*c.company, kUser, kYear, settings);
                    if (!d.complete()
                        || !zz::legalmaps::publishSingleReport(again, QStringLiteral("RU_ANEXO_A_2024"), d.bytes).isEmpty())
                        throw zz::Error(QStringLiteral("a later annex stopped"));
                });
            },
            [&] { return floorRun(*c.company, doc.bytes, folder + QStringLiteral("/floor.xml")); });
        state.counters["cold_build_s"] = built;
        state.counters["cold_annex_s"] = seconds;
        state.counters["cold_annex_cpu_s"] = cpuUsed;
        state.counters["workers/s"] = employees / times.run.seconds;
        state.counters["bytes_MB"] = doc.bytes.size() / 1048576.0;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_SingleReportAnnexA, sqlite, false)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SingleReportAnnexA, postgres, true)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return zz::bench::runBenchmarks(argc, argv);
}
