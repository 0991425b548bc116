// The receipt run of a month on a generated company (1,000 and 10,000 employees, about
// six lines a receipt), on SQLite and, when ZZ_PG_HOST names a server, on PostgreSQL.
// Reported: receipts per second, the peak memory of the run, and the ratios to two floors
// measured in the same program run on the rows the run wrote: the same receipts, lines
// and movement updates written in one transaction through QSqlQuery prepared statements
// (floor_s), and through the engine's own interface (raw_floor_s: sqlite3_prepare_v2,
// sqlite3_bind_*, sqlite3_step on SQLite; COPY ... FROM STDIN on libpq, the movements
// through a temporary table, on PostgreSQL).
#include "BenchSupport.h"
#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payroll/ReceiptRun.h"
#include "platform/Aliases.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>

namespace {

const QDate kDate(2024, 3, 31);

// A company of n employees with a month of movements, on one backend.
class GeneratedCompany : public zz::bench::InstalledCompany
{
public:
    GeneratedCompany(bool postgres, int employees) : InstalledCompany(postgres, kDate)
    {
        fill(employees);
    }

private:
    void fill(int employees)
    {
        zz::Database &db = *company;
        db.begin();
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, "
                               "SALARIO_MINIMO, DIASUTEIS3) VALUES ('2024', 1, 3, 1, 2, 3, 4, 820, 21)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, "
                               "LIMMAX) VALUES (1, 'Regime geral', 23.75, 11, 4888.92)"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VALOR, "
                               "ESC1VAL1, ESC1VAL2, ESC1PERC, ESC2VAL1, ESC2VAL2, ESC2PERC) VALUES "
                               "(1, 'Escalões', '2', 0, 0, 1500, 1, 1400, 100000, 1.5), "
                               "(2, 'Quota fixa', '1', 7.5, 0, 0, 0, 0, 0, 0)"));
        for (int t = 1; t <= 3; ++t) {
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSMAS (CODIGO, DESIGNACAO) VALUES (?, ?)"),
                    {t, QStringLiteral("Tabela %1").arg(t)});
            double lower = 0;
            for (int b = 1; b <= 12; ++b) {
                const double upper = b == 12 ? 1000000 : 760 + 150 * b;
                const double rate = b == 1 ? 0 : 4 + 2 * b - t;
                db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, "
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
        for (const T &t : {T{1, "A", 7, "VB", 0}, T{20, "A", 4, "SA", 4.77}, T{30, "A", 16, "EX", 0},
                           T{40, "D", 10, "FJ", 0}, T{60, "A", 8, "PR", 0}, T{70, "E", 9, "OU", 0},
                           T{80, "D", 23, "OU", 0}})
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                                   "AGRUPATRANS, MAPCXA_SN, MAPCXA_VAL, SINDICATO_SN, SINDICATO_VAL, IRS_SN, IRS_VAL, "
                                   "SEGURO_SN, IRS_EXTRA, RETENSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'S', 'N', 'N')"),
                    {t.codigo, QStringLiteral("Transacção %1").arg(t.codigo), QStringLiteral("Trs %1").arg(t.codigo),
                     QString::fromLatin1(t.tipo), t.calculo, QString::fromLatin1(t.family),
                     QString::fromLatin1(t.calculo == 23 ? "N" : "S"), t.exempt,
                     QString::fromLatin1(t.calculo == 23 ? "N" : "S"), QString::fromLatin1(t.calculo == 23 ? "N" : "S"),
                     t.exempt});

        QSqlQuery func(db.sql());
        func.prepare(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ESTADOCIVIL, DEFICIENTE, "
                                    "DEPENDENTES, TITULARES, HORASSEMANA, CXAPREV, SINDICATO, BANCO, FORMAPAG, TAXFIXIRS, "
                                    "TAXAIVA, ACTUAL, APROVADO) VALUES (1, ?, ?, 'E', ?, 'N', ?, ?, 40, 1, ?, 3, 'T', 0, 0, "
                                    "'S', 'S')"));
        QSqlQuery fixed(db.sql());
        fixed.prepare(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR) "
                                     "VALUES (1, ?, 1, 'Venc.Base', 'A', ?)"));
        QSqlQuery move(db.sql());
        move.prepare(QStringLiteral(
            "INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, "
            "SINDICATO, HORAS, DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, TIPOFUNC, IRS_EXTRA, VALEQUIP, "
            "ANO) VALUES (?, 1, ?, ?, ?, ?, ?, ?, 'S', ?, ?, ?, ?, ?, ?, 0, 3, 'N', 0, 'A', 'E', 'N', 0, '2024')"));
        const QVariant date = db.dialect().toDb(kDate);
        for (int e = 1; e <= employees; ++e) {
            const bool married = e % 2 == 0;
            func.addBindValue(e);
            func.addBindValue(QStringLiteral("Funcionário %1").arg(e));
            func.addBindValue(married ? QStringLiteral("C") : QStringLiteral("S"));
            func.addBindValue(e % 4);
            func.addBindValue(married && e % 3 == 0 ? 2 : 1);
            func.addBindValue(e % 5 == 0 ? 2 : 1);
            func.exec();
            fixed.addBindValue(e);
            fixed.addBindValue(800.0 + (e % 60) * 45.5);
            fixed.exec();
            struct M
            {
                int trs;
                const char *tipo;
                int calculo;
                double horas, dias, valor, perc;
            };
            const M moves[] = {
                {1, "A", 7, 0, 0, 0, 0},
                {20, "A", 4, 0, 21.0 - e % 3, 7.63, 0},
                {30, "A", 16, 1.0 + e % 6, 0, 0, 150},
                {40, "D", 10, 0, 1.0 + e % 2, 0, 0},
                {60, "A", 8, 0, 0, 0, 5},
                e % 2 ? M{70, "E", 9, 0, 2, 10, 0} : M{80, "D", 23, 0, 0, 35.5, 0},
            };
            for (const M &m : moves) {
                const QString flag = m.calculo == 23 ? QStringLiteral("N") : QStringLiteral("S");
                for (const QVariant &v : QVariantList{date, e, m.trs, QStringLiteral("Trs %1").arg(m.trs),
                                                       QString::fromLatin1(m.tipo), m.calculo, flag, flag, flag, m.horas,
                                                       m.dias, m.valor, m.perc})
                    move.addBindValue(v);
                move.exec();
            }
        }
        db.commit();
    }
};

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

