// The pay lists and cheques of 10,000 employees against raw floors (RawFloor): the transfer
// list's rebuild against its receipts read and the same rows written again in one
// transaction; the list to PDF against that floor plus the same texts painted straight onto a
// QPdfWriter; the numbering of 10,000 cheque receipts against their read, the same stamps
// written by key and the same print sheets written; the PS2 file against the rebuild's floor
// plus the same 10,002 lines written by a plain loop; the SEPA message (no upload) against that
// floor, the message's read, and all of its elements appended as bytes from memory with their
// SHA-1 taken of those bytes (as the message takes it). Rows per second, peak memory, wall and CPU ratios.
// Goal: within 2x on SQLite, 3x on PostgreSQL.
//
//   zz_bench_PaymentsBench --benchmark_counters_tabular=true
//   (ZZ_PG_HOST set: also on PostgreSQL)

#include "BenchSupport.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payments/jobs/ChequeNumbering.h"
#include "payments/jobs/PayListPrint.h"
#include "payments/jobs/Ps2File.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/jobs/TransferSheet.h"
#include "payments/store/ChequeRunStore.h"
#include "payments/ui/reports/PayListReport.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"
#include "platform/Nib.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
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

// The receipts carry this date and the requests select on it, so changing it also means changing
// the month 3 and year 2024 written out below.
const QDate kDate(2024, 3, 31);
// Company size, and also the count each run must reach to be accepted and the numerator of the
// rates.
constexpr int kEmployees = 10000;

// A company whose employees are all paid by `formaPag`, one closed receipt each.
class Company
{
    zz::bench::InstalledCompany m_inst;

public:
    // The parameters, the single establishment and bank, the employees and their receipts go in
    // under one transaction, and the dump follows the commit. The formaPag letter decides which
    // job finds work: 'T' for the transfer list and bank files, 'C' for the cheques.
    Company(bool postgres, const char *formaPag) : m_inst(postgres, kDate)
    {
        // The files' folders are mapped onto this installation.
        qputenv("VELQUARISEN_ROOT", m_inst.root().toUtf8());
        zz::Transaction t(*db);
        db->exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES) VALUES ('2024', 1, 3)"));
        // Establishments and banks are emptied first, so that code 1 is free and the only one in
        // each table.
        db->exec(QStringLiteral("DELETE FROM ESTABEL"));
        db->exec(QStringLiteral("DELETE FROM BANCOS"));
        db->exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        db->exec(QStringLiteral("INSERT INTO BANCOS (CODIGO, NOME) VALUES (1, 'Banco')"));
        // Five values are bound: RECNRO, DATA, FUNCNRO, VALLIQUIDO and FORMAPAG. The fixed ones
        // are what the jobs' floors filter on: establishment 1, bank 1, closed 'S' and not yet
        // printed 'N'.
        zz::bench::Rows r(
            *db, QStringLiteral("RECIBOMAS"),
            QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, VALLIQUIDO, MES, ANO, FECHADO, BANCO, CHEQUENRO, "
                           "CHEQIMPR, FORMAPAG, TIPOFUNC"),
            QStringLiteral("?, ?, 1, ?, ?, 3, '2024', 'S', 1, 0, 'N', ?, 'E'"));
        const QString fp = QString::fromLatin1(formaPag);
        zz::bench::Generator(*db).employees(
            {.count = kEmployees,
             .name = QStringLiteral("Funcionário número %1 da Silva"),
             .columns = QStringLiteral("TIPOFUNC, FORMAPAG, BANCOCONTA"),
             .values = QStringLiteral("'E', ?, ?"),
             .row =
                 [&](int i) {
                     // The account has 21 digits: 0033, the employee number padded to 15, then two
                     // check digits. Number 7 starts 0033000000000000007. The check digits are
                     // padded as well, since a value below 10 would otherwise shorten the account
                     // and upset the slices taken from it for the SEPA rows.
                     const QString first = QStringLiteral("0033%1").arg(i, 15, 10, QLatin1Char('0'));
                     return QVariantList{
                         fp, first + QStringLiteral("%1").arg(zz::Nib::checkDigits(first), 2, 10, QLatin1Char('0'))};
                 }},
            [&](int i) {
                // Net pay runs from 700.00 up to 700 + 899 × 1.37 = 1931.63 and starts again every
                // 900 employees; number 10 gets 713.70.
                r.add({i, kDate, i, 700.0 + (i % 900) * 1.37, fp});
            });
        t.commit();
        zz::bench::dumpGenerated(*db, QStringLiteral("generated-%1").arg(QLatin1String(formaPag)));
    }
    // Refers to the pointer that m_inst owns. Members are initialised in declaration order, so
    // m_inst has to stay declared above it.
    std::unique_ptr<zz::Database> &db = m_inst.company;
    QString root() const { return m_inst.root(); }

    // What the bank files need of the paying bank, the employees and the parameters.
    void prepareBankFiles()
    {
        // A separate step after construction, needed only by the PS2 and SEPA benchmarks, which
        // call it before their clock starts.
        zz::Transaction t(*db);
        // A Windows path, mapped under the installation through the root set in the constructor.
        // The job's result tells where the file really went.
        db->exec(QStringLiteral("UPDATE PARGER SET FICHBANCO = 'C:\\Qarn\\PS2.TXT'"));
        // NIB, IBAN and BBAN are three spellings of one account: the IBAN is PT50 followed by the
        // NIB, the BBAN the same digits in groups of 4, 4, 11 and 2. Change them together.
        db->exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160', IBAN = 'PT50000700001234567890160', "
                                "BIC = 'BESCPTPL', BBAN = '0007 0000 12345678901 60', MORADA1 = 'Av. da República', "
                                "MORADA2 = '10', CODPOSTAL = '4000-001' WHERE CODIGO = 1"));
        db->exec(QStringLiteral("UPDATE ESTABEL SET MORADA1 = 'Rua Nº 1', MORADA2 = '2º Esq', CODPOSTAL = '4000-001'"));
        // BANCO2 = 1 ties each employee to the bank above. Without it the SEPA query's left join
        // would find no bank, and the bank's elements would come out empty.
        db->exec(QStringLiteral("UPDATE FUNC SET BANCO2 = 1, MORADA1 = 'Rua das Flores', MORADA2 = '3', "
                                "CODPOSTAL = '4000-001', CONTRIB = '123456789'"));
        t.commit();
    }
};

