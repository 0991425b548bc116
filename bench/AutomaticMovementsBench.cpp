// The automatic movements of a month on a generated company of 10,000 employees with six
// fixed transactions each (base salary, meal allowance less two recorded deductions, a
// holiday subsidy by the plan, a percentage, a deduction, a premium), on SQLite and, when
// ZZ_PG_HOST names a server, on PostgreSQL; then the same with the client clock
// (REL_CLIENTE 1, three justifications each); then Anular of the whole date.
// Reported: employees per second, peak memory, and the ratios to the raw floor (RawFloor),
// run and floor alternated three times and the medians kept: the run's reads and the same
// movement rows inserted in one transaction (with the clock, also its reads and its records
// written); Anular: the employees read and the date's
// automatic movements deleted and the rest freed by one statement each. Before each timed
// run the automatic movements (and the clock's records) go, leaving what the first run found.
#include "BenchSupport.h"
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

// The processing date that the fill, the request and the floors share. The literals '2024' and 3
// in the SQL and the clock's days in March repeat parts of it, so a change here must be carried to
// them.
const QDate kDate(2024, 3, 31);

// %1 takes the engine's own type for the day: timestamp(0) on PostgreSQL, datetime on SQLite. The
// last two names contain spaces, so every statement that uses them must quote them.
const QString kClockColumns = QStringLiteral("(FUNCIONARIO int, JUSTIFICACAO varchar(10), DIA %1, "
                                             "\"TEMPO JUSTIFICADO\" int, \"TEMPO JUSTIFICADO NOTURNO\" int)");

// An installed company filled with the month's data, built whole by the constructor: the
// installation first, then, for the clock, its table and alias and a reopened connection, and the
// generated rows last.
class GeneratedCompany
{
    // Declared before the reference `company`, which binds to a member of it: members are
    // initialised in the order of their declaration.
    zz::bench::InstalledCompany m_inst;

public:
    GeneratedCompany(bool postgres, int employees, bool client) : m_inst(postgres, kDate)
    {
        const QString root = m_inst.root();
        const QString aliasesPath = zz::AliasesFile::defaultPath(root);
        const zz::AliasesFile &aliases = m_inst.aliases;
        // The new line starts as a copy of the company's own target, so that only the alias and
        // the schema or file need changing.
        if (client) {
            // The clock's table, reached through a line of the aliases file.
            zz::AliasTarget clock = aliases.target(zz::kDemoCompanyAlias);
            clock.alias = zz::kClockAlias;
            if (postgres) {
                // On PostgreSQL the clock is a schema in the company's own database, so the
                // connection already open can create it.
                clock.schema = QStringLiteral("veskor");
                company->exec(QStringLiteral("CREATE SCHEMA veskor"));
                company->exec(QStringLiteral("CREATE TABLE veskor.JUSTIFICACOES ")
                              + kClockColumns.arg(QStringLiteral("timestamp(0)")));
            } else {
                // On SQLite the clock is a database file of its own beside the installation's
                // data, created through a short-lived second connection.
                clock.sqliteFile = QDir(root).filePath(QStringLiteral("VESKOR.db"));
                {
                    // The inner block ends the life of this handle before removeDatabase is
                    // called; Qt warns and leaves queries unusable when a connection is removed
                    // while a handle to it still exists.
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("veskor"));
                    db.setDatabaseName(clock.sqliteFile);
                    db.open();
                    QSqlQuery(db).exec(QStringLiteral("CREATE TABLE JUSTIFICACOES ")
                                       + kClockColumns.arg(QStringLiteral("datetime")));
                    db.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("veskor"));
            }
            // The aliases file is read whole, changed in memory and written back. The clock's line
            // goes directly under the [aliases] heading, so that it falls in that section whatever
            // follows; the heading must end in a bare newline for the replacement to find it.
            QFile f(aliasesPath);
            f.open(QIODevice::ReadOnly);
            QString text = QString::fromUtf8(f.readAll());
            f.close();
            text.replace(QStringLiteral("[aliases]\n"),
                         QStringLiteral("[aliases]\n") + zz::AliasesFile::lineFor(clock, root) + QLatin1Char('\n'));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(text.toUtf8());
            f.close();
            // The connection was opened before the clock had its line. The old one is closed
            // first, then the file is loaded again, since m_inst.aliases was read before the
            // change.
            company.reset();
            company = zz::Database::open(zz::AliasesFile::load(aliasesPath), zz::kDemoCompanyAlias);
        }
        // Comes after the reopening because with the clock it writes to VESKOR.JUSTIFICACOES
        // through this connection.
        fill(employees, client);
    }

    // Another name for m_inst's pointer, not a second owner: the reset and the reopening in the
    // constructor act on the installation's own connection.
    std::unique_ptr<zz::Database> &company = m_inst.company;

