// The IRS import's file choice: the program's own dialog with a filter in Portuguese, and a
// database the program holds refused without being taken as the folder of the next choice.
#include "platform/Error.h"
#include "tables/ui/IrsTablesImportWindow.h"
#include "tests/tables/ParadoxFile.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

using namespace zz::tables;
using tablestest::TablesSession;

TEST(IrsImportPick, ARefusedPickKeepsTheFormerChoiceAndItsFolder)
{
    TablesSession s;
    IrsTablesImportWindow::resetChoice();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tabelas.dB"));
    ASSERT_TRUE(tablestest::writeParadox(path, tablestest::irsColumns(), {}));
    IrsTablesImportWindow w;
    w.selectFile(path);
    ASSERT_EQ(IrsTablesImportWindow::chosenPath(), path);
    if (!zz::test::usePostgres()) {
        const QString held = s.inst.aliases().target(zz::kStandardAlias).sqliteFile;
        try {
            w.selectFile(held);
            ADD_FAILURE() << "taken";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro "
                                     "ficheiro.")
                          .arg(held));
        }
        EXPECT_EQ(IrsTablesImportWindow::chosenPath(), path);
        EXPECT_EQ(w.controls().file->text(), QDir::toNativeSeparators(path));
    }
    // "..." opens on the former choice's folder, naming the files it lists in Portuguese.
    QString folder;
    QStringList filters;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            folder = files->directory().absolutePath();
            filters = files->nameFilters();
            files->reject();
        }
    });
    poll.start(20);
    w.chooseFile();
    poll.stop();
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(filters, QStringList{QStringLiteral("Bases de Dados (*.DB *.Db *.dB *.db)")});
    EXPECT_EQ(IrsTablesImportWindow::chosenPath(), path);
    IrsTablesImportWindow::resetChoice();
}
