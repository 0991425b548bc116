// The pay lists and cheques of 10,000 employees: the transfer list's rebuild against the
// same rows written with prepared statements in one transaction; the list to PDF against
// that floor plus the same texts painted straight onto a QPdfWriter; the numbering of
// 10,000 cheque receipts against plain prepared updates; the PS2 file against the rebuild's
// floor plus the same 10,002 lines written by a plain loop; the SEPA message (no upload)
// against that floor plus the same elements written from memory and their SHA-1. Rows per
// second, peak memory.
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
void setCounters(benchmark::State &state, double run, double floor, double peak, double runCpu = 0, double floorCpu = 0)
{
    if (runCpu > 0 && floorCpu > 0) {
        state.counters["run_cpu_s"] = runCpu;
        state.counters["floor_cpu_s"] = floorCpu;
        state.counters["cpu_ratio"] = runCpu / floorCpu;
    }
    state.counters["run_s"] = run;
    state.counters["floor_s"] = floor;
    state.counters["ratio"] = run / floor;
    state.counters["rows/s"] = kEmployees / run;
    state.counters["peak_MB"] = peak;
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
        const double cpu = cpuSeconds();
        const zz::payments::PayListResult r = zz::payments::rebuildPayList(*c.db, transferRequest());
        const double run = t.nsecsElapsed() / 1e9;
        const double runCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        if (r.written != kEmployees)
            state.SkipWithError("not every employee was written");
        const double peak = peakMegabytes();
        const double floorCpu = cpuSeconds();
        const double floor = rebuildFloor(*c.db);
        setCounters(state, run, floor, peak, runCpu, cpuSeconds() - floorCpu);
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
        setCounters(state, run, floor + paint, peak);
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
        setCounters(state, run, floor, peak);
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
        const double floorCpu = cpuSeconds();
        const double floor =
            rebuildFloor(*c.db) + ps2WriteFloor(QDir(c.root()).filePath(QStringLiteral("floor.txt")), kEmployees + 2);
        setCounters(state, run, floor, peak, runCpu, cpuSeconds() - floorCpu);
        state.ResumeTiming();
    }
}

// The SEPA floor's own part: the message's elements for rows already in memory, written
// by QXmlStreamWriter, and the SHA-1 of the bytes.
double sepaWriteFloor(zz::Database &db, const QString &path)
{
    struct Row
    {
        int func;
        QString name;
        QString iban;
        double value;
    };
    std::vector<Row> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT FUNCNRO, FUNCNOME, NIB, VALOR FROM PAGAMDET"));
    while (q.next())
        rows.push_back({q.value(0).toInt(), q.value(1).toString(), QStringLiteral("PT50") + q.value(2).toString(),
                        q.value(3).toDouble()});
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
        for (const Row &r : rows) {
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
        const double floorCpu = cpuSeconds();
        const double floor = rebuildFloor(*c.db) + sepaWriteFloor(*c.db, QDir(c.root()).filePath(QStringLiteral("floor.xml")));
        setCounters(state, run, floor, peak, runCpu, cpuSeconds() - floorCpu);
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