private:
    // Writes everything in one transaction: the year's parameters and the transactions first, then
    // for each employee one situation, six fixed transactions, one plan, two manual movements and,
    // with the clock, three justifications.
    void fill(int employees, bool client)
    {
        zz::Database &db = *company;
        db.begin();
        // Several of these columns hold transaction codes that must agree with the table below:
        // VENCBASE 1, SUBALIM 20, SUBFERIAS 50 and T_PREM_PROD 91 all have a row there.
        // REL_CLIENTE switches the clock on, and the two dates give its period, 1 to 25 March.
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, "
                               "SALARIO_MINIMO, DIASUTEIS3, SUBALIM, SUBFERIAS, SUBNATAL, REL_CLIENTE, RELP_DATA031, "
                               "RELP_DATA032, T_ESP_SUBSALIM, T_PREM_PROD, T_PREM_PRODQUALID) "
                               "VALUES ('2024', 1, 3, 1, 2, 3, 4, 820, 21, 20, 50, 60, ?, ?, ?, 90, 91, 92)"),
                {client ? 1 : 0, QDate(2024, 3, 1), QDate(2024, 3, 25)});
        // Situation 1 is the one that each employee's March row in FUNCSITEMPR points to.
        db.exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
        // One row of TRANS; `family` goes to AGRUPATRANS and `valFixo` to VALFIXO.
        struct T
        {
            int codigo;
            const char *tipo;
            int calculo;
            const char *family;
            double perc, valFixo;
        };
        // Codes 1, 20, 50, 70, 80 and 91 are the employees' fixed transactions, 30 and 31 their
        // manual movements, and 500, 502 and 322 the codes the clock's justifications carry. The
        // last three are inserted without the clock too, so both variants read the same
        // transactions.
        for (const T &t : {T{1, "A", 1, "VB", 0, 0}, T{20, "A", 4, "SA", 0, 7.63}, T{30, "A", 16, "EX", 0, 0},
                           T{31, "A", 16, "EX", 0, 0}, T{50, "A", 1, "SF", 0, 0}, T{70, "A", 13, "OU", 7.5, 0},
                           T{80, "D", 23, "OU", 0, 0}, T{91, "A", 1, "PR", 0, 0}, T{500, "D", 3, "FJ", 0, 0},
                           T{502, "D", 3, "OU", 0, 0}, T{322, "D", 3, "OU", 0, 0}})
            db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, "
                                   "AGRUPATRANS, PERC, VALFIXO, MAPCXA_SN, SINDICATO_SN, IRS_SN, SEGURO_SN, IRS_EXTRA) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'S', 'S', 'S', 'S', 'N')"),
                    {t.codigo, QStringLiteral("Transacção %1").arg(t.codigo), QStringLiteral("Trs %1").arg(t.codigo),
                     QString::fromLatin1(t.tipo), t.calculo, QString::fromLatin1(t.family), t.perc, t.valFixo});

        zz::bench::Rows sit(db, QStringLiteral("FUNCSITEMPR"),
                            QStringLiteral("ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL"),
                            QStringLiteral("1, ?, '2024', 3, 1, 'S'"));
        zz::bench::Rows fixed(
            db, QStringLiteral("FUNCFIXAS"),
            QStringLiteral("ESTABEL, CODIGO, TRSNRO, VALOR, DIAS, PERC, HORAS, QTD, VALEQUIP, DATINI, DATFIM"),
            QStringLiteral("1, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?"));
        // Only the first of the plan's periods is filled, with the processing date itself, so that
        // the plan falls due in this run.
        zz::bench::Rows plan(db, QStringLiteral("FUNCSUBSID"),
                             QStringLiteral("ESTABEL, CODIGO, DETAIL, P1_DATAPROC, P1_DUODECIM"),
                             QStringLiteral("1, ?, 1, ?, 6"));
        // TIPMOV 'M' marks these as manual: the deletions between runs take only 'A' and so leave
        // them in place. The four placeholders are the date, the employee, the transaction and
        // SUBALIM.
        zz::bench::Rows move(
            db, QStringLiteral("RECMOVIM"),
            QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, "
                           "SINDICATO, HORAS, DIAS, VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, TIPOFUNC, "
                           "SUBALIM, IRS_EXTRA, VALEQUIP, ANO"),
            QStringLiteral("?, 1, ?, ?, 'Trs', 'A', 16, 'S', 'S', 'S', 'S', 1, 0, 0, 0, 0, 3, 'N', 0, 'M', 'E', "
                           "?, 'N', 0, '2024'"));
        // Stays empty without the clock, because the table it would write to exists only when the
        // constructor created it.
        std::optional<zz::bench::Rows> just;
        if (client)
            just.emplace(
                db, QStringLiteral("VESKOR.JUSTIFICACOES"),
                QStringLiteral("FUNCIONARIO, JUSTIFICACAO, DIA, \"TEMPO JUSTIFICADO\", \"TEMPO JUSTIFICADO NOTURNO\""),
                QStringLiteral("?, ?, ?, ?, 0"));
        // The validity of the fixed transactions spans the whole year, so kDate lies inside it for
        // each of them.
        const QDate from(2024, 1, 1), to(2024, 12, 31);
        zz::bench::Generator(db).employees(
            {.count = employees,
             .name = QStringLiteral("Funcionário %1"),
             .columns = QStringLiteral("TIPOFUNC, ACTUAL, APROVADO"),
             .values = QStringLiteral("'E', 'S', 'S'")},
            [&](int e) {
                // Called for each generated employee; these rows name establishment 1, the only
                // one the request covers.
                sit.add({e});
                // Transactions 20 and 70 have the value 0 here because their figures stand in
                // TRANS: the fixed value 7.63 and the percentage 7.5.
                const std::pair<int, double> fixedRows[] = {
                    {1, zz::bench::baseSalary(e)}, {20, 0}, {50, 1000}, {70, 0}, {80, 35.5}, {91, 120}};
                for (const auto &[trs, valor] : fixedRows)
                    fixed.add({e, trs, valor, from, to});
                plan.add({e, kDate});
                // SUBALIM is 2 on the first movement and 1 on the second, 3 in all for each
                // employee.
                move.add({kDate, e, 30, 2});
                move.add({kDate, e, 31, 1});
                if (just) {
                    // The days 4, 5 and 6 March lie within the clock's period. The codes are text,
                    // as the JUSTIFICACAO column is varchar, and match the numbers 500, 502 and
                    // 322 in TRANS.
                    just->add({e, QStringLiteral("500"), QDateTime(QDate(2024, 3, 4), QTime(8, 0)), 90});
                    just->add({e, QStringLiteral("502"), QDateTime(QDate(2024, 3, 5), QTime(8, 0)), 45});
                    just->add({e, QStringLiteral("322"), QDateTime(QDate(2024, 3, 6), QTime(8, 0)), 60});
                }
            });
        db.commit();
        // For 10,000 employees the name is generated-10000, or generated-10000-client with the
        // clock, so the two variants do not share one.
        zz::bench::dumpGenerated(db, QStringLiteral("generated-%1%2").arg(employees).arg(client ? "-client" : ""));
    }
};

