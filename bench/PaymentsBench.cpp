// The pay lists and cheques of 10,000 employees against raw floors (RawFloor): the transfer
// list's rebuild against its receipts read and the same rows written again in one
// transaction; the list to PDF against that floor plus the same texts painted straight onto a
// QPdfWriter; the numbering of 10,000 cheque receipts against their read and the same stamps
// written by key; the PS2 file against the rebuild's floor plus the same 10,002 lines written
// by a plain loop; the SEPA message (no upload) against that floor plus the same elements
// written from memory and their SHA-1. Rows per second, peak memory, wall and CPU ratios.
// Goal: within 2x on SQLite, 3x on PostgreSQL.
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
#include "payments/Ps2File.h"
#include "payments/SepaMessage.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"
#include "platform/Nib.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QXmlStreamWriter>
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

using zz::bench::cpuSeconds;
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
        // The files' folders are mapped onto this installation.
        qputenv("VELQUARISEN_ROOT", m_inst.root().toUtf8());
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
    QString root() const { return m_inst.root(); }

    // What the bank files need of the paying bank, the employees and the parameters.
    void prepareBankFiles()
    {
        zz::Transaction t(*db);
        db->exec(QStringLiteral("UPDATE PARGER SET FICHBANCO = 'C:\\Qarn\\PS2.TXT'"));
        db->exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160', IBAN = 'PT50000700001234567890160', "
                                "BIC = 'BESCPTPL', BBAN = '0007 0000 12345678901 60', MORADA1 = 'Av. da República', "
                                "MORADA2 = '10', CODPOSTAL = '4000-001' WHERE CODIGO = 1"));
        db->exec(QStringLiteral("UPDATE ESTABEL SET MORADA1 = 'Rua Nº 1', MORADA2 = '2º Esq', CODPOSTAL = '4000-001'"));
        db->exec(QStringLiteral("UPDATE FUNC SET BANCO2 = 1, MORADA1 = 'Rua das Flores', MORADA2 = '3', "
                                "CODPOSTAL = '4000-001', CONTRIB = '123456789'"));
        t.commit();
    }
};

// The figures every benchmark here reports.
void setCounters(benchmark::State &state, const zz::bench::Compared &times, double peak)
{
    state.counters["rows/s"] = kEmployees / times.run.seconds;
    zz::bench::reportFloor(state, times.run, times.floor, peak);
}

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

// The transfer list's rows of the month as a rebuild left them, to be written again by its floor.
struct PayRows
{
    QStringList masterColumns, lineColumns;
    zz::bench::Table masters, lines;
};

const QString kPayKey = QStringLiteral("ANO = '2024' AND MES = 3 AND ESTABEL = 1 AND TIPOPAG = 'T'");

PayRows payRows(zz::Database &db)
{
    PayRows w;
    w.masters = zz::bench::capture(db, QStringLiteral("SELECT * FROM PAGAMMAS WHERE %1").arg(kPayKey), {}, &w.masterColumns);
    w.lines = zz::bench::capture(db, QStringLiteral("SELECT * FROM PAGAMDET WHERE %1").arg(kPayKey), {}, &w.lineColumns);
    return w;
}

// The raw floor of the rebuild: the month's receipts read as it selects them, the list's
// rows replaced in one transaction.
void rebuildFloorWork(zz::Database &db, const PayRows &w)
{
    zz::bench::RawFloor f(db);
    f.read(QStringLiteral("SELECT R.RECNRO, R.FUNCNRO, R.FORMAPAG, R.VALLIQUIDO, F.CODIGO, F.NOME, F.BANCOCONTA, F.FORMAPAG "
                          "FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
                          "WHERE R.MES = ? AND R.ESTNRO = ? AND R.DATA = ? AND R.FECHADO = 'S' AND R.BANCO = ? "
                          "AND R.FORMAPAG = 'T'"),
           {3, 1, db.dialect().toDb(kDate), 1});
    f.begin();
    f.exec(QStringLiteral("DELETE FROM PAGAMMAS WHERE %1").arg(kPayKey));
    f.exec(QStringLiteral("DELETE FROM PAGAMDET WHERE %1").arg(kPayKey));
    f.insert(QStringLiteral("PAGAMMAS"), w.masterColumns, w.masters);
    f.insert(QStringLiteral("PAGAMDET"), w.lineColumns, w.lines);
    f.commit();
    benchmark::DoNotOptimize(f.touched());
}

