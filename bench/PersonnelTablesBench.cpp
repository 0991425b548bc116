// The personnel tables of October on a generated company (establishments 11 and 12, 1,000 and
// 10,000 employees, a closed October receipt each with six lines), on SQLite and, when
// ZZ_PG_HOST names a server, on PostgreSQL. Reported: rows per second, the peak memory of each
// step and the ratios to floors timed in the same program run:
// - rebuild: against the raw floor (RawFloor: the transactions, employees, receipts and lines
//   read, then the same rows written again in one transaction);
// - file: against the raw floor (the paid hours set, the rows and the employees' columns
//   read, then the same bytes written by one QFile);
//   after its first run (which gives the peak) each is timed three times, alternating with
//   its floor, and the medians compared (goal: 2x on SQLite, 3x on PostgreSQL);
// - map: the layout and PDF of the map against the same text items painted straight onto a
//   QPdfWriter (goal: 3x).
// Peak memory goal: under 200 MB.
#include "BenchSupport.h"
#include "legalmaps/jobs/PersonnelTablesFile.h"
#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/store/PersonnelTablesStore.h"
#include "legalmaps/ui/reports/PersonnelTablesReport.h"
#include "platform/Error.h"
#include "platform/report/Fonts.h"
#include "platform/report/Output.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using zz::bench::cpuSeconds;
using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

// Both floors, the rebuild, the map and the file name this same user and year. The work tables are
// filtered on UTIL, so rows read or deleted under another user would make a run and its floor
// handle different data.
const QString kUser = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2024");