// Used both to select the captured rows and, split, to insert them again, so values and columns
// keep the same order. The names must be parted by exactly a comma and one space, also where two
// literals meet, or the split yields wrong names.
const QString kMovementColumns = QStringLiteral(
    "DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, SINDICATO, HORAS, DIAS, "
    "VALOR, PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, MAPCXADIAS, MAPCXAOBSERV, TIPOFUNC, SUBALIM, "
    "DIASUTEIS, IRS_EXTRA, VALEQUIP, ANO");

// Must stay below kMovementColumns: objects at namespace scope in one file are initialised in the
// order they are defined.
const QStringList kColumns = kMovementColumns.split(QStringLiteral(", "));

// The manual movements are left out because they stay in the table throughout; inserting them
// again would double them.
zz::bench::Table automaticRows(zz::Database &db)
{
    return zz::bench::capture(db, QStringLiteral("SELECT %1 FROM RECMOVIM WHERE TIPMOV = 'A'").arg(kMovementColumns));
}

// Follows the same comma-and-space rule, as it is split where the records are inserted.
const QString kRecordColumns =
    QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM");

// The floor of a run: what it reads (the employees, their month situations, fixed
// transactions, plans, the date's movements and the transactions), every value touched,
// and the same movements inserted, in one transaction. With the client clock (`records`
// given) also what its steps read (the justifications with the employees' initials, the
// establishment-1 employees, situations and movements of the date, the date's records) and
// the same records of what they did inserted.
zz::bench::Timing insertFloor(zz::Database &db, const zz::bench::Table &rows, const zz::bench::Table *records = nullptr)
{
    // Done before the clock starts, so the floor pays only for reading and inserting. It also
    // means that the read of the date's movements below finds just the manual ones.
    db.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A'"));
    if (records)
        db.exec(QStringLiteral("DELETE FROM AJUSTESRELOGIO"));
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.begin();
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC, APROVADO FROM FUNC WHERE ACTUAL = 'S' "
                              "ORDER BY ESTABEL, CODIGO"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, ACTUAL FROM FUNCSITEMPR WHERE ANO = '2024' AND MES = 3"));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, DATINI, DATFIM "
                              "FROM FUNCFIXAS ORDER BY ESTABEL, CODIGO, TRSNRO"));
        // Builds the 24 columns of the six periods, four for each; arg() fills every %1 in the
        // pattern, so p = 2 gives P2_DATAPROC, P2_DUODECIM, P2_NATDATAPROC and P2_NATDUODECIM.
        QStringList periods;
        for (int p = 1; p <= 6; ++p)
            periods << QStringLiteral("P%1_DATAPROC, P%1_DUODECIM, P%1_NATDATAPROC, P%1_NATDUODECIM").arg(p);
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, %1 FROM FUNCSUBSID ORDER BY ESTABEL, CODIGO, DETAIL")
                   .arg(periods.join(QStringLiteral(", "))));
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, SUBALIM, PROCESSADO, RECNRO FROM RECMOVIM "
                              "WHERE DATAPROC = ?"),
               {kDate});
        f.read(
            QStringLiteral("SELECT CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, PERC, VALFIXO, AGRUPATRANS, MAPCXA_SN, "
                           "SEGURO_SN, IRS_SN, SINDICATO_SN, IRS_EXTRA FROM SQSSALSTANDARD.TRANS"));
        if (records) {
            // DIA carries a time of day, so the period's end is written as before 26 March at
            // midnight: an entry at 08:00 on the 25th still counts, which a comparison with the
            // 25th at midnight would drop. The left join keeps justifications whose employee is
            // not in FUNC.
            f.read(QStringLiteral("SELECT J.FUNCIONARIO, F.SIGLA, J.JUSTIFICACAO, J.DIA, J.\"TEMPO JUSTIFICADO\", "
                                  "J.\"TEMPO JUSTIFICADO NOTURNO\" FROM VESKOR.JUSTIFICACOES J LEFT JOIN FUNC F "
                                  "ON F.ESTABEL = 1 AND F.CODIGO = J.FUNCIONARIO WHERE J.DIA >= ? AND J.DIA < ? "
                                  "ORDER BY J.FUNCIONARIO, J.DIA, J.JUSTIFICACAO"),
                   {QDateTime(QDate(2024, 3, 1), QTime(0, 0)), QDateTime(QDate(2024, 3, 26), QTime(0, 0))});
            // The records were deleted above, so this finds none and costs only the query.
            f.read(QStringLiteral("SELECT CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM "
                                  "FROM AJUSTESRELOGIO WHERE DATAPROC = ? AND ESTABEL = 1"),
                   {kDate});
        }
        f.insert(QStringLiteral("RECMOVIM"), kColumns, rows);
        if (records)
            f.insert(QStringLiteral("AJUSTESRELOGIO"), kRecordColumns.split(QStringLiteral(", ")), *records);
        f.commit();
    });
}