// The figures every benchmark here reports.
void setCounters(benchmark::State &state, const zz::bench::Compared &times, double peak)
{
    // The rate comes from the kept median, not from the cold run; the peak is whatever the caller
    // measured.
    state.counters["rows/s"] = kEmployees / times.run.seconds;
    zz::bench::reportFloor(state, times.run, times.floor, peak);
}

// The list all the transfer benchmarks ask for. Its values must match the receipts generated by
// Company as well as kPayKey, which names the same list in SQL.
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
    // Column names as SELECT * returned them, matching the order of the values in the two tables
    // below.
    QStringList masterColumns, lineColumns;
    zz::bench::Table masters, lines;
};

// Used both to capture the list and to delete it in the floor. If it drifted from
// transferRequest(), the floor would replace other rows than the job wrote.
const QString kPayKey = QStringLiteral("ANO = '2024' AND MES = 3 AND ESTABEL = 1 AND TIPOPAG = 'T'");

// Only meaningful once the job has built the list; before that there is nothing for the floor to
// write back.
PayRows payRows(zz::Database &db)
{
    PayRows w;
    w.masters =
        zz::bench::capture(db, QStringLiteral("SELECT * FROM PAGAMMAS WHERE %1").arg(kPayKey), {}, &w.masterColumns);
    w.lines =
        zz::bench::capture(db, QStringLiteral("SELECT * FROM PAGAMDET WHERE %1").arg(kPayKey), {}, &w.lineColumns);
    return w;
}

// The raw floor of the rebuild: the month's receipts read as it selects them, the list's
// rows replaced in one transaction.
void rebuildFloorWork(zz::Database &db, const PayRows &w)
{
    // Does the work without timing it, so that the PDF, PS2 and SEPA floors can add their own part
    // inside a single timed call.
    zz::bench::RawFloor f(db);
    // The date goes through the dialect's conversion so that it is compared in the form the
    // database at hand stores.
    f.read(QStringLiteral(
               "SELECT R.RECNRO, R.FUNCNRO, R.FORMAPAG, R.VALLIQUIDO, F.CODIGO, F.NOME, F.BANCOCONTA, F.FORMAPAG "
               "FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
               "WHERE R.MES = ? AND R.ESTNRO = ? AND R.DATA = ? AND R.FECHADO = 'S' AND R.BANCO = ? "
               "AND R.FORMAPAG = 'T'"),
           {3, 1, db.dialect().toDb(kDate), 1});
    f.begin();
    // The list is still there from the job or the previous pass, so both tables are cleared before
    // the captured rows return. The row count therefore stays the same however often this is
    // repeated.
    f.exec(QStringLiteral("DELETE FROM PAGAMMAS WHERE %1").arg(kPayKey));
    f.exec(QStringLiteral("DELETE FROM PAGAMDET WHERE %1").arg(kPayKey));
    f.insert(QStringLiteral("PAGAMMAS"), w.masterColumns, w.masters);
    f.insert(QStringLiteral("PAGAMDET"), w.lineColumns, w.lines);
    f.commit();
    // Using the touched result keeps the compiler from dropping the work of reading the values.
    benchmark::DoNotOptimize(f.touched());
}

