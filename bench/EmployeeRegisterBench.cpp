// The employee register on 10,000 employees with every column filled: opening it (the
// record dataset, the grid and its model, the two search lists) and one save (apply, reopen,
// refresh, locate), against the raw floor (RawFloor: the same rows read, every value touched,
// and one UPDATE for the save), the opening alternated with its floor three times and the
// medians kept. Time, peak memory, ratios. Goal: within 2x on SQLite, 3x on PostgreSQL.
//
//   zz_bench_EmployeeRegisterBench --benchmark_counters_tabular=true
//   (ZZ_PG_HOST set: also on PostgreSQL)

#include "BenchSupport.h"
#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/RightsCatalogue.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtFiles.h"
#include "data/VersionUpgrade.h"
#include "data/ui/DatasetModel.h"
#include "install/Installer.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using zz::bench::peakMegabytes;
using zz::bench::resetPeak;

const QDate kDate(2024, 3, 7);
constexpr int kEmployees = 10000;
constexpr int kSaved = kEmployees / 2 + 1; // an active one: the grid shows the active

// The value of column `c` of employee `n`: every column filled, texts as long as the
// column takes.
const QString kSurnames = QStringLiteral(" Silva Santos Pereira Rodrigues Ferreira Costa Lopes");
QVariant filled(const zz::bench::Generator::Column &c, int n)
{
    if (c.name == QLatin1String("ACTUAL"))
        return n % 10 == 0 ? QStringLiteral("N") : QStringLiteral("S");
    switch (c.kind) {
    case 'i':
        return (n % 100) + 1;
    case 'd':
        return 100.0 + (n % 1000) * 1.25;
    case 't':
        return QDateTime(QDate(1970, 1, 1).addDays(n % 15000), QTime(0, 0));
    default:
        return (c.name + QLatin1Char(' ') + QString::number(n) + kSurnames).left(c.length > 0 ? c.length : 40);
    }
}

// A demo company at the program's version, its session and data modules, and 10,000
// employees with every column of FUNC filled.
class Company
{
    zz::bench::InstalledCompany m_inst;

public:
    explicit Company(bool postgres) : m_inst(postgres, kDate)
    {
        const zz::AliasesFile &aliases = m_inst.aliases;
        m_general = zz::Database::open(aliases, zz::kGeneralAlias);
        zz::Session &s = zz::session();
        s = zz::Session();
        s.aliases = aliases;
        s.UtilActual = m_inst.demoUser;
        s.AplicacaoActual = zz::kAplicacao;
        s.EmpNroActual = zz::kDemoCompany;
        s.BdSalarios = zz::kDemoCompanyAlias;
        QSqlQuery p = m_general->query(
            QStringLiteral("SELECT BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = ? AND EMPRESA = ?"),
            {s.UtilActual, s.EmpNroActual});
        if (p.next()) {
            s.ParamUserEmpr = p.value(0).toString();
            s.ParamPassEmpr = zz::Secret(p.value(1).toString());
        }
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        s.AnoTrabalho = QStringLiteral("2024");
        m_modules = std::make_unique<zz::DataModules>(s, *m_general);
        fill();
    }
    zz::Database &db() { return *zz::DTDATABASE().SALARIOS; }

private:
    void fill()
    {
        zz::Database &d = db();
        zz::bench::Generator g(d);
        // ESTABEL, CODIGO and NOME are the generator's; every other column from the table.
        std::vector<zz::bench::Generator::Column> columns;
        QStringList names;
        int nameLength = 40;
        for (const zz::bench::Generator::Column &c : g.columns(QStringLiteral("FUNC"))) {
            if (c.name == QLatin1String("NOME")) {
                nameLength = c.length > 0 ? c.length : 40;
            } else if (c.name != QLatin1String("ESTABEL") && c.name != QLatin1String("CODIGO")) {
                columns.push_back(c);
                names << c.name;
            }
        }
        zz::Transaction t(d);
        g.employees({.count = kEmployees,
                     .name = QStringLiteral("NOME %1") + kSurnames,
                     .nameLength = nameLength,
                     .columns = names.join(QStringLiteral(", ")),
                     .row = [&](int n) {
                         QVariantList values;
                         for (const zz::bench::Generator::Column &c : columns)
                             values << filled(c, n);
                         return values;
                     }});
        t.commit();
        zz::bench::dumpGenerated(d, QStringLiteral("generated"));
    }