// The floor of Anular: the employees read, the date's automatic movements deleted and the
// rest freed, each by one statement; with the client clock, first the records of what it did
// to the automatic movements.
zz::bench::Timing annulFloor(zz::Database &db, bool client)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.begin();
        f.read(QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC, APROVADO FROM FUNC WHERE ACTUAL = 'S' "
                              "ORDER BY ESTABEL, CODIGO"));
        f.read(QStringLiteral("SELECT RECNRO FROM RECIBOMAS WHERE DATA = ?"), {kDate});
        // Has to come before the movements are deleted: EXISTS finds a record's automatic movement
        // in RECMOVIM, and once those rows are gone no record would match. Records that belong to
        // manual movements stay.
        if (client)
            f.exec(QStringLiteral("DELETE FROM AJUSTESRELOGIO WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE "
                                  "M.DATAPROC = AJUSTESRELOGIO.DATAPROC AND M.ESTABEL = AJUSTESRELOGIO.ESTABEL AND "
                                  "M.CODIGO = AJUSTESRELOGIO.CODIGO AND M.TRSNRO = AJUSTESRELOGIO.TRSNRO AND "
                                  "M.TIPMOV = 'A' AND M.DATAPROC = ?)"),
                   {kDate});
        // With the automatic rows gone, the update that follows touches only the manual ones.
        f.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND TIPMOV = 'A'"), {kDate});
        f.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE DATAPROC = ?"), {kDate});
        f.commit();
    });
}