zz::bench::Timing rebuildFloor(zz::Database &db, const PayRows &w)
{
    return zz::bench::timed([&] { rebuildFloorWork(db, w); });
}

// With ZZ_BENCH_DUMP set, the list's rows, its total and the transfer sheet of the same
// period, so that two builds' lists compare byte for byte.
void dumpList(zz::Database &db, const QString &tag, double total)
{
    // Leaves before any query is made, so an ordinary benchmark run does no dumping work here.
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    // Sorted down to the employee, and below to the detail, because the database promises no order
    // of its own and the dumps are meant to be compared.
    zz::bench::dumpRows(db, tag + QStringLiteral("-mas"),
                        QStringLiteral("SELECT * FROM PAGAMMAS ORDER BY ANO, MES, ESTABEL, TIPOPAG, FUNCNRO"));
    zz::bench::dumpRows(db, tag + QStringLiteral("-det"),
                        QStringLiteral("SELECT * FROM PAGAMDET ORDER BY ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL"));
    QFile out(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + tag + QStringLiteral("-sheet.txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Seventeen significant digits are enough to restore a double exactly, so even a difference in
    // the last bit of the total shows up.
    out.write("total " + QByteArray::number(total, 'g', 17) + '\n');
    const zz::payments::TransferSheet sheet = zz::payments::transferSheet(db, transferRequest());
    out.write("error " + sheet.error.toUtf8() + '\n');
    // One line per row, with the fields as text and a bar between them.
    for (int i = 0; i < sheet.rows->rowCount(); ++i) {
        QStringList texts;
        for (int f = 0; f < sheet.rows->fieldCount(); ++f)
            texts << sheet.rows->value(i, f).toString();
        out.write(texts.join(QLatin1Char('|')).toUtf8() + '\n');
    }
}

// The first rebuild is timed cold on a fresh company. Its rows then feed the floor, and the
// rebuild and the floor are repeated in turn, which works because a rebuild replaces its own list.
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
        // A shorter list would make the rows per second wrong, since they are computed from
        // kEmployees.
        if (r.written != kEmployees)
            state.SkipWithError("not every employee was written");
        // Read before the dump and the capture, whose copies of the rows would otherwise count
        // towards the rebuild's peak.
        const double peak = peakMegabytes();
        dumpList(*c.db, QStringLiteral("paylist-%1").arg(postgres ? "pg" : "sqlite"), zz::Money::toDouble(r.total));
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
    // The layout is set before the painter starts so that it applies to the first page. With zero
    // margins, positions count from the corner of the sheet.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Dots per millimetre: 1200 / 25.4 is about 47.24, so a text 20 mm from the edge starts near
    // dot 945.
    const double d = writer.resolution() / 25.4;
    // Declared after the writer and the file, so it is destroyed first and finishes the document
    // while both still exist.
    QPainter p(&writer);
    // The writer opens with a page ready, so newPage() is due only from the second page on;
    // calling it for the first would leave a blank sheet in front.
    bool first = true;
    for (const zz::report::Page &pg : m.pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const zz::report::TextItem &t : pg.texts) {
            p.setFont(zz::report::toQFont(t.style().font));
            // TextDontClip lets a text wider than its box be drawn whole instead of cut at the
            // edge.
            p.drawText(QRectF(t.rect().x() * d, t.rect().y() * d, t.rect().width() * d, t.rect().height() * d),
                       Qt::AlignTop | Qt::AlignLeft | Qt::TextDontClip, t.text);
        }
    }
}