// Transactions 101 base pay (column 1), 102 an unpaid absence in days (column 1), 103 overtime
// in hours (column 3), 104 a regular premium (column 2), 105 an irregular payment (column 4),
// 106 the meal subsidy (column 5, dropped by the four-column rebuild).
class PersonnelCompany : public zz::bench::InstalledCompany
{
public:
    PersonnelCompany(bool postgres, int employees) : InstalledCompany(postgres, QDate(2024, 10, 31))
    {
        zz::Database &db = *company;
        // One transaction covers all the generated rows up to the commit after the employee loop,
        // so the inserts don't pay for a commit each. All of this happens while the benchmark's
        // timer is paused.
        db.begin();
        zz::bench::Generator g(db);
        g.replace(QStringLiteral("SQSSALSTANDARD.SITEMPR"), QStringLiteral("CODIGO = 1"),
                  QStringLiteral("CODIGO, DESIGNACAO, ACTIVIDADE"), QStringLiteral("(1, 'Activo', 'A')"));
        g.officialCodes(zz::bench::kPersonnelCodes);
        g.remove(QStringLiteral("EMPRESAQP"));
        g.insert(
            QStringLiteral("EMPRESAQP"),
            QStringLiteral(
                "REGISTO, NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, NROPESSOAS, CAPITALSOCIAL, PRCPRIVADONAC"),
            QStringLiteral("(1, '500000000', 'Empresa Gerada, Lda', 'Rua Nova', 'Lisboa', '1100148', ?, 50000, 100)"),
            {employees});
        g.replace(QStringLiteral("SQSSALSTANDARD.CODPOSTAL"), QStringLiteral("CODIGO = '1100-148'"),
                  QStringLiteral("CODIGO, DESIGNACAO"), QStringLiteral("('1100-148', 'Lisboa')"));
        // COLQUAPES, the last value, ties each transaction to its column of the personnel table.
        // TIPO decides where the receipt lines below carry their amount: the 'A' transactions fill
        // ABONO, and 102, of type 'D', fills DESCONTO.
        g.insert(QStringLiteral("SQSSALSTANDARD.TRANS"),
                 QStringLiteral("CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, COLQUAPES"),
                 QStringLiteral(
                     "(101, 'Vencimento', 'Venc.', 'A', 7, 'VB', 1), (102, 'Faltas', 'Faltas', 'D', 10, 'FI', 1), "
                     "(103, 'Horas Extra', 'H.Extra', 'A', 16, 'EX', 3), (104, 'Prémio', 'Prémio', 'A', 1, 'PR', 2), "
                     "(105, 'Gratificação', 'Grat.', 'A', 1, 'GR', 4), "
                     "(106, 'Sub. Alimentação', 'Sub.Alim.', 'A', 5, 'SA', 5)"));
        // The path stored here is not where the bench writes: the file step gets its own path in
        // the company's folder as an argument.
        g.insert(QStringLiteral("PARGER"),
                 QStringLiteral("ANO, REGISTO, ULTMES, VENCBASE, VENCBASELIB, DIASUTEIS10, PATHQUAPESSOAL"),
                 QStringLiteral("(?, 1, 10, 101, 101, 23, 'C:\\Velquarisen\\QP.Txt')"), {kYear});
        // Each establishment states half the employees, 500 of 1,000, which agrees with the odd
        // and even split further down as long as the count is even.
        for (int est : {11, 12})
            g.insert(QStringLiteral("ESTABEL"),
                     QStringLiteral(
                         "CODIGO, NOME, MORADA1, CODPOSTAL, TELCODZONA, TELEFONE1, NROPESSOAS, IREGTRABNRO, CODCRSS, "
                         "DATAIRT, DATAINICIOIRT"),
                     QStringLiteral("(?, ?, 'Rua Nova', '1100-148', '21', '1234567', ?, 12, 11, ?, ?)"),
                     {est, QStringLiteral("Estabelecimento %1").arg(est), employees / 2, QDate(2001, 3, 5),
                      QDate(2001, 4, 1)});
        // The literals must keep matching the condition in rebuildFloor (month 10, FECHADO 'S',
        // TIPOFUNC other than 'L'). A receipt that fails it would drop out of the floor's reads
        // and make the floor cheaper than the work it stands for.
        zz::bench::Rows receipt(db, QStringLiteral("RECIBOMAS"),
                                QStringLiteral("RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC"),
                                QStringLiteral("?, ?, ?, ?, 10, ?, 'S', 'E'"));
        zz::bench::Rows line(db, QStringLiteral("RECIBODET"),
                             QStringLiteral("RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE"));
        const QDate date(2024, 10, 31);
        const QString days = QStringLiteral("Dias");
        const QString hours = QStringLiteral("Hrs");
        // Odd numbers go to 11 and even ones to 12. The employee and the receipt both take their
        // establishment from this one function, so the pair of establishment and employee number
        // on a receipt finds its employee.
        const auto establishment = [](int e) { return e % 2 ? 11 : 12; };
        g.employees({.count = employees,
                     .establishment = establishment,
                     .columns = QStringLiteral(
                         "HORASSEMANA, SITEMPRESA, CATEGORIA, PROFISSAO, HABILLITER, NACIONALIDADE, "
                         "SITPROFISSAO, LEI2098, TIPOCONTRACTO, REGDURTRAB, SEXO, BENEFICIARIO, DATANASC, "
                         "DATADMISSAO, TIPOFUNC"),
                     .values = QStringLiteral("?, 1, 1, 1, 1, 1, 1, 1, '1', '1', ?, ?, ?, ?, 'E'"),
                     .row =
                         [](int e) {
                             // The five values fill the question marks in order: weekly hours,
                             // sex, beneficiary number, birth and admission. Employee 5 gets 40
                             // hours, 'F', 10000000005 (a 1 and the number padded to ten digits),
                             // 6 June 1965 and 1 June 2005. Days stop at 28, so the date is valid
                             // in February too, and admissions end in 2023, before the October
                             // being paid.
                             return QVariantList{e % 4 ? 40.0 : 37.5, e % 3 ? QStringLiteral("F") : QStringLiteral("M"),
                                                 QStringLiteral("1%1").arg(e, 10, 10, QLatin1Char('0')),
                                                 QDate(1960 + e % 40, 1 + e % 12, 1 + e % 28),
                                                 QDate(2000 + e % 24, 1 + e % 12, 1)};
                         }},
                    [&](int e) {
                        // The receipt takes the employee's own number as RECNRO, so the six lines
                        // below can refer to it without a lookup. This holds because each employee
                        // has just one receipt.
                        receipt.add({e, date, establishment(e), e, kYear});
                        const double base = zz::bench::baseSalary(e);
                        line.add({e, 101, base, 0, 0, QString()});
                        // One day of absence costs a thirtieth of the base: with a base of 900 the
                        // deduction is 30. It belongs to the same column as the base pay, so that
                        // column has to combine an earning with a deduction.
                        line.add({e, 102, 0, base / 30.0, 1, days});
                        // Amount and hours grow together at 7.5 an hour: employee 5 has 5 hours
                        // and 37.5, while employee 9 has a line with zero in both. The zero lines
                        // stay in, which keeps six lines for every receipt.
                        line.add({e, 103, 7.5 * (e % 9), 0, e % 9, hours});
                        line.add({e, 104, 50.0 + e % 7, 0, 0, QString()});
                        // Every fifth employee gets a zero here as well; the others get 20 to 80.
                        line.add({e, 105, (e % 5) * 20.0, 0, 0, QString()});
                        line.add({e, 106, zz::bench::kMealAllowance, 0, 21, days});
                    });
        db.commit();
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1").arg(employees));
        // Called after the commit, so it runs outside the transaction that filled the company, and
        // before the first rebuild needs the work tables.
        zz::legalmaps::ensurePersonnelTables(db);
    }
};

