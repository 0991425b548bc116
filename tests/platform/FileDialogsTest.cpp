// The program's file dialogs beside its own SQLite databases: looking through the databases'
// folder, or typing a database's name, never opens a database file, so the process keeps its
// POSIX locks on each (closing any descriptor of a file drops them all, and then the next
// program to close the database deletes this one's journal).
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Output.h"
#include "tests/support/FileDialogWalk.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

quint64 inode(const QString &path)
{
    struct stat st
    {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

// The inodes on which this process holds a POSIX lock, as the kernel lists them.
QSet<quint64> lockedHere()
{
    QFile locks(QStringLiteral("/proc/locks"));
    EXPECT_TRUE(locks.open(QIODevice::ReadOnly));
    QSet<quint64> out;
    const QByteArray pid = QByteArray::number(::getpid());
    // "1: POSIX  ADVISORY  READ 4242 fd:01:1234 128 128"; "1: -> POSIX ..." waits.
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 6 && f.at(1) == "POSIX" && f.at(4) == pid)
            out.insert(f.at(5).split(':').value(2).toULongLong());
    }
    return out;
}

// The three databases open as the program opens them, each written once: each file and its
// -shm locked by this process.
struct OpenDatabases
{
    OpenDatabases()
    {
        company->exec(QStringLiteral("UPDATE UTILIZADORES SET LOGGERAL = LOGGERAL"));
        company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DESIGNACAO = DESIGNACAO"));
        general->exec(QStringLiteral("UPDATE EMPRESAS SET NOME = NOME"));
        const zz::AliasesFile aliases = inst.aliases();
        for (const QString &alias : {zz::kGeneralAlias, zz::kStandardAlias, zz::kDemoCompanyAlias})
            files << aliases.target(alias).sqliteFile;
        folder = QFileInfo(files.constFirst()).absolutePath();
    }
    // Every database file and -shm that is not locked by this process.
    std::string unlocked() const
    {
        const QSet<quint64> locked = lockedHere();
        QStringList out;
        for (const QString &file : files)
            for (const QString &f : {file, file + QStringLiteral("-shm")})
                if (!locked.contains(inode(f)))
                    out << f;
        return out.join(QLatin1Char(' ')).toStdString();
    }

    zz::test::Installation inst;
    zz::test::ScopedEnv root{"VELQUARISEN_ROOT", inst.root().toUtf8()};
    std::unique_ptr<zz::Database> general = inst.general();
    std::unique_ptr<zz::Database> company = inst.company();
    QStringList files;
    QString folder;
};

} // namespace

TEST(FileDialogs, LookingThroughTheDatabasesFolderKeepsEveryLock)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    OpenDatabases db;
    ASSERT_EQ(db.unlocked(), "");

    // The list, its types and icons; then each database typed as the file to open.
    EXPECT_TRUE(zz::test::walkFileDialog(db.folder).listed);
    EXPECT_EQ(db.unlocked(), "");
    for (const QString &file : db.files) {
        SCOPED_TRACE(file.toStdString());
        messages.shown.clear();
        const zz::test::FileDialogWalk walk = zz::test::walkFileDialog(db.folder, file);
        EXPECT_TRUE(walk.stayedOpen);
        EXPECT_TRUE(walk.chosen.isEmpty());
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem "
                                                             "aberta: escolha outro ficheiro.")
                                                  .arg(file)});
        EXPECT_EQ(db.unlocked(), "");
    }
}

// A file dialog Qt builds itself (the print dialog's choice of a file) lists and refuses as the
// program's own do.
TEST(FileDialogs, QtsOwnDialogKeepsEveryLockToo)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    zz::files::prepareEveryFileDialog();
    OpenDatabases db;
    const QString file = db.files.constFirst();
    const zz::test::FileDialogWalk walk = zz::test::walkFileDialog(db.folder, file, [&] {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir Para Ficheiro ..."), db.folder, QString(),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    });
    EXPECT_TRUE(walk.listed);
    EXPECT_TRUE(walk.stayedOpen);
    EXPECT_TRUE(walk.chosen.isEmpty());
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro "
                                         "ficheiro.")
                              .arg(file)});
    EXPECT_EQ(db.unlocked(), "");
}

// The print dialog opens the file it is to print to, to see whether it may write it, and its
// "..." shows Qt's file dialog on it: a held database typed there is refused first, with no
// question to overwrite it and no file dialog.
class PrintingToAHeldDatabase : public ::testing::TestWithParam<bool>
{};

TEST_P(PrintingToAHeldDatabase, IsRefusedFirst)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    const bool browse = GetParam();
    zz::MessageRecorder messages;
    zz::files::prepareEveryFileDialog();
    OpenDatabases db;
    const QString file = db.files.constFirst();
    QPrinter printer;
    printer.setOutputFileName(QDir(db.folder).filePath(QStringLiteral("Recibos.pdf")));
    QPrintDialog dialog(&printer);
    bool typed = false, stayedOpen = false, askedToOverwrite = false;
    // Qt's own question comes up inside the typing below: a timer of its own answers it.
    QTimer question;
    QObject::connect(&question, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            askedToOverwrite = true;
            box->reject();
        }
    });
    question.start(20);
    bool browsed = false;
    QTimer files;
    QObject::connect(&files, &QTimer::timeout, [&] {
        if (auto *chooser = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            browsed = true;
            chooser->reject();
        }
    });
    files.start(20);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (typed || QApplication::activeModalWidget() != &dialog)
            return;
        typed = true;
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_TRUE(name && name->isEnabled());
        name->setFocus();
        name->setText(file);
        if (browse) {
            auto *button = dialog.findChild<QWidget *>(QStringLiteral("fileBrowser"));
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QTest::keyClick(name, Qt::Key_Return);
        }
        QTest::qWait(200);
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    poll.start(20);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(askedToOverwrite);
    EXPECT_FALSE(browsed);
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro "
                                         "ficheiro.")
                              .arg(file)});
    EXPECT_EQ(db.unlocked(), "");
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, PrintingToAHeldDatabase, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Browsed" : "Typed"; });

// "Guardar como" onto a database the program holds says so at once: no question to replace
// it, no write, and the locks stay.
TEST(FileDialogs, SavingOverAHeldDatabaseIsRefusedFirst)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    OpenDatabases db;
    const QString file = db.files.constLast();
    const QByteArray before = zz::test::fileStamp(file);
    const zz::test::FileDialogWalk walk = zz::test::walkFileDialog(db.folder, file, true);
    EXPECT_TRUE(walk.listed);
    EXPECT_FALSE(walk.askedToReplace);
    EXPECT_TRUE(walk.stayedOpen);
    EXPECT_TRUE(walk.chosen.isEmpty());
    const QString refusal =
        QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro ficheiro.")
            .arg(file);
    EXPECT_EQ(messages.shown, QStringList{refusal});
    // The writer says the same when handed the path by other means.
    try {
        zz::report::exportFile(zz::report::PageModel{}, file);
        ADD_FAILURE() << "written";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), refusal);
    }
    EXPECT_EQ(zz::test::fileStamp(file), before);
    EXPECT_EQ(db.unlocked(), "");
}