// Measures the way from the receipts to a finished PDF. The page model of the first run is kept
// and handed to the floor, which therefore pays for rebuilding the rows and painting but not for
// the layout.
void BM_TransferListPdf(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return;
    }
    // Holds the PDFs of the job and of the floor, and removes them with the folder when the
    // function ends.
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres, "T");
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const zz::payments::PayListPrint print =
            zz::payments::buildPayListPrint(*c.db, transferRequest(), QStringLiteral("BENCH"), false, kDate);
        const zz::report::PageModel m = zz::payments::payListPages(print, QString());
        zz::report::writePdf(m, dir.filePath(QStringLiteral("list.pdf")));
        const double run = t.nsecsElapsed() / 1e9;
        state.PauseTiming();
        // Laid out again with a fixed time of 9:00, so that the dumped pages do not depend on when
        // the benchmark ran.
        zz::bench::dumpPages(zz::payments::payListPages(print, QString(), QDateTime(kDate, QTime(9, 0))),
                             QStringLiteral("paylist-pages-%1").arg(postgres ? "pg" : "sqlite"));
        const double peak = peakMegabytes();
        const PayRows w = payRows(*c.db);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    const zz::payments::PayListPrint again = zz::payments::buildPayListPrint(
                        *c.db, transferRequest(), QStringLiteral("BENCH"), false, kDate);
                    zz::report::writePdf(zz::payments::payListPages(again, QString()),
                                         dir.filePath(QStringLiteral("again.pdf")));
                });
            },
            [&] {
                // The rows are replaced and the texts painted under one clock, matching what the
                // job does in a single pass.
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

// Numbering changes the receipts it selects, so it is timed once per company and cannot be
// repeated in turn with its floor like the transfer list. The floor goes first and is written so
// that the run still finds its receipts.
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
        // Also the CHQNRO text put on the floor's sheets, which is taken from this request.
        rq.nextCheque = 100001;
        rq.startPosition = QStringLiteral("1");
        rq.util = QStringLiteral("BENCH");
        // The raw floor first (leaving the receipts unnumbered for the run): the receipts read as
        // the run selects them, the same stamps written by key in one transaction.
        zz::bench::Table stamps;
        // The cheque date at midnight, converted once and shared by all the stamps.
        const zz::bench::Cell date = zz::bench::cell(c.db->dialect().toDb(QDateTime(kDate, QTime(0, 0))));
        for (int i = 1; i <= kEmployees; ++i) {
            zz::bench::Cell bank, number, printed, key;
            bank.kind = number.kind = key.kind = zz::bench::Cell::Int;
            bank.i = 1;
            // The floor's numbers start at 200001, well away from the run's 100001, so they cannot
            // be mistaken for numbers the run gave.
            number.i = 200000 + i;
            key.i = i;
            printed.kind = zz::bench::Cell::Text;
            // Staying at 'N' is what keeps a receipt selectable. Every floor pass reads with
            // CHEQIMPR = 'N', so with another value the second pass would read nothing.
            printed.text = "N";
            // The order is fixed by the update below: the four columns to set, then the key.
            stamps.push_back({bank, number, date, printed, key});
        }
        // The print sheets the run lays out from the first position: three receipts a sheet.
        zz::bench::Table sheets;
        // 10,000 receipts make 3,334 sheets. The last one, page 3333 counted from zero, holds
        // receipt 10000 and two zeros for its free places.
        for (int page = 0; page * 3 < kEmployees; ++page) {
            std::vector<zz::bench::Cell> row(6);
            row[0].kind = row[1].kind = zz::bench::Cell::Text;
            row[0].text = rq.util.toUtf8();
            // The same first number goes on every sheet; PAGNRO, counted from 1, tells the sheets
            // apart.
            row[1].text = QByteArray::number(rq.nextCheque);
            for (int k = 2; k < 6; ++k)
                row[static_cast<size_t>(k)].kind = zz::bench::Cell::Int;
            row[2].i = page + 1;
            for (int j = 0; j < 3; ++j) {
                const int rec = page * 3 + j + 1;
                row[static_cast<size_t>(3 + j)].i = rec <= kEmployees ? rec : 0;
            }
            sheets.push_back(std::move(row));
        }
        const QVariant day = c.db->dialect().toDb(QDateTime(kDate, QTime(0, 0)));
        // Kept as a lambda so that the same timed work can serve the warm-up and the three passes
        // that count.
        const auto floorRun = [&] {
            return zz::bench::timed([&] {
                zz::bench::RawFloor f(*c.db);
                f.read(QStringLiteral(
                           "SELECT R.*, F.NOME AS FUNCNOME FROM RECIBOMAS R LEFT JOIN FUNC F "
                           "ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO WHERE R.ANO = ? AND R.MES = ? "
                           "AND R.DATA BETWEEN ? AND ? AND R.FECHADO = 'S' AND R.FORMAPAG = 'C' AND R.CHEQIMPR = 'N'"),
                       {QStringLiteral("2024"), 3, day, day});
                f.begin();
                // The type list runs parallel to the columns: four for the values set and a fifth
                // for the RECNRO key.
                f.update(QStringLiteral("RECIBOMAS"),
                         {QStringLiteral("BANCO"), QStringLiteral("CHEQUENRO"), QStringLiteral("DATACHEQUE"),
                          QStringLiteral("CHEQIMPR")},
                         {QStringLiteral("RECNRO")},
                         {QStringLiteral("integer"), QStringLiteral("integer"), QStringLiteral("timestamp(0)"),
                          QStringLiteral("varchar(1)"), QStringLiteral("integer")},
                         stamps);
                // Clears the sheets of the previous pass, which would otherwise pile up under the
                // same user.
                f.exec(QStringLiteral("DELETE FROM CHEQIMPR WHERE UTIL = ?"), {rq.util});
                f.insert(QStringLiteral("CHEQIMPR"),
                         {QStringLiteral("UTIL"), QStringLiteral("CHQNRO"), QStringLiteral("PAGNRO"),
                          QStringLiteral("AVISO1"), QStringLiteral("AVISO2"), QStringLiteral("AVISO3")},
                         sheets);
                f.commit();
                benchmark::DoNotOptimize(f.touched());
            });
        };
        // Warms the database's caches; its time is thrown away.
        floorRun();
        zz::bench::Timing floor;
        {
            std::vector<zz::bench::Timing> all{floorRun(), floorRun(), floorRun()};
            // Sorted by wall time and the middle pass taken whole: of 1.2, 1.0 and 1.5 s the 1.2 s
            // pass is kept, and its CPU time is that of the same pass.
            std::sort(all.begin(), all.end(), [](const auto &x, const auto &y) { return x.seconds < y.seconds; });
            floor = all[1];
        }
        QElapsedTimer t;
        // The floor has already run, so its peak must be cleared before the numbering is measured.
        resetPeak();
        state.ResumeTiming();
        t.start();
        const double cpu = cpuSeconds();
        // Works on receipts that already bear the floor's numbers and date but are still marked
        // unprinted.
        const zz::payments::NumberingResult r = zz::payments::numberCheques(*c.db, rq);
        const zz::bench::Timing run{t.nsecsElapsed() / 1e9, cpuSeconds() - cpu, 0};
        state.PauseTiming();
        if (r.numbered != kEmployees)
            state.SkipWithError("not every cheque was numbered");
        const double peak = peakMegabytes();
        const QString tag = QStringLiteral("cheques-%1").arg(postgres ? "pg" : "sqlite");
        zz::bench::dumpRows(*c.db, tag, QStringLiteral("SELECT * FROM RECIBOMAS ORDER BY RECNRO"));
        zz::bench::dumpRows(*c.db, tag + QStringLiteral("-sheets"),
                            QStringLiteral("SELECT * FROM CHEQIMPR ORDER BY UTIL, CHQNRO, PAGNRO"));
        // Computed here rather than by setCounters(), which expects a pair from alternated(),
        // while this run has a single timing.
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
    // One 80-byte buffer is reused for all the lines, so the loop measures writing rather than
    // building them.
    QByteArray line(80, '0');
    for (int i = 0; i < lines; ++i) {
        const QByteArray n = QByteArray::number(i).rightJustified(7, '0');
        line.replace(10, 7, n);
        f.write(line);
        // With CR LF each line takes 82 bytes, which makes 820,164 bytes for the 10,002 lines.
        f.write("\r\n", 2);
    }
    // Closed before the clock is read, so flushing the buffer is counted.
    f.close();
    return t.nsecsElapsed() / 1e9;
}