    std::unique_ptr<zz::Database> m_general;
    std::unique_ptr<zz::DataModules> m_modules;
};

// The window's grid and search lists.
struct Register
{
    zz::Dataset grelha{QStringLiteral("FUNCGRELHA")};
    zz::Dataset lista{QStringLiteral("FUNCLISTA")};
    zz::Dataset alfa{QStringLiteral("FUNCALFA")};
    std::unique_ptr<zz::DatasetModel> model;

    explicit Register(zz::Database &db)
    {
        for (zz::Dataset *ds : {&grelha, &lista, &alfa})
            ds->setDatabase(&db);
        grelha.setSql(
            QStringLiteral("SELECT ESTABEL, CODIGO, NOME, SIGLA, TIPOFUNC, ACTIVIDADE, ACTUAL, CARTAONRO FROM FUNC "
                           "WHERE ACTUAL = :WActual ORDER BY ESTABEL, CODIGO"));
        grelha.setParam(QStringLiteral("WActual"), QStringLiteral("S"));
        lista.setSql(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY CODIGO"));
        alfa.setSql(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY NOME"));
    }
    void open()
    {
        zz::DTFILES().FUNC.open();
        grelha.open();
        model = std::make_unique<zz::DatasetModel>(grelha);
        showFirstPage();
        lista.open();
        alfa.open();
    }
    // What a grid shows on a screen.
    int showFirstPage()
    {
        int cells = 0;
        for (int r = 0; r < std::min(40, model->rowCount()); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                cells += model->data(model->index(r, c)).isValid() ? 1 : 0;
        return cells;
    }
};

// With ZZ_BENCH_DUMP set, every value of a dataset with its kind and its field's type, a line a
// row, so that two builds' readings compare byte for byte.
void dumpDataset(const zz::Dataset &ds, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("ZZ_BENCH_DUMP"))
        return;
    QFile out(qEnvironmentVariable("ZZ_BENCH_DUMP") + QLatin1Char('-') + name + QStringLiteral(".txt"));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QStringList head;
    for (int f = 0; f < ds.fieldCount(); ++f)
        head << ds.field(f).name + QLatin1Char(':') + QString::number(static_cast<int>(ds.field(f).type));
    out.write(head.join(QLatin1Char('|')).toUtf8() + '\n');
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList texts;
        for (int f = 0; f < ds.fieldCount(); ++f) {
            const QVariant v = ds.value(r, f);
            texts << QString::fromLatin1(v.typeName())
                         + (v.isNull() ? QStringLiteral("<null>") : QLatin1Char('=') + v.toString());
        }
        out.write(texts.join(QLatin1Char('|')).toUtf8() + '\n');
    }
}

// The raw floor of opening: the same rows read, every value touched.
void readRows(zz::bench::RawFloor &f)
{
    f.read(QStringLiteral("SELECT * FROM FUNC ORDER BY CODIGO"));
    f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, SIGLA, TIPOFUNC, ACTIVIDADE, ACTUAL, CARTAONRO FROM FUNC "
                          "WHERE ACTUAL = ? ORDER BY ESTABEL, CODIGO"),
           {QStringLiteral("S")});
    f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY CODIGO"));
    f.read(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC ORDER BY NOME"));
    benchmark::DoNotOptimize(f.touched());
}

zz::bench::Timing readFloor(zz::Database &db)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        readRows(f);
    });
}