// The run and its annulment get the same request, so they cover the same date and employees. The
// code range is far wider than the employees generated, which leaves the count to the benchmark's
// argument alone.
zz::payroll::AutoRequest request()
{
    zz::payroll::AutoRequest r;
    r.date = kDate;
    r.workingDays = 22;
    r.estabelFrom = 1;
    r.estabelTo = 1;
    r.codigoFrom = 1;
    r.codigoTo = 99999999;
    r.ferias = true;
    r.workingYear = QStringLiteral("2024");
    r.workingDate = kDate;
    return r;
}

// One iteration makes a cold run on a fresh company, captures what it wrote, then uses those rows
// for the repeated runs, for Anular and for their floors. Only the cold run counts in the
// library's own time; the other figures are reported as counters.
void BM_AutomaticMovements(benchmark::State &state, bool postgres, bool client)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST is not set");
        return;
    }
    const int employees = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Installing and filling the company is kept out of the library's time.
        state.PauseTiming();
        GeneratedCompany c(postgres, employees, client);
        // Comes after the fill, so that the peak belongs to the run and not to generating the
        // data.
        resetPeak();
        state.ResumeTiming();

        const double cpuStart = zz::bench::cpuSeconds();
        QElapsedTimer t;
        t.start();
        const zz::payroll::AutoReport report = zz::payroll::runAutomaticMovements(*c.company, request());
        // The elapsed time is read before the processor time, as a braced list is evaluated from
        // left to right; dividing by 1e9 turns nanoseconds into seconds.
        const zz::bench::Timing cold{t.nsecsElapsed() / 1e9, zz::bench::cpuSeconds() - cpuStart, 0};

        state.PauseTiming();
        // Read before the dumps and captures below, whose tables would raise the peak.
        const double peak = peakMegabytes();
        if (report.stopped || report.employees != employees)
            state.SkipWithError(qPrintable(QStringLiteral("run stopped: ") + report.messages.join(QLatin1Char(' '))));
        const QString tag = QStringLiteral("auto-%1%2").arg(postgres ? "pg" : "sqlite", client ? "-client" : "");
        // Ordered by date, establishment, employee and transaction, so that dumps of two runs or
        // two engines can be compared line by line; without it SQL promises no order.
        const QString everyMovement =
            QStringLiteral("SELECT %1 FROM RECMOVIM ORDER BY DATAPROC, ESTABEL, CODIGO, TRSNRO").arg(kMovementColumns);
        const QString everyRecord = QStringLiteral("SELECT %1 FROM AJUSTESRELOGIO ORDER BY DATAPROC, ESTABEL, CODIGO, "
                                                   "TRSNRO")
                                        .arg(kRecordColumns);
        zz::bench::dumpRows(*c.company, tag + QStringLiteral("-run"), everyMovement);
        if (client)
            zz::bench::dumpRows(*c.company, tag + QStringLiteral("-run-records"), everyRecord);
        // Captured before anything is deleted: these rows are what the floor inserts and what
        // `restore` puts back.
        const zz::bench::Table rows = automaticRows(*c.company);
        const zz::bench::Table records =
            client ? zz::bench::capture(*c.company, QStringLiteral("SELECT %1 FROM AJUSTESRELOGIO").arg(kRecordColumns))
                   : zz::bench::Table{};
        // Rebuilds the state after a run without running the job again. The caller must delete the
        // automatic movements first, since they are only inserted here; the clock's records it
        // clears itself.
        const auto restore = [&] {
            if (client)
                c.company->exec(QStringLiteral("DELETE FROM AJUSTESRELOGIO"));
            zz::bench::RawFloor f(*c.company);
            f.begin();
            f.insert(QStringLiteral("RECMOVIM"), kColumns, rows);
            if (client)
                f.insert(QStringLiteral("AJUSTESRELOGIO"), kRecordColumns.split(QStringLiteral(", ")), records);
            f.commit();
        };
        // Without the automatic movements and the clock's records the company is as the
        // first run found it (the clock's steps leave the manual movements alone here).
        const zz::bench::Compared run = zz::bench::alternated(
            [&] {
                // Stays outside timed(), so that clearing the previous round's rows is not charged
                // to the run.
                c.company->exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A'"));
                if (client)
                    c.company->exec(QStringLiteral("DELETE FROM AJUSTESRELOGIO"));
                return zz::bench::timed([&] { zz::payroll::runAutomaticMovements(*c.company, request()); });
            },
            [&] { return insertFloor(*c.company, rows, client ? &records : nullptr); });
        // What the last timed run left, to compare with the first run's.
        zz::bench::dumpRows(*c.company, tag + QStringLiteral("-rerun"), everyMovement);
        if (client)
            zz::bench::dumpRows(*c.company, tag + QStringLiteral("-rerun-records"), everyRecord);
        // Anular removes what it works on, so both sides begin each round by deleting and
        // restoring; that way the job and its floor meet the same rows, and neither pays for the
        // preparation.
        const zz::bench::Compared annul = zz::bench::alternated(
            [&] {
                c.company->exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A'"));
                restore();
                return zz::bench::timed([&] { zz::payroll::annulMovements(*c.company, request(), true); });
            },
            [&] {
                c.company->exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A'"));
                restore();
                return annulFloor(*c.company, client);
            });

        zz::bench::dumpRows(*c.company, tag + QStringLiteral("-annul"), everyMovement);
        if (client)
            zz::bench::dumpRows(*c.company, tag + QStringLiteral("-annul-records"), everyRecord);
        // Reports the medians of the repeated runs, with the peak of the cold one.
        zz::bench::reportFloor(state, run.run, run.floor, peak);
        // The prefix keeps Anular's counters apart from the run's. The peak is passed as 0 because
        // none was measured for it.
        zz::bench::reportFloor(state, annul.run, annul.floor, 0, "annul_");
        // Given separately, as the cold run is not among the alternated times.
        state.counters["cold_run_s"] = cold.seconds;
        // Taken from the repeated runs: 10,000 employees in 4 seconds would give 2,500.
        state.counters["employees/s"] = employees / run.run.seconds;
        // Counts the automatic movements alone, as `rows` holds no manual ones.
        state.counters["movements"] = static_cast<double>(rows.size());
        // Closes the pause begun after the cold run, so that the timer is running again when the
        // loop comes round or ends.
        state.ResumeTiming();
    }
}

// The two flags are postgres and client, in that order. One iteration is enough, since each builds
// a whole company and the repetition happens inside it.
BENCHMARK_CAPTURE(BM_AutomaticMovements, sqlite, false, false)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomaticMovements, sqlite_client, false, true)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomaticMovements, postgres, true, false)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AutomaticMovements, postgres_client, true, true)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first because Qt's database drivers are plugins and need it. The
// recorder lives until main returns, so it is there for every benchmark that runs.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    zz::MessageRecorder messages;
    // Takes the library's own options out of argc and argv, and must precede the run for them to
    // have effect.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