// The user's rows of the work tables as a rebuild left them, to be written again by its floor.
struct Written
{
    QString table;
    // Filled from the result of SELECT *, in the order of the values in rows. The floor's insert
    // passes both on together, so neither may be reordered alone.
    QStringList columns;
    zz::bench::Table rows;
};

// Call it only after a complete rebuild and outside timed code: what it returns is exactly what
// the floor will write, so a partial capture would give a floor that is too fast.
std::vector<Written> writtenRows(zz::Database &db)
{
    std::vector<Written> out;
    for (const QString &name : {QStringLiteral("QUADPESSOALMAS"), QStringLiteral("QUADPESSOALDET")}) {
        Written w{name, {}, {}};
        w.rows =
            zz::bench::capture(db, QStringLiteral("SELECT * FROM %1 WHERE UTIL = ?").arg(name), {kUser}, &w.columns);
        out.push_back(std::move(w));
    }
    return out;
}

// Raw floor of the rebuild: the reads it needs (the transactions for their columns, the
// employees whose names and hours the rows carry, October's receipts and their lines), then
// the rows it wrote replaced in one transaction.
zz::bench::Timing rebuildFloor(zz::Database &db, const std::vector<Written> &written)
{
    // Shared by the receipt read and the line read, so both cover the same receipts. Both queries
    // must therefore call RECIBOMAS M, and each binds the year once.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = 10 AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S'");
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.read(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, COLQUAPES FROM SQSSALSTANDARD.TRANS"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, HORASSEMANA, SITEMPRESA, CATEGORIA FROM FUNC"));
        f.read(
            QStringLiteral(
                "SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                .arg(where),
            {kYear});
        // The join repeats the receipt filter instead of asking for lines receipt by receipt: one
        // statement brings all six lines of each employee, 6,000 rows for 1,000 employees.
        f.read(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBODET D "
                              "JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                   .arg(where),
               {kYear});
        // Delete and insert share a transaction, and the floor puts back the rows it removed. The
        // next rebuild of the alternation therefore starts from the same table contents as the one
        // before.
        f.begin();
        for (const Written &w : written) {
            f.exec(QStringLiteral("DELETE FROM %1 WHERE UTIL = ?").arg(w.table), {kUser});
            f.insert(w.table, w.columns, w.rows);
        }
        f.commit();
        // Uses the floor's result, so the compiler can't treat the reads as work without effect
        // and drop it.
        benchmark::DoNotOptimize(f.touched());
    });
}