zz::bench::Timing rebuildFloor(zz::Database &db, const PayRows &w)
{
    return zz::bench::timed([&] { rebuildFloorWork(db, w); });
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
        const double cpu = cpuSeconds();
        const zz::payments::PayListResult r = zz::payments::rebuildPayList(*c.db, transferRequest());
        const double run = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        if (r.written != kEmployees)
            state.SkipWithError("not every employee was written");
        const double peak = peakMegabytes();
        const PayRows w = payRows(*c.db);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::timed([&] { zz::payments::rebuildPayList(*c.db, transferRequest()); }); },
            [&] { return rebuildFloor(*c.db, w); });
        state.counters["cold_run_s"] = run;
        state.counters["cold_run_cpu_s"] = runCpu;
        setCounters(state, times, peak);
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
            p.setFont(zz::report::toQFont(t.style().font));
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
        const PayRows w = payRows(*c.db);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    const zz::payments::PayListPrint again = zz::payments::buildPayListPrint(
                        *c.db, transferRequest(), QStringLiteral("BENCH"), false, kDate);
                    zz::report::writePdf(zz::payments::payListPages(again, QString()), dir.filePath(QStringLiteral("again.pdf")));
                });
            },
            [&] {
                return zz::bench::timed([&] {
                    rebuildFloorWork(*c.db, w);
                    paintDirect(m, dir.filePath(QStringLiteral("direct.pdf")));
                });
            });
        state.counters["cold_run_s"] = run;
        setCounters(state, times, peak);
        state.counters["pages"] = m.pageCount();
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
        // The raw floor first (leaving the receipts unnumbered for the run): the receipts read as
        // the run selects them, the same stamps written by key in one transaction.
        zz::bench::Table stamps;
        const zz::bench::Cell date = zz::bench::cell(c.db->dialect().toDb(QDateTime(kDate, QTime(0, 0))));
        for (int i = 1; i <= kEmployees; ++i) {
            zz::bench::Cell bank, number, printed, key;
            bank.kind = number.kind = key.kind = zz::bench::Cell::Int;
            bank.i = 1;
            number.i = 200000 + i;
            key.i = i;
            printed.kind = zz::bench::Cell::Text;
            printed.text = "N";
            stamps.push_back({bank, number, date, printed, key});
        }
        const QVariant day = c.db->dialect().toDb(QDateTime(kDate, QTime(0, 0)));
        const auto floorRun = [&] {
            return zz::bench::timed([&] {
                zz::bench::RawFloor f(*c.db);
                f.read(QStringLiteral("SELECT R.*, F.NOME AS FUNCNOME FROM RECIBOMAS R LEFT JOIN FUNC F "
                                      "ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO WHERE R.ANO = ? AND R.MES = ? "
                                      "AND R.DATA BETWEEN ? AND ? AND R.FECHADO = 'S' AND R.FORMAPAG = 'C' AND R.CHEQIMPR = 'N'"),
                       {QStringLiteral("2024"), 3, day, day});
                f.begin();
                f.update(QStringLiteral("RECIBOMAS"),
                         {QStringLiteral("BANCO"), QStringLiteral("CHEQUENRO"), QStringLiteral("DATACHEQUE"),
                          QStringLiteral("CHEQIMPR")},
                         {QStringLiteral("RECNRO")},
                         {QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("timestamp(0)"),
                          QStringLiteral("varchar(1)"), QStringLiteral("integer")},
                         stamps);
                f.commit();
                benchmark::DoNotOptimize(f.touched());
            });
        };
        floorRun();
        zz::bench::Timing floor;
        {
            std::vector<zz::bench::Timing> all{floorRun(), floorRun(), floorRun()};
            std::sort(all.begin(), all.end(), [](const auto &x, const auto &y) { return x.seconds < y.seconds; });
            floor = all[1];
        }
        QElapsedTimer t;
        resetPeak();
        state.ResumeTiming();
        t.start();
        const double cpu = cpuSeconds();
        const zz::payments::NumberingResult r = zz::payments::numberCheques(*c.db, rq);
        const zz::bench::Timing run{t.nsecsElapsed() / 1e9, cpuSeconds() - cpu, 0};
        state.PauseTiming();
        if (r.numbered != kEmployees)
            state.SkipWithError("not every cheque was numbered");
        const double peak = peakMegabytes();
        state.counters["rows/s"] = kEmployees / run.seconds;
        zz::bench::reportFloor(state, run, floor, peak);
        state.ResumeTiming();
    }
}

} // namespace

// The PS2 floor's own part: the same 80-character lines, already known, written by a loop.
double ps2WriteFloor(const QString &path, int lines)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray line(80, '0');
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(7, '0');
        line.replace(10, 7, n);
        f.write(line);
        f.write("\r\n", 2);
    }
    f.close();
    return t.nsecsElapsed() / 1e9;
}

void BM_Ps2File(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "T");
        c.prepareBankFiles();
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::payments::Ps2Result r = zz::payments::writePs2File(*c.db, transferRequest(), QDate(2024, 3, 29));
        const double run = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        if (!r.ok() || r.details != kEmployees)
            state.SkipWithError(("PS2 file not written: " + r.error).toStdString().c_str());
        const double peak = peakMegabytes();
        // The file is written once (its run marks the list sent); its floor, the rebuild's
        // plus the lines written, is warmed once and the median of three kept.
        const PayRows w = payRows(*c.db);
        const QString floorFile = QDir(c.root()).filePath(QStringLiteral("floor.txt"));
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::Timing{run, runCpu, 0}; },
            [&] {
                return zz::bench::timed([&] {
                    rebuildFloorWork(*c.db, w);
                    ps2WriteFloor(floorFile, kEmployees + 2);
                });
            });
        setCounters(state, times, peak);
        state.ResumeTiming();
    }
}