// Times one writing of the file on a company that has its bank details, checks that it holds a
// detail for every employee, and compares it with the floor.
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
        // Both conditions matter: a file can be written without an error and still lack employees.
        if (!r.ok() || r.details != kEmployees)
            state.SkipWithError(("PS2 file not written: " + r.error).toStdString().c_str());
        zz::bench::dumpFile(QStringLiteral("ps2-%1").arg(postgres ? "pg" : "sqlite"), r.path);
        const double peak = peakMegabytes();
        // The file is written once (its run marks the list sent); its floor, the rebuild's
        // plus the lines written, is warmed once and the median of three kept.
        const PayRows w = payRows(*c.db);
        // A file of its own in the installation's folder, so the floor does not overwrite the PS2
        // file.
        const QString floorFile = QDir(c.root()).filePath(QStringLiteral("floor.txt"));
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                // The stored cold timing is returned on each pass, so the median of the run side
                // is that same figure.
                return zz::bench::Timing{run, runCpu, 0};
            },
            [&] {
                return zz::bench::timed([&] {
                    rebuildFloorWork(*c.db, w);
                    // Two lines more than there are employees, to reach the file's 10,002.
                    ps2WriteFloor(floorFile, kEmployees + 2);
                });
            });
        setCounters(state, times, peak);
        state.ResumeTiming();
    }
}

// The SEPA floor's own part: the message's elements, every one the bank's layout asks for
// (empty placeholders included), for rows already in memory with their texts cleaned, escaped
// and encoded, written by plain byte appends; and the SHA-1 of the bytes in memory.
struct SepaRow
{
    // Each field holds ready bytes, so appending them needs no conversion. An empty field is
    // allowed and becomes a self-closed element.
    QByteArray endToEnd, amount, bic, bankName, bankLine, bankStreet, bankPostal, bankTown, name, street, postal, town,
        taxId, iban, bban;
};