// The raw floor of a save: the one row updated, then the rows of opening read again.
zz::bench::Timing saveFloor(zz::Database &db, const QString &name)
{
    return zz::bench::timed([&] {
        zz::bench::RawFloor f(db);
        f.exec(QStringLiteral("UPDATE FUNC SET NOME = ? WHERE ESTABEL = ? AND CODIGO = ?"), {name, 1, kSaved});
        readRows(f);
    });
}

bool skipWithoutPg(benchmark::State &state, bool postgres)
{
    if (postgres && qEnvironmentVariableIsEmpty("ZZ_PG_HOST")) {
        state.SkipWithError("ZZ_PG_HOST not set");
        return true;
    }
    return false;
}

void BM_OpenRegister(benchmark::State &state, bool postgres)
{
    if (skipWithoutPg(state, postgres))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres);
        Register reg(c.db());
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        reg.open();
        const double run = t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (zz::DTFILES().FUNC.recordCount() != kEmployees || reg.alfa.recordCount() != kEmployees) {
            state.SkipWithError("not every employee was read");
            break;
        }
        const zz::bench::Compared times = zz::bench::alternated([&] { return zz::bench::timed([&] { reg.open(); }); },
                                                                [&] { return readFloor(c.db()); });
        // Dumped after the reopenings: rows read again into the memory of the former ones.
        const QString tag = QStringLiteral("register-%1").arg(postgres ? "pg" : "sqlite");
        dumpDataset(zz::DTFILES().FUNC, tag + QStringLiteral("-func"));
        dumpDataset(reg.grelha, tag + QStringLiteral("-grid"));
        dumpDataset(reg.alfa, tag + QStringLiteral("-alfa"));
        state.counters["cold_run_s"] = run / 1e3;
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

void BM_SaveRegister(benchmark::State &state, bool postgres)
{
    if (skipWithoutPg(state, postgres))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        Company c(postgres);
        Register reg(c.db());
        reg.open();
        zz::Dataset &func = zz::DTFILES().FUNC;
        func.locate(QStringLiteral("ESTABEL;CODIGO"), {1, kSaved});
        func.edit();
        func.setValue(QStringLiteral("NOME"), QStringLiteral("Nome alterado na gravação"));
        func.post();
        resetPeak();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const double cpuStart = zz::bench::cpuSeconds();
        func.applyUpdates();
        func.open();
        reg.lista.open();
        reg.alfa.open();
        reg.grelha.open();
        const bool found = reg.grelha.locate(QStringLiteral("ESTABEL;CODIGO"), {1, kSaved})
                           && func.locate(QStringLiteral("ESTABEL;CODIGO"), {1, kSaved});
        const double run = t.nsecsElapsed() / 1e6;
        const double runCpu = zz::bench::cpuSeconds() - cpuStart;
        state.PauseTiming();
        const double peak = peakMegabytes();
        if (!found) {
            state.SkipWithError("the saved employee was not found again");
            break;
        }
        if (c.db().scalar(QStringLiteral("SELECT NOME FROM FUNC WHERE ESTABEL = 1 AND CODIGO = ?"), {kSaved}).toString()
            != QStringLiteral("Nome alterado na gravação")) {
            state.SkipWithError("the change was not saved");
            break;
        }
        const QString tag = QStringLiteral("registersave-%1").arg(postgres ? "pg" : "sqlite");
        zz::bench::dumpRows(c.db(), tag, QStringLiteral("SELECT * FROM FUNC ORDER BY ESTABEL, CODIGO"));
        dumpDataset(func, tag + QStringLiteral("-func"));
        // The save is timed once (its edit cannot be repeated unchanged); its floor writes the
        // same name, warmed once and the median of three kept.
        const QString saved = QStringLiteral("Nome alterado na gravação");
        const zz::bench::Compared times = zz::bench::alternated(
            [&] {
                return zz::bench::Timing{run / 1e3, runCpu, 0};
            },
            [&] { return saveFloor(c.db(), saved); });
        zz::bench::reportFloor(state, times.run, times.floor, peak);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenRegister, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenRegister, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveRegister, sqlite, false)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveRegister, postgres, true)->Iterations(1)->Unit(benchmark::kMillisecond);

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