// The SEPA floor's own part: the message's elements for rows already in memory, written
// by QXmlStreamWriter, and the SHA-1 of the bytes.
struct SepaRow
{
    int func;
    QString name;
    QString iban;
    double value;
};

// The transfers' rows as the message needs them, read before the floor is timed.
std::vector<SepaRow> sepaRows(zz::Database &db)
{
    std::vector<SepaRow> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT FUNCNRO, FUNCNOME, NIB, VALOR FROM PAGAMDET"));
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), QStringLiteral("PT50") + q.value(2).toString(),
                        q.value(3).toDouble()});
    return rows;
}

double sepaWriteFloor(const std::vector<SepaRow> &rows, const QString &path)
{
    QElapsedTimer t;
    t.start();
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QXmlStreamWriter w(&f);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("Document"));
        w.writeStartElement(QStringLiteral("pain.001.001.02"));
        for (const SepaRow &r : rows) {
            w.writeStartElement(QStringLiteral("CdtTrfTxInf"));
            w.writeStartElement(QStringLiteral("PmtId"));
            w.writeTextElement(QStringLiteral("EndToEndId"), QStringLiteral("PT02-2024-3-KTAV %1").arg(r.func));
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("Amt"));
            w.writeStartElement(QStringLiteral("InstdAmt"));
            w.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
            w.writeCharacters(QString::number(r.value, 'f', 2));
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("CdtrAgt"));
            w.writeStartElement(QStringLiteral("FinInstnId"));
            w.writeTextElement(QStringLiteral("BIC"), QStringLiteral("BESCPTPL"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("Cdtr"));
            w.writeTextElement(QStringLiteral("Nm"), r.name);
            w.writeStartElement(QStringLiteral("PstlAdr"));
            w.writeTextElement(QStringLiteral("StrtNm"), QStringLiteral("Rua das Flores 3"));
            w.writeTextElement(QStringLiteral("PstCd"), QStringLiteral("4000-001"));
            w.writeTextElement(QStringLiteral("TwnNm"), QStringLiteral("Porto"));
            w.writeTextElement(QStringLiteral("Ctry"), QStringLiteral("PT"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("CdtrAcct"));
            w.writeStartElement(QStringLiteral("Id"));
            w.writeTextElement(QStringLiteral("IBAN"), r.iban);
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        }
        w.writeEndDocument();
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(&f);
    benchmark::DoNotOptimize(h.result());
    return t.nsecsElapsed() / 1e9;
}

void BM_SepaMessage(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "T");
        c.prepareBankFiles();
        zz::payments::SepaRequest rq;
        rq.list = transferRequest();
        rq.dataValor = QDate(2024, 3, 29);
        rq.util = QStringLiteral("DEMO");
        rq.initiatorId = QStringLiteral("50012345678");
        rq.created = QDateTime(kDate, QTime(9, 0));
        rq.folder = QDir(c.root()).filePath(QStringLiteral("Interfaces"));
        QDir().mkpath(rq.folder);
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuSeconds();
        const zz::payments::SepaResult r = zz::payments::writeSepaMessage(*c.db, rq);
        const double run = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        if (!r.ok() || r.transactions != kEmployees)
            state.SkipWithError(("SEPA message not written: " + r.error).toStdString().c_str());
        const double peak = peakMegabytes();
        if (!qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
            QFile::copy(r.path, qEnvironmentVariable("ZZ_BENCH_DUMP") + QStringLiteral("-sepa-%1.xml").arg(postgres ? "pg" : "sqlite"));
        zz::bench::dumpRows(*c.db, QStringLiteral("sepa-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT FICHEIRO, DATA_PAGTO, HASH_VALUE FROM TRANSF_HASH ORDER BY FICHEIRO"));
        // The message is written once; its floor, the rebuild's plus the elements written from
        // memory, is warmed once and the median of three kept.
        const PayRows w = payRows(*c.db);
        const QString floorFile = QDir(c.root()).filePath(QStringLiteral("floor.xml"));
        const std::vector<SepaRow> rows = sepaRows(*c.db);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] { return zz::bench::Timing{run, runCpu, 0}; },
            [&] {
                return zz::bench::timed([&] {
                    rebuildFloorWork(*c.db, w);
                    zz::bench::RawFloor f(*c.db);
                    f.read(QStringLiteral("SELECT FUNCNRO, FUNCNOME, NIB, VALOR FROM PAGAMDET"));
                    benchmark::DoNotOptimize(f.touched());
                    sepaWriteFloor(rows, floorFile);
                });
            });
        setCounters(state, times, peak);
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(BM_TransferRebuild, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferRebuild, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Ps2File, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ps2File, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SepaMessage, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SepaMessage, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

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
