// The version cascades of a new installation on SQLite: the standard data to "01.011"
// and an empty company database to "01.039".
#include "data/Database.h"
#include "data/VersionUpgrade.h"
#include "install/Installer.h"
#include "platform/Aliases.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Members are destroyed in reverse order, so the three databases close before dir removes the
// folder that holds their files. Keep dir declared first.
struct NewInstallation
{
    QTemporaryDir dir;
    std::unique_ptr<zz::Database> general, standard, company;

    NewInstallation()
    {
        zz::InstallOptions o;
        o.root = dir.path() + QStringLiteral("/Velquarisen");
        // The demo company is asked for because its alias is the one opened as the company
        // database below.
        o.demo = true;
        o.computerName = QStringLiteral("BENCH");
        zz::createInstallation(o);
        const zz::AliasesFile aliases = zz::AliasesFile::load(zz::AliasesFile::defaultPath(o.root));
        general = zz::Database::open(aliases, zz::kGeneralAlias);
        standard = zz::Database::open(aliases, zz::kStandardAlias);
        company = zz::Database::open(aliases, zz::kDemoCompanyAlias);
    }
};

const QDateTime kDataProc(QDate(2024, 1, 31), QTime(0, 0));

// Every iteration needs a new installation, because the cascade raises the stored version and a
// second call would not start from the old one. Installing and reading the version stay outside
// the timing.
void BM_StandardCascade(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        NewInstallation inst;
        zz::VersionUpgrade up(*inst.general, *inst.standard, *inst.company, zz::kDemoCompany, kDataProc);
        QString v = up.testActualVersaoSta();
        state.ResumeTiming();
        if (up.actualizaVersaoStandard(v) != zz::UpgradeResult::Upgraded)
            state.SkipWithError("standard cascade failed");
    }
}
BENCHMARK(BM_StandardCascade)->Unit(benchmark::kMillisecond);

void BM_CompanyCascade(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        NewInstallation inst;
        zz::VersionUpgrade up(*inst.general, *inst.standard, *inst.company, zz::kDemoCompany, kDataProc);
        QString v = up.testActualVersaoSta();
        // The standard data is brought up first, outside the timing, so only the company's cascade
        // is measured. The variable v is then reused for the company's version.
        up.actualizaVersaoStandard(v);
        v = up.testActualVersao();
        state.ResumeTiming();
        if (up.actualizaVersaoEmpresa(v) != zz::UpgradeResult::Upgraded)
            state.SkipWithError("company cascade failed");
    }
}
BENCHMARK(BM_CompanyCascade)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object comes first and lives through all runs, as Qt loads its database
    // drivers as plugins.
    QCoreApplication app(argc, argv);
    zz::MessageRecorder messages; // a failure is reported by the benchmark, not a message box
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
