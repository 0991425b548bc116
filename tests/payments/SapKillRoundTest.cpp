// A round of postings killed with SIGKILL at random moments, run by hand (it is slow and
// random, so not among the tests CTest runs):
//   ZZ_TEST_DB=sqlite build-test/bin/zz_tests_payments --gtest_also_run_disabled_tests
//     --gtest_filter='SapKillRound.DISABLED_AFileInTheFolderAlwaysHasItsRows'
// Each trial changes the month's salary, starts a posting in a process of its own and kills
// it somewhere between its start and its end. Whatever the moment, a file in the folder must
// be this trial's and the user's rows this trial's too; no file of the trial, nothing else.
#include "data/Database.h"
#include "install/Installer.h"
#include "payments/jobs/SapPostingFile.h"
#include "platform/Aliases.h"
#include "tests/reports/ReportsCompany.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include <sys/types.h>

using namespace zz::payments;
using zz::test::ReportsCompany;

namespace {

const QDateTime kWritten(QDate(2024, 4, 2), QTime(9, 30, 5));
const QString kFile = QStringLiteral("FIPYKTAV_31_20240402093005.out");

SapPostingRequest march(const QString &folder)
{
    SapPostingRequest rq;
    rq.user = QStringLiteral("ANA");
    rq.selection.year = QStringLiteral("2024");
    rq.selection.firstDate = QDate(2024, 3, 1);
    rq.selection.lastDate = QDate(2024, 3, 31);
    rq.selection.establishment = 1;
    rq.folder = folder;
    rq.written = kWritten;
    return rq;
}

} // namespace

// The posting of one trial, in the process the round kills.
TEST(SapKillRound, DISABLED_OnePosting)
{
    const QString root = qEnvironmentVariable("ZZ_KILL_ROOT");
    const QString folder = qEnvironmentVariable("ZZ_KILL_FOLDER");
    if (root.isEmpty() || folder.isEmpty())
        GTEST_SKIP() << "started by the round";
    std::unique_ptr<zz::Database> db =
        zz::Database::open(zz::AliasesFile::load(zz::AliasesFile::defaultPath(root)), zz::kDemoCompanyAlias);
    std::printf("READY\n");
    std::fflush(stdout);
    const SapPostingResult r = processSapPosting(*db, march(folder));
    std::printf("%s\n", r.ok() ? "WRITTEN" : qPrintable(r.error));
    std::fflush(stdout);
}

TEST(SapKillRound, DISABLED_AFileInTheFolderAlwaysHasItsRows)
{
    ReportsCompany c;
    zz::Database &db = *c.company;
    db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '62210000' WHERE CODIGO = 1"));
    for (int f = 1; f <= 200; ++f) {
        c.employee(f, f % 2 ? "CC1" : "CC2");
        c.receipt(f, {{1, 1000, 0}, {41, 0, 10}}, ReportsCompany::Taxes{110, 990, 100, 0, 5});
    }
    QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(kFile);

    auto start = [&](QProcess &child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZZ_KILL_ROOT"), c.inst.root());
        env.insert(QStringLiteral("ZZ_KILL_FOLDER"), out.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SapKillRound.DISABLED_OnePosting")});
        EXPECT_TRUE(child.waitForStarted());
        // The harness's own lines come first.
        while (child.state() == QProcess::Running || child.canReadLine()) {
            if (!child.canReadLine()) {
                child.waitForReadyRead(10000);
                continue;
            }
            if (child.readLine().trimmed() == "READY")
                return true;
        }
        return false;
    };
    auto salaryOf = [&] {
        return db.scalar(QStringLiteral("SELECT VALOR FROM CCUSTODET WHERE UTIL = 'ANA' AND CCUSTO = 'TOTAIS' "
                                        "AND TRSNRO = 1"));
    };

    // How long a posting takes, unkilled: the kills fall inside it.
    qint64 span = 0;
    {
        QProcess child;
        ASSERT_TRUE(start(child));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(child.waitForFinished(120000));
        span = t.elapsed();
        ASSERT_TRUE(child.readAll().contains("WRITTEN\n"));
    }

    const int trials =
        qEnvironmentVariableIntValue("ZZ_KILL_TRIALS") > 0 ? qEnvironmentVariableIntValue("ZZ_KILL_TRIALS") : 40;
    int withFile = 0, rowsOnly = 0, nothing = 0;
    for (int trial = 1; trial <= trials; ++trial) {
        SCOPED_TRACE(trial);
        // This trial's salary (less the netted deduction: 100 employees a cost centre), no file
        // and no rows.
        const double salary = 1000 + trial;
        db.exec(QStringLiteral("UPDATE RECIBODET SET ABONO = ? WHERE TRSNRO = 1"), {salary});
        db.exec(QStringLiteral("DELETE FROM CCUSTODET WHERE UTIL = 'ANA'"));
        db.exec(QStringLiteral("DELETE FROM CCUSTOMAS WHERE UTIL = 'ANA'"));
        QDir(out.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out.path()));

        QProcess child;
        ASSERT_TRUE(start(child));
        QThread::msleep(QRandomGenerator::global()->bounded(static_cast<quint32>(span + 1)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        child.waitForFinished(30000);

        const QStringList files = QDir(out.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const QVariant rows = salaryOf();
        if (files.isEmpty()) {
            // Killed before its commit, or between the commit and the rename.
            (rows.isNull() ? nothing : rowsOnly) += 1;
            if (!rows.isNull()) {
                EXPECT_DOUBLE_EQ(rows.toDouble(), 200 * (salary - 10));
            }
            continue;
        }
        ASSERT_EQ(files, QStringList{kFile}) << "a file left behind";
        ++withFile;
        ASSERT_FALSE(rows.isNull()) << "the file is in the folder without its rows";
        EXPECT_DOUBLE_EQ(rows.toDouble(), 200 * (salary - 10));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(
            QStringLiteral(" %1").arg(100 * (salary - 10), 14, 'f', 2, QLatin1Char('0')).toLatin1()))
            << "not this trial's file";
    }
    std::printf("%d trials over postings of %lld ms: %d with the file and its rows, %d with the rows alone, "
                "%d with neither\n",
                trials, static_cast<long long>(span), withFile, rowsOnly, nothing);
}