// The message's query: the list's rows with their employees, their banks and the localities.
const QString kSepaRead = QStringLiteral(
    "SELECT D.FUNCNRO, D.VALOR, F.NOME, F.CONTRIB, F.BANCOCONTA, F.MORADA1, F.MORADA2, F.CODPOSTAL, PF.DESIGNACAO, "
    "B.BIC, B.NOME, B.MORADA1, B.MORADA2, B.CODPOSTAL, PB.DESIGNACAO "
    "FROM PAGAMDET D "
    "LEFT JOIN FUNC F ON F.ESTABEL = D.ESTABEL AND F.CODIGO = D.FUNCNRO "
    "LEFT JOIN BANCOS B ON B.CODIGO = F.BANCO2 "
    "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PF ON PF.CODIGO = F.CODPOSTAL "
    "LEFT JOIN SQSSALSTANDARD.CODPOSTAL PB ON PB.CODIGO = B.CODPOSTAL "
    "WHERE D.ANO = '2024' AND D.MES = 3 AND D.ESTABEL = 1 AND D.TIPOPAG = 'T' ORDER BY D.FUNCNRO");

// The transfers' rows as the message writes them, read and prepared before the floor is timed.
std::vector<SepaRow> sepaRows(zz::Database &db)
{
    using zz::payments::strReplace;
    // Cuts spaces at the end only: "  Ana  " becomes "  Ana". The tax number and BIC use Qt's
    // trimmed() instead, which cuts both ends.
    const auto trimmed = [](const QVariant &v) {
        QString s = v.toString();
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace())
            --n;
        return s.left(n);
    };
    // Escaping comes before encoding: an ampersand in a name becomes &amp; and accented letters
    // turn into their UTF-8 bytes.
    const auto bytes = [](const QString &s) { return s.toHtmlEscaped().toUtf8(); };
    // The hyphen is dropped, so 4000-001 is written as 4000001.
    const auto postal = [&](const QVariant &v) { return bytes(trimmed(v).remove(QLatin1Char('-'))); };
    std::vector<SepaRow> rows;
    // The values are taken by position, 0 to 14, in the order kSepaRead selects them; a column
    // added in the middle would shift the ones after it.
    QSqlQuery q = db.query(kSepaRead);
    while (q.next()) {
        const QString conta = trimmed(q.value(4));
        SepaRow r;
        r.endToEnd = bytes(zz::payments::endToEndId(QStringLiteral("2024"), 3, 1, q.value(0).toInt()));
        r.amount = bytes(zz::payments::sepaAmount(q.value(1).toDouble()));
        r.name = bytes(strReplace(trimmed(q.value(2))));
        r.taxId = bytes(QStringLiteral("PT") + q.value(3).toString().trimmed());
        r.iban = bytes(QStringLiteral("PT50") + conta);
        // Cuts the 21 digits into 8, 11 and 2. The account of employee 7 gives 00330000,
        // 00000000007 and its check digits.
        r.bban = bytes(QStringLiteral("PT %1 %2 %3").arg(conta.left(8), conta.mid(8, 11), conta.mid(19, 2)));
        // The two address parts are joined with a space, as in "Rua das Flores 3".
        r.street = bytes(strReplace(trimmed(q.value(5)) + QLatin1Char(' ') + trimmed(q.value(6))));
        r.postal = postal(q.value(7));
        r.town = bytes(strReplace(trimmed(q.value(8))));
        r.bic = bytes(q.value(9).toString().trimmed());
        r.bankName = bytes(trimmed(q.value(10)));
        // The bank's name a second time, now passed through strReplace. The Nm element takes the
        // plain one and AdrLine this one.
        r.bankLine = bytes(strReplace(trimmed(q.value(10))));
        r.bankStreet = bytes(strReplace(trimmed(q.value(11)) + QLatin1Char(' ') + trimmed(q.value(12))));
        r.bankPostal = postal(q.value(13));
        r.bankTown = bytes(strReplace(trimmed(q.value(14))));
        rows.push_back(std::move(r));
    }
    return rows;
}

// The elements of the transfers appended to bytes: each on its own line, indented as the
// message indents them.
class SepaBytes
{
public:
    // Public because the amount is appended to it directly, between tags that element() cannot
    // write.
    QByteArray out;

    // The line break comes before the text, not after it. A value can thus follow its opening tag
    // on the same line, and the frame's head has to end without a break.
    void line(int depth, const char *tag)
    {
        out.append('\n');
        out.append(kSpaces, depth * 4);
        out.append(tag);
    }
    void empty(int depth, std::initializer_list<const char *> tags)
    {
        for (const char *t : tags) {
            line(depth, "<");
            out.append(t);
            out.append("/>", 2);
        }
    }
    void element(int depth, const char *tag, const QByteArray &value)
    {
        line(depth, "<");
        out.append(tag);
        // No value gives the short form, so a bank without a BIC yields <BIC/> rather than an
        // opening and closing pair.
        if (value.isEmpty()) {
            out.append("/>", 2);
            return;
        }
        out.append('>');
        out.append(value);
        out.append("</", 2);
        out.append(tag);
        out.append('>');
    }

private:
    // Source of the indentation, four spaces a level. Depth 7, the deepest used below, takes 28 of
    // them; the string must stay at least as long as the deepest level needs, because append()
    // copies that many bytes without looking for the end.
    static constexpr const char *kSpaces = "                                ";
};