// Raw floor of the file: the paid hours set on the rows and the rows read (in one statement
// where the engine returns the rows an update changed), the code tables, establishments and
// employee columns the records take read, then the same bytes by one QFile.
zz::bench::Timing fileFloor(zz::Database &db, const QByteArray &bytes, const QString &path)
{
    // A base column that is null or under half a cent gets 0 paid hours and any other 160: 0.004
    // gives 0, 0.005 gives 160. The first placeholder is the user and the second the year, the
    // order both branches below bind them in.
    const QString setPaid = QStringLiteral("UPDATE QUADPESSOALDET SET HORAS1 = CASE WHEN VALORCOL1 IS NULL OR "
                                           "VALORCOL1 < 0.005 THEN 0 ELSE 160 END WHERE UTIL = ? AND ANO = ?");
    const QString columns = QStringLiteral(
        "ESTABEL, DETAIL, FUNCNRO, FUNCNOME, VALORCOL1, VALORCOL2, VALORCOL3, VALORCOL4, HORAS1, HORAS2, HORASSEM");
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        // RETURNING hands back the rows as they are after the update, so HORAS1 already holds the
        // paid hours and a second pass over the table is saved. The statement changes data
        // although it is issued as a read, hence the transaction around it.
        if (db.dialect().updateReturningIsCheap()) {
            f.begin();
            f.read(setPaid + QStringLiteral(" RETURNING ") + columns, {kUser, kYear});
            f.commit();
        } else {
            f.begin();
            f.exec(setPaid, {kUser, kYear});
            f.commit();
            // Must follow the update, or HORAS1 would still hold the earlier hours. The column
            // list is the one the other branch returns, so the two engines deliver the same data.
            f.read(QStringLiteral("SELECT %1 FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ?").arg(columns),
                   {kUser, kYear});
        }
        f.read(QStringLiteral(
            "SELECT NIF, NOME, MORADA, LOCALIDADE, CODPOSTAL, CODPOSTALDESCRI, TELEFONE, FAX, EMAIL, "
            "ANEXO1, ANEXO2A, ANEXI2B, ANEXO2C, CAE, ANEXO3, CONSTITUICAO, NROPESSOAS, CAPITALSOCIAL, "
            "PRCPRIVADONAC, PRCESTRANGEIRO, PRCPUBLICO, VOLUMENEGOCIOS FROM EMPRESAQP WHERE REGISTO = 1"));
        // From here on the code tables are read whole, without a filter, once each. Their cost
        // doesn't grow with the number of employees; that of the last read, over FUNC, does.
        f.read(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CODPOSTAL"));
        f.read(QStringLiteral(
            "SELECT CODIGO, NOME, MORADA1, MORADA2, CODPOSTAL, TELCODZONA, TELEFONE1, FAX, EMAIL, ANEXO1, "
            "BENEFICIARIO, CAE, NROPESSOAS, IREGTRABNRO, CODCRSS, DATAIRT, DATAINICIOIRT FROM ESTABEL "
            "ORDER BY CODIGO"));
        f.read(QStringLiteral("SELECT CODIGO, CATPROF FROM SQSSALSTANDARD.CATEGORIAS"));
        f.read(QStringLiteral("SELECT CODIGO, CODPROFISS FROM SQSSALSTANDARD.PROFISSOES"));
        f.read(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.HABILITACOES"));
        f.read(QStringLiteral("SELECT CODIGO, QUAPESSOAL FROM SQSSALSTANDARD.NACIONAL"));
        f.read(QStringLiteral("SELECT CODIGO, SIGLA FROM SQSSALSTANDARD.SITPROFISSAO"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, DATANASC, DATADMISSAO, DATULTPROMOCAO, CATEGORIA, PROFISSAO, "
                              "HABILLITER, NACIONALIDADE, LEI2098, SITPROFISSAO, TIPOCONTRACTO, REGDURTRAB, SEXO, "
                              "BENEFICIARIO FROM FUNC"));
        benchmark::DoNotOptimize(f.touched());
        // Declared inside the timed function, so closing the file, which flushes Qt's buffer,
        // counts in the floor's time. Opening with WriteOnly truncates, so each later floor
        // replaces the file of the one before.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            throw zz::Error(QStringLiteral("the floor's file was not written"));
    });
}

// TextDontClip lets a text that is wider than its box be drawn in full. Any alignment other than
// Right and Center falls to the left.
int flagsOf(zz::report::Align a)
{
    const int base = Qt::AlignTop | Qt::TextDontClip;
    return base
           | (a == zz::report::Align::Right    ? Qt::AlignRight
              : a == zz::report::Align::Center ? Qt::AlignHCenter
                                               : Qt::AlignLeft);
}

// Map floor: the laid-out text items painted straight onto a QPdfWriter.
double mapFloorSeconds(const zz::report::PageModel &model, const QString &path)
{
    QElapsedTimer t;
    // Started before the file is opened, so the floor pays for creating the PDF as well as for
    // painting it.
    t.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QPdfWriter writer(&file);
    // Resolution and page layout are set before the painter starts on the writer. With zero
    // margins the painter's origin is the corner of the paper, which the model's coordinates are
    // measured from here.
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    // Dots per millimetre: 1200 / 25.4 is about 47.24, so an item at x = 10 lands near dot 472. It
    // is taken from the writer after the resolution is set, so the two can't drift apart.
    const double d = writer.resolution() / 25.4;
    QPainter p(&writer);
    // The painter already begins on a first page, so newPage is called only between pages: three
    // pages need two calls. Calling it for the first one too would leave a blank page in front.
    bool first = true;
    for (const auto &page : model.pages) {
        if (!first)
            writer.newPage();
        first = false;
        for (const auto &text : page.texts) {
            p.setFont(zz::report::toQFont(text.style().font));
            const QRectF r(text.rect().x() * d, text.rect().y() * d, text.rect().width() * d, text.rect().height() * d);
            p.drawText(r, flagsOf(text.style().align), text.text);
        }
    }
    // Ending the painter completes the PDF. Without this call that work would happen in the
    // destructors, after the time has been read.
    p.end();
    return t.nsecsElapsed() / 1e9;
}