struct Rows
{
    QList<QVariantList> receipts, lines, movements;
};

Rows readRows(zz::Database &db)
{
    Rows rows;
    const auto all = [&](const QString &sql, QList<QVariantList> &into) {
        QSqlQuery q = db.query(sql);
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            into << row;
        }
    };
    all(QStringLiteral("SELECT RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, ABONOS, DESCONTOS, "
                       "ESTATISTICAS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, BANCO, CHEQUENRO, "
                       "CHEQIMPR, FORMAPAG, TIPOFUNC, VALIVA, DIASUTEIS, VALOUTDEDUZ, IRS_EXTRA FROM RECIBOMAS"),
        rows.receipts);
    all(QStringLiteral("SELECT RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, DESCRED, "
                       "DESIGNACAO, VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, "
                       "VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, VALNSUJEITO FROM RECIBODET"),
        rows.lines);
    all(QStringLiteral("SELECT RECNRO, PROCESSADO, VALOR, DIAS, DATAPROC, ESTABEL, CODIGO, TRSNRO FROM RECMOVIM"),
        rows.movements);
    return rows;
}

void resetRun(zz::Database &db)
{
    db.exec(QStringLiteral("DELETE FROM RECIBODET"));
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'N', RECNRO = 0"));
}

// The floor: the same rows written with prepared statements in one transaction.
double floorSeconds(zz::Database &db, const Rows &rows)
{
    resetRun(db);
    QElapsedTimer t;
    t.start();
    db.begin();
    const auto writeAll = [&](const QString &sql, const QList<QVariantList> &data) {
        QSqlQuery q(db.sql());
        q.prepare(sql);
        for (const QVariantList &row : data) {
            for (int i = 0; i < row.size(); ++i)
                q.bindValue(i, db.dialect().toDb(row.at(i)));
            q.exec();
        }
    };
    writeAll(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, "
                            "ABONOS, DESCONTOS, ESTATISTICAS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, "
                            "CAIXAINCID, BANCO, CHEQUENRO, CHEQIMPR, FORMAPAG, TIPOFUNC, VALIVA, DIASUTEIS, VALOUTDEDUZ, "
                            "IRS_EXTRA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             rows.receipts);
    writeAll(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, "
                            "DESCRED, DESIGNACAO, VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, "
                            "VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, VALNSUJEITO) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             rows.lines);
    writeAll(QStringLiteral("UPDATE RECMOVIM SET RECNRO = ?, PROCESSADO = ?, VALOR = ?, DIAS = ? "
                            "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
             rows.movements);
    db.commit();
    return t.nsecsElapsed() / 1e9;
}

// The rows as the engine's interface takes them, converted before the clock starts.
struct Cell
{
    enum Kind { Null, Int, Real, Text } kind = Null;
    qint64 i = 0;
    double d = 0;
    QByteArray text;
};
using Table = std::vector<std::vector<Cell>>;

Table cells(const QList<QVariantList> &rows)
{
    Table out;
    out.reserve(static_cast<std::size_t>(rows.size()));
    for (const QVariantList &row : rows) {
        std::vector<Cell> r;
        for (const QVariant &v : row) {
            Cell c;
            if (v.isNull()) {
                c.kind = Cell::Null;
            } else if (v.typeId() == QMetaType::Double) {
                c.kind = Cell::Real;
                c.d = v.toDouble();
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                c.kind = Cell::Int;
                c.i = v.toLongLong();
            } else if (v.typeId() == QMetaType::QDateTime) {
                c.kind = Cell::Text;
                c.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            } else {
                c.kind = Cell::Text;
                c.text = v.toString().toUtf8();
            }
            r.push_back(std::move(c));
        }
        out.push_back(std::move(r));
    }
    return out;
}

const char *kInsertReceipt =
    "INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, ABONOS, DESCONTOS, "
    "ESTATISTICAS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, BANCO, CHEQUENRO, CHEQIMPR, "
    "FORMAPAG, TIPOFUNC, VALIVA, DIASUTEIS, VALOUTDEDUZ, IRS_EXTRA) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *kInsertLine =
    "INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, DESCRED, DESIGNACAO, "
    "VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, "
    "VALNSUJEITO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char *kUpdateMovement = "UPDATE RECMOVIM SET RECNRO = ?, PROCESSADO = ?, VALOR = ?, DIAS = ? "
                              "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?";

// SQLite's C API, one transaction.
double rawSqliteSeconds(zz::Database &db, const Table &receipts, const Table &lines, const Table &movements)
{
    resetRun(db);
    sqlite3 *h = zz::sqliteHandle(db);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    const auto writeAll = [h](const char *sql, const Table &rows) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        for (const std::vector<Cell> &row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const Cell &c = row[i];
                const int at = static_cast<int>(i) + 1;
                switch (c.kind) {
                case Cell::Null: sqlite3_bind_null(st, at); break;
                case Cell::Int: sqlite3_bind_int64(st, at, c.i); break;
                case Cell::Real: sqlite3_bind_double(st, at, c.d); break;
                case Cell::Text: sqlite3_bind_text(st, at, c.text.constData(), static_cast<int>(c.text.size()), SQLITE_STATIC); break;
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                std::fprintf(stderr, "raw floor: %s\n", sqlite3_errmsg(h));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    writeAll(kInsertReceipt, receipts);
    writeAll(kInsertLine, lines);
    writeAll(kUpdateMovement, movements);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    return t.nsecsElapsed() / 1e9;
}

// libpq's COPY, one transaction; the movement updates through a temporary table.
double copyPgSeconds(zz::Database &db, const Table &receipts, const Table &lines, const Table &movements)
{
    resetRun(db);
    pg_conn *h = zz::pgHandle(db);
    const auto copy = [h](const QString &statement, const Table &rows) {
        zz::PgCopy c(h, statement);
        for (const std::vector<Cell> &row : rows) {
            for (const Cell &cell : row) {
                switch (cell.kind) {
                case Cell::Null: c.addNull(); break;
                case Cell::Int: c.add(static_cast<int>(cell.i)); break;
                case Cell::Real: c.add(cell.d); break;
                case Cell::Text: c.add(QString::fromUtf8(cell.text)); break;
                }
            }
            c.endRow();
        }
        c.finish();
    };
    QElapsedTimer t;
    t.start();
    db.begin();
    copy(QStringLiteral("COPY RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, ABONOS, DESCONTOS, "
                        "ESTATISTICAS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, BANCO, CHEQUENRO, "
                        "CHEQIMPR, FORMAPAG, TIPOFUNC, VALIVA, DIASUTEIS, VALOUTDEDUZ, IRS_EXTRA) FROM STDIN"),
         receipts);
    copy(QStringLiteral("COPY RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, DESCRED, "
                        "DESIGNACAO, VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, "
                        "VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, VALNSUJEITO) FROM STDIN"),
         lines);
    zz::PgStatement(h, QStringLiteral("CREATE TEMP TABLE FLOOR_MOV (RECNRO integer, PROCESSADO varchar(1), VALOR double "
                                      "precision, DIAS double precision, DATAPROC timestamp(0), ESTABEL integer, "
                                      "CODIGO integer, TRSNRO integer) ON COMMIT DROP"))
        .exec();
    copy(QStringLiteral("COPY FLOOR_MOV FROM STDIN"), movements);
    zz::PgStatement(h, QStringLiteral("UPDATE RECMOVIM SET RECNRO = f.RECNRO, PROCESSADO = f.PROCESSADO, VALOR = f.VALOR, "
                                      "DIAS = f.DIAS FROM FLOOR_MOV f WHERE RECMOVIM.DATAPROC = f.DATAPROC AND "
                                      "RECMOVIM.ESTABEL = f.ESTABEL AND RECMOVIM.CODIGO = f.CODIGO AND "
                                      "RECMOVIM.TRSNRO = f.TRSNRO"))
        .exec();
    db.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_ReceiptRun(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        GeneratedCompany c(postgres, employees);
        zz::payroll::RunRequest rq;
        rq.date = kDate;
        rq.workingDays = 21;
        rq.estabelFrom = 1;
        rq.estabelTo = 1;
        rq.codigoFrom = 1;
        rq.codigoTo = 99999999;
        rq.workingYear = QStringLiteral("2024");
        rq.workingDate = kDate;
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_BATCH"))
            rq.batchSize = qEnvironmentVariableIntValue("ZZ_BENCH_BATCH");
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        // Where the time goes: reading up to the first phase, computing, writing.
        double computeStart = 0, writeStart = 0;
        zz::payroll::RunObserver phases;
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
        const double peak = peakMegabytes();
        if (report.receiptsClosed != employees)
            state.SkipWithError("not every receipt was closed");
        const Rows rows = readRows(*c.company);
        const double floor = floorSeconds(*c.company, rows);
        const Table receipts = cells(rows.receipts), lines = cells(rows.lines), movements = cells(rows.movements);
        const double rawCpuStart = cpuSeconds();
        const double raw = postgres ? copyPgSeconds(*c.company, receipts, lines, movements)
                                    : rawSqliteSeconds(*c.company, receipts, lines, movements);
        const double rawCpu = cpuSeconds() - rawCpuStart;
        state.counters["run_s"] = runSeconds;
        state.counters["read_s"] = computeStart;
        state.counters["compute_s"] = writeStart - computeStart;
        state.counters["write_s"] = runSeconds - writeStart;
        state.counters["receipts/s"] = employees / runSeconds;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = runSeconds / floor;
        state.counters["raw_floor_s"] = raw;
        state.counters["raw_ratio"] = runSeconds / raw;
        state.counters["run_cpu_s"] = runCpu;
        state.counters["raw_floor_cpu_s"] = rawCpu;
        state.counters["peak_MB"] = peak;
        state.counters["lines"] = static_cast<double>(rows.lines.size());
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_ReceiptRun, sqlite, false)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReceiptRun, postgres, true)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return zz::bench::runBenchmarks(argc, argv); }