// Writes one transfer in the element order of the message. The order, the depths and the empty
// elements all count, because the floor's file is compared byte for byte with the job's; a change
// in the message's layout has to be repeated here.
void appendTransfer(SepaBytes &b, const SepaRow &r)
{
    // Static, so these fixed values are built once and not for each of the 10,000 transfers.
    static const QByteArray addr("ADDR"), pt("PT"), ustrd("PAGAMENTO DE ORDENADOS/SUBSIDIOS");
    b.line(3, "<CdtTrfTxInf>");
    b.line(4, "<PmtId>");
    b.element(5, "EndToEndId", r.endToEnd);
    b.line(4, "</PmtId>");
    b.line(4, "<Amt>");
    // Written by hand because element() repeats its tag in the closing part, and the Ccy attribute
    // may stand only in the opening one.
    b.line(5, "<InstdAmt Ccy=\"EUR\">");
    b.out.append(r.amount);
    b.out.append("</InstdAmt>");
    b.line(4, "</Amt>");
    b.empty(4, {"ChqMtrtyDt"});
    b.line(4, "<IntrmyAgt1>");
    b.line(5, "<FinInstnId>");
    // The intermediary's elements carry no data for these transfers but are still written, as
    // their bytes are part of the message.
    b.empty(6, {"BIC", "Nm"});
    b.line(6, "<PstlAdr>");
    b.empty(7, {"AdrLine", "StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
    b.line(6, "</PstlAdr>");
    b.line(5, "</FinInstnId>");
    b.line(4, "</IntrmyAgt1>");
    b.line(4, "<IntrmyAgt1Acct>");
    b.line(5, "<Id>");
    b.empty(6, {"IBAN", "BBAN"});
    b.line(5, "</Id>");
    b.line(4, "</IntrmyAgt1Acct>");
    b.line(4, "<CdtrAgt>");
    b.line(5, "<FinInstnId>");
    b.element(6, "BIC", r.bic);
    b.element(6, "Nm", r.bankName);
    b.line(6, "<PstlAdr>");
    b.element(7, "AdrTp", addr);
    // AdrLine repeats the bank's name in its cleaned form, followed by the street on its own.
    b.element(7, "AdrLine", r.bankLine);
    b.element(7, "StrtNm", r.bankStreet);
    b.empty(7, {"BldgNb"});
    b.element(7, "PstCd", r.bankPostal);
    b.element(7, "TwnNm", r.bankTown);
    b.empty(7, {"CtrySubDvsn"});
    b.element(7, "Ctry", pt);
    b.line(6, "</PstlAdr>");
    b.line(5, "</FinInstnId>");
    b.line(4, "</CdtrAgt>");
    b.line(4, "<Cdtr>");
    b.element(5, "Nm", r.name);
    b.line(5, "<PstlAdr>");
    b.element(6, "AdrTp", addr);
    // Unlike the bank's address, the employee's leaves AdrLine empty and puts the whole address in
    // StrtNm.
    b.empty(6, {"AdrLine"});
    b.element(6, "StrtNm", r.street);
    b.empty(6, {"BldgNb"});
    b.element(6, "PstCd", r.postal);
    b.element(6, "TwnNm", r.town);
    b.empty(6, {"CtrySubDvsn"});
    b.element(6, "Ctry", pt);
    b.line(5, "</PstlAdr>");
    b.line(5, "<Id>");
    b.element(6, "TaxIdNb", r.taxId);
    b.line(5, "</Id>");
    b.line(4, "</Cdtr>");
    b.line(4, "<CdtrAcct>");
    b.line(5, "<Id>");
    b.element(6, "IBAN", r.iban);
    b.element(6, "BBAN", r.bban);
    b.line(5, "</Id>");
    b.line(4, "</CdtrAcct>");
    b.line(4, "<UltmtCdtr>");
    b.empty(5, {"Nm"});
    b.line(5, "<PstlAdr>");
    b.empty(6, {"StrtNm", "BldgNb", "PstCd", "TwnNm", "CtrySubDvsn", "Ctry"});
    b.line(5, "</PstlAdr>");
    b.line(4, "</UltmtCdtr>");
    b.line(4, "<RgltryRptg>");
    b.line(5, "<RgltryDtls>");
    b.empty(6, {"Cd"});
    b.line(5, "</RgltryDtls>");
    b.line(4, "</RgltryRptg>");
    b.line(4, "<RmtInf>");
    b.element(5, "Ustrd", ustrd);
    b.line(4, "</RmtInf>");
    b.line(3, "</CdtTrfTxInf>");
}

// The message's group header and payment block before the transfers, and its close after
// them, taken from the run's own file: a few dozen lines, the same for both.
struct SepaFrame
{
    // The head stops before the line break of the first transfer, and the tail starts right after
    // the last closing tag.
    QByteArray head, tail;
};

SepaFrame sepaFrame(const QString &message)
{
    QFile f(message);
    f.open(QIODevice::ReadOnly);
    const QByteArray all = f.readAll();
    // The break and twelve spaces match what line(3, ...) writes, so the first transfer can be
    // appended to the head without doubling or losing a break.
    const qsizetype first = all.indexOf("\n            <CdtTrfTxInf>");
    // sizeof counts the terminating zero, hence the minus one; adding the 14 characters of the tag
    // moves the position just past it.
    const qsizetype last = all.lastIndexOf("</CdtTrfTxInf>") + qsizetype(sizeof("</CdtTrfTxInf>") - 1);
    return {all.left(first), all.mid(last)};
}

double sepaWriteFloor(const SepaFrame &frame, const std::vector<SepaRow> &rows, const QString &path)
{
    QElapsedTimer t;
    t.start();
    SepaBytes b;
    // Room for 3,200 bytes a transfer, about 32 MB for 10,000, so the buffer need not be grown and
    // copied while the clock runs.
    b.out.reserve(frame.head.size() + frame.tail.size() + static_cast<qsizetype>(rows.size()) * 3200);
    b.out.append(frame.head);
    for (const SepaRow &r : rows)
        appendTransfer(b, r);
    b.out.append(frame.tail);
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b.out);
    // The digest is not needed afterwards, so it is passed to DoNotOptimize to keep its
    // calculation from being dropped.
    benchmark::DoNotOptimize(QCryptographicHash::hash(b.out, QCryptographicHash::Sha1));
    return t.nsecsElapsed() / 1e9;
}

// After the one timed message, its rows and frame are prepared off the clock. The floor then
// repeats the database work and the writing, and the two files are compared to show that the floor
// did the same output work.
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
        // A fixed creation time, so that messages from two builds do not differ by the clock.
        rq.created = QDateTime(kDate, QTime(9, 0));
        rq.folder = QDir(c.root()).filePath(QStringLiteral("Interfaces"));
        // Creates the folder, with any missing parents, before the message is written into it.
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
            QFile::copy(r.path, qEnvironmentVariable("ZZ_BENCH_DUMP")
                                    + QStringLiteral("-sepa-%1.xml").arg(postgres ? "pg" : "sqlite"));
        zz::bench::dumpRows(
            *c.db, QStringLiteral("sepa-%1").arg(postgres ? "pg" : "sqlite"),
            QStringLiteral("SELECT FICHEIRO, DATA_PAGTO, HASH_VALUE FROM TRANSF_HASH ORDER BY FICHEIRO"));
        // The message is written once; its floor, the rebuild's plus the elements written from
        // memory, is warmed once and the median of three kept.
        const PayRows w = payRows(*c.db);
        const QString floorFile = QDir(c.root()).filePath(QStringLiteral("floor.xml"));
        // Queried, cleaned and encoded here, outside the floor's clock; the floor pays for reading
        // the rows with a separate raw read.
        const std::vector<SepaRow> rows = sepaRows(*c.db);
        const SepaFrame frame = sepaFrame(r.path);
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::Timing{run, runCpu, 0};
            },
            [&] {
                return zz::bench::timed([&] {
                    // The list's rows are replaced by identical ones first, so the read that
                    // follows finds the full list.
                    rebuildFloorWork(*c.db, w);
                    zz::bench::RawFloor f(*c.db);
                    f.read(kSepaRead);
                    benchmark::DoNotOptimize(f.touched());
                    sepaWriteFloor(frame, rows, floorFile);
                });
            });
        // The floor wrote every element the message has: its bytes are the message's.
        QFile message(r.path), floor(floorFile);
        message.open(QIODevice::ReadOnly);
        floor.open(QIODevice::ReadOnly);
        // A 0 means the floor no longer writes what the job writes, for instance after an element
        // was added to the message, and its ratio should then not be relied on.
        state.counters["floor_same_bytes"] = message.readAll() == floor.readAll() ? 1 : 0;
        setCounters(state, times, peak);
        state.ResumeTiming();
    }
}

// One iteration each, because an iteration builds a whole company and the repeats for the medians
// are made inside it.
BENCHMARK_CAPTURE(BM_TransferRebuild, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferRebuild, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TransferListPdf, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ChequeNumbering, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both bank-file benchmarks get their own company per database, so the list one of them has sent
// does not affect the other.
BENCHMARK_CAPTURE(BM_Ps2File, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Ps2File, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SepaMessage, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SepaMessage, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Set before QApplication is built, which reads it to choose its platform; offscreen lets the
    // benchmark run without a display. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Takes its own Qt arguments out of argc and argv first, so the benchmark library does not see
    // them as unknown.
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    // Whatever neither Qt nor the benchmark library took is reported, and the program ends with 1
    // before any company is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