void BM_PersonnelTables(benchmark::State &state, bool postgres)
{
    // Checked before the loop, so no company is generated for a server that isn't there. The case
    // is reported as skipped with this message.
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Generating the company is kept out of the time, and the peak is reset only after it, so
        // that memory used while generating isn't charged to the rebuild.
        state.PauseTiming();
        PersonnelCompany c(postgres, employees);
        const QString path = c.folder() + QStringLiteral("/QP.Txt");
        resetPeak();
        state.ResumeTiming();

        QElapsedTimer t;
        t.start();
        double cpu = cpuSeconds();
        // The first rebuild on a fresh company, reported as cold. The 4 asks for four columns,
        // which leaves out the meal subsidy of column 5.
        const auto tables = zz::legalmaps::rebuildPersonnelTables(*c.company, {kUser, kYear, 4});
        const double rebuildSeconds = t.nsecsElapsed() / 1e9;
        const double rebuildCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        // Read before the dumps and the capture of the rows below, whose memory is the bench's own
        // and not the rebuild's.
        const double rebuildPeak = peakMegabytes();
        // A rebuild that stopped early, or that lost an employee, would look fast, so both are
        // checked before any figure is reported. SkipWithError doesn't leave the loop by itself;
        // the break does.
        if (!tables.complete() || static_cast<int>(tables.rows.size()) != employees) {
            std::fprintf(stderr, "%zu rows; %s\n", tables.rows.size(), qPrintable(tables.failure));
            state.SkipWithError("the rebuild did not give every employee a row");
            break;
        }
        zz::bench::dumpRows(*c.company, QStringLiteral("personnel-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM QUADPESSOALDET WHERE UTIL = ? ORDER BY ESTABEL, DETAIL"),
                            {kUser});
        zz::bench::dumpRows(*c.company, QStringLiteral("personnelmas-%1").arg(postgres ? "pg" : "sqlite"),
                            QStringLiteral("SELECT * FROM QUADPESSOALMAS WHERE UTIL = ? ORDER BY ANO, ESTABEL"),
                            {kUser});
        // Taken from the first rebuild, before the alternation starts, and then reused by each
        // floor. Capturing inside the floor would add a read of the result to its time.
        const std::vector<Written> workRows = writtenRows(*c.company);
        const zz::bench::Compared rebuildTimes = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    // An incomplete run throws, so its short time never reaches the medians.
                    if (!zz::legalmaps::rebuildPersonnelTables(*c.company, {kUser, kYear, 4}).complete())
                        throw zz::Error(QStringLiteral("a later rebuild stopped"));
                });
            },
            [&] { return rebuildFloor(*c.company, workRows); });
        // Clears the peak left by the repeated rebuilds and their floors, so the map's figure
        // starts afresh.
        resetPeak();
        state.ResumeTiming();

        // The map as the window shows it: computed hours, before the file sets them.
        t.restart();
        cpu = cpuSeconds();
        const zz::report::PageModel model = zz::legalmaps::PersonnelTablesReport::layout(
            *c.company, {kUser, kYear, QStringLiteral("Empresa Gerada"), QString()});
        // The time spans both steps: laying out the work tables of this user and year, and
        // painting the pages. The model is kept because the floor paints the same texts.
        zz::report::writePdf(model, path + QStringLiteral(".pdf"));
        const double mapSeconds = t.nsecsElapsed() / 1e9;
        const double mapCpu = cpuSeconds() - cpu;
        state.PauseTiming();
        const double mapPeak = peakMegabytes();
        double floorCpu = cpuSeconds();
        // Runs once on the finished model, so the floor has no database reads and no layout in it;
        // the ratio shows what those add to bare painting. Its own file name keeps the real map in
        // place.
        const double mapFloor = mapFloorSeconds(model, path + QStringLiteral(".floor.pdf"));
        const double mapFloorCpu = cpuSeconds() - floorCpu;
        resetPeak();
        state.ResumeTiming();

        const zz::legalmaps::PersonnelContact contact{QStringLiteral("Contacto"), QStringLiteral("912345678"),
                                                      QString(), QString(), QString()};
        // Declared outside the timed function because its result is needed afterwards, for the
        // check and for the number of records.
        zz::legalmaps::PersonnelFileRun file;
        const zz::bench::Timing firstFile = zz::bench::timed(
            [&] { file = zz::legalmaps::writePersonnelTablesFile(*c.company, kUser, kYear, contact, path); });
        state.PauseTiming();
        // Read before the dumps and before the whole file is loaded for the floor, which would
        // otherwise raise it.
        const double filePeak = peakMegabytes();
        // A refusal can carry many problems; the first five at most are printed, which is enough
        // to find the cause without flooding the output.
        if (!file.complete()) {
            std::fprintf(stderr, "%s\n", qPrintable(file.problems.mid(0, 5).join(QStringLiteral("; "))));
            state.SkipWithError("the file was refused");
            break;
        }
        zz::bench::dumpFile(QStringLiteral("personnelfile-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees), path);
        // Dumped after the file run, so these rows carry the paid hours, unlike the dump made
        // after the rebuild.
        zz::bench::dumpRows(
            *c.company, QStringLiteral("personnelhours-%1-%2").arg(postgres ? "pg" : "sqlite").arg(employees),
            QStringLiteral("SELECT * FROM QUADPESSOALDET WHERE UTIL = ? ORDER BY ESTABEL, DETAIL"), {kUser});
        QFile written(path);
        written.open(QIODevice::ReadOnly);
        // The complete file in memory, so the floor writes identical content without having to
        // build a single record.
        const QByteArray bytes = written.readAll();
        // Each later run sets the same paid hours and writes the same bytes again.
        const zz::bench::Compared fileTimes = zz::bench::alternated(
            [&] {
                return zz::bench::timed([&] {
                    if (!zz::legalmaps::writePersonnelTablesFile(*c.company, kUser, kYear, contact, path).complete())
                        throw zz::Error(QStringLiteral("the file was refused on a later run"));
                });
            },
            [&] { return fileFloor(*c.company, bytes, path + QStringLiteral(".floor")); });

        state.counters["cold_rebuild_s"] = rebuildSeconds;
        state.counters["cold_rebuild_cpu_s"] = rebuildCpu;
        // Six lines per employee over the time of the repeated runs, not the cold one: 1,000
        // employees in 0.5 s would give 12,000 lines per second.
        state.counters["rebuild_lines/s"] = 6.0 * employees / rebuildTimes.run.seconds;
        zz::bench::reportFloor(state, rebuildTimes.run, rebuildTimes.floor, rebuildPeak, "rebuild_");
        state.counters["map_s"] = mapSeconds;
        state.counters["map_cpu_s"] = mapCpu;
        state.counters["map_pages"] = model.pageCount();
        state.counters["map_floor_s"] = mapFloor;
        // Compares one run with one floor, unlike the rebuild and file ratios, which rest on
        // repeated runs, so expect it to vary more.
        state.counters["map_ratio"] = mapSeconds / mapFloor;
        state.counters["map_cpu_ratio"] = mapCpu / mapFloorCpu;
        state.counters["map_peak_MB"] = mapPeak;
        state.counters["file_first_s"] = firstFile.seconds;
        state.counters["file_records/s"] = file.records / fileTimes.run.seconds;
        zz::bench::reportFloor(state, fileTimes.run, fileTimes.floor, filePeak, "file_");
        // The timer must be running again when the iteration ends, because the library pauses it
        // itself on leaving the loop. The benchmark's own time therefore lumps the steps together;
        // the counters are what tell them apart.
        state.ResumeTiming();
    }
}

// A single iteration per size, since each one generates a whole company and the repetition needed
// for medians happens inside it. The label becomes part of the benchmark's name, so a filter can
// pick one engine.
BENCHMARK_CAPTURE(BM_PersonnelTables, sqlite, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Registered even when no server is named; the function itself then skips it at run time.
BENCHMARK_CAPTURE(BM_PersonnelTables, postgres, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The map is painted: a GUI application without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must exist before fonts are used or text is painted, and after the platform variable is set,
    // since Qt reads that on construction. It also takes Qt's own options out of the arguments, so
    // the benchmark library doesn't see them as unknown.
    QApplication app(argc, argv);
    zz::MessageRecorder messages;
    benchmark::Initialize(&argc, argv);
    // A mistyped option ends the program with 1 before anything is generated, so a long run isn't
    // spent on the wrong settings.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
