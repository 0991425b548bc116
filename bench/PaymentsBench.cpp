// The pay lists and cheques of 10,000 employees: the transfer list's rebuild against the
// same rows written with prepared statements in one transaction; the list to PDF against
// that floor plus the same texts painted straight onto a QPdfWriter; the numbering of
// 10,000 cheque receipts against plain prepared updates. Rows per second, peak memory.
//
//   zz_bench_PaymentsBench --benchmark_counters_tabular=true
//   (ZZ_PG_HOST set: also on PostgreSQL)

#include "BenchSupport.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payments/ChequeRun.h"
#include "payments/PayList.h"
#include "payments/PayListReport.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"
#include "platform/Nib.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 31);
constexpr int kEmployees = 10000;

// A company whose employees are all paid by `formaPag`, one closed receipt each.
class Company
{
    zz::bench::InstalledCompany m_inst;

public:
    Company(bool postgres, const char *formaPag) : m_inst(postgres, kDate)
    {
        zz::Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES) VALUES ('2024', 1, 3)"));
        db->exec(QStringLiteral("DELETE FROM ESTABEL"));
        db->exec(QStringLiteral("DELETE FROM BANCOS"));
        db->exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        db->exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Banco')"));
        QSqlQuery f = db->prepare(QStringLiteral(
            "INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, FORMAPAG, BANCOCONTA) VALUES (1, ?, ?, 'E', ?, ?)"));
        QSqlQuery r = db->prepare(QStringLiteral(
            "INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, VALLIQUIDO, MES, ANO, FECHADO, BANCO, CHEQUENRO, "
            "CHEQIMPR, FORMAPAG, TIPOFUNC) VALUES (?, ?, 1, ?, ?, 3, '2024', 'S', 1, 0, 'N', ?, 'E')"));
        const QString fp = QString::fromLatin1(formaPag);
        for (int i = 1; i <= kEmployees; ++i) {
            const QString first = QStringLiteral("0033%1").arg(i, 15, 10, QLatin1Char('0'));
            const QString nib = first + QStringLiteral("%1").arg(zz::Nib::checkDigits(first), 2, 10, QLatin1Char('0'));
            db->run(f, {i, QStringLiteral("Funcionário número %1 da Silva").arg(i), fp, nib});
            db->run(r, {i, kDate, i, 700.0 + (i % 900) * 1.37, fp});
        }
        t.commit();
    }
    std::unique_ptr<zz::Database> &db = m_inst.company;
};

zz::payments::PayListRequest transferRequest()
{
    zz::payments::PayListRequest rq;
    rq.type = zz::payments::PayType::Transfer;
    rq.year = QStringLiteral("2024");
    rq.month = 3;
    rq.estabel = 1;
    rq.banco = 1;
    rq.dataProc = kDate;
    return rq;
}

// The floor of the rebuild: the rows it writes, already known, written with prepared
// statements in one transaction.
double rebuildFloor(zz::Database &db)
{
    QList<QVariantList> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT FUNCNRO, NIB, FUNCNOME, VALOR FROM PAGAMDET"));
    while (q.next())
        rows << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    QElapsedTimer t;
    t.start();
    zz::Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM PAGAMMAS WHERE ANO = '2024' AND MES = 3 AND ESTABEL = 1 AND TIPOPAG = 'T'"));
    db.exec(QStringLiteral("DELETE FROM PAGAMDET WHERE ANO = '2024' AND MES = 3 AND ESTABEL = 1 AND TIPOPAG = 'T'"));
    QSqlQuery d = db.prepare(QStringLiteral("INSERT INTO PAGAMDET (ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL, NIB, "
                                            "FUNCNOME, VALOR) VALUES ('2024', 3, 1, 'T', ?, 1, ?, ?, ?)"));
    QSqlQuery m = db.prepare(QStringLiteral(
        "INSERT INTO PAGAMMAS (ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, VALOR) VALUES ('2024', 3, 1, 'T', ?, ?)"));
    for (const QVariantList &r : rows) {
        db.run(d, r);
        db.run(m, {r[0], r[3]});
    }
    tr.commit();
    return t.nsecsElapsed() / 1e9;
}

void BM_TransferRebuild(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "T");
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const zz::payments::PayListResult r = zz::payments::rebuildPayList(*c.db, transferRequest());
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (r.written != kEmployees)
            state.SkipWithError("not every employee was written");
        const double peak = peakMegabytes();
        const double floor = rebuildFloor(*c.db);
        state.counters["run_s"] = run;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = run / floor;
        state.counters["rows/s"] = kEmployees / run;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

// The laid-out texts painted straight onto a PDF: the printing floor.
void paintDirect(const zz::report::PageModel &m, const QString &path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    const double d = writer.resolution() / 25.4;
    QPainter p(&writer);
    bool first = true;
    for (const zz::report::Page &pg : m.pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const zz::report::TextItem &t : pg.texts) {
            p.setFont(zz::report::toQFont(t.style.font));
            p.drawText(QRectF(t.rect.x() * d, t.rect.y() * d, t.rect.width() * d, t.rect.height() * d),
                       Qt::AlignTop | Qt::AlignLeft | Qt::TextDontClip, t.text);
        }
    }
}

void BM_TransferListPdf(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "T");
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const zz::payments::PayListPrint print = zz::payments::buildPayListPrint(
            *c.db, transferRequest(), QStringLiteral("BENCH"), false, kDate);
        const zz::report::PageModel m = zz::payments::payListPages(print, QString());
        zz::report::writePdf(m, dir.filePath(QStringLiteral("list.pdf")));
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        const double peak = peakMegabytes();
        const double floor = rebuildFloor(*c.db);
        t.start();
        paintDirect(m, dir.filePath(QStringLiteral("direct.pdf")));
        const double paint = t.nsecsElapsed() / 1e9;
        state.counters["run_s"] = run;
        state.counters["floor_s"] = floor + paint;
        state.counters["ratio"] = run / (floor + paint);
        state.counters["pages"] = m.pageCount();
        state.counters["rows/s"] = kEmployees / run;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

void BM_ChequeNumbering(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "C");
        zz::payments::NumberingRequest rq;
        rq.selection.year = QStringLiteral("2024");
        rq.selection.month = 3;
        rq.selection.data1 = rq.selection.data2 = kDate;
        rq.banco = 1;
        rq.dataCheque = kDate;
        rq.nextCheque = 100001;
        rq.startPosition = QStringLiteral("1");
        rq.util = QStringLiteral("BENCH");
        // The floor first: the same stamps by plain prepared updates in one transaction
        // (leaving the receipts unnumbered for the run).
        QElapsedTimer t;
        t.start();
        {
            zz::Transaction tr(*c.db);
            QSqlQuery u = c.db->prepare(QStringLiteral(
                "UPDATE RECIBOMAS SET BANCO = ?, CHEQUENRO = ?, DATACHEQUE = ?, CHEQIMPR = 'N' WHERE RECNRO = ?"));
            for (int i = 1; i <= kEmployees; ++i)
                c.db->run(u, {1, 200000 + i, kDate, i});
            tr.commit();
        }
        const double floor = t.nsecsElapsed() / 1e9;
        resetPeak();
        state.ResumeTiming();
        t.start();
        const zz::payments::NumberingResult r = zz::payments::numberCheques(*c.db, rq);
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        if (r.numbered != kEmployees)
            state.SkipWithError("not every cheque was numbered");
        const double peak = peakMegabytes();
        state.counters["run_s"] = run;
        state.counters["floor_s"] = floor;
        state.counters["ratio"] = run / floor;
        state.counters["rows/s"] = kEmployees / run;
        state.counters["peak_MB"] = peak;
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_TransferRebuild, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferRebuild, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
