// The program's file dialogs beside its own SQLite databases: looking through the databases'
// folder, or typing a database's name, never opens a database file, so the process keeps its
// POSIX locks on each (closing any descriptor of a file drops them all, and then the next
// program to close the database deletes this one's journal).
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/HeldFiles.h"
#include "platform/Messages.h"
#include "platform/Translations.h"
#include "platform/report/Output.h"
#include "platform/report/Preview.h"
#include "tests/support/FileDialogWalk.h"
#include "tests/support/OpenDatabases.h"
#include "tests/support/ProgramTexts.h"
#include "tests/support/TestEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using zz::test::OpenDatabases;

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

namespace {

// Where the clerk's keys go: the open completion list first, as it holds the keyboard, else the
// focused widget.
QWidget *keyTarget()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    // The offscreen platform gives the keyboard to no window when a dialog or list above one
    // closes; a window manager gives it back to the dialog below.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && QApplication::activeWindow() != modal) {
        modal->activateWindow();
        (void)QTest::qWaitForWindowActive(modal, 2000);
    }
    QWidget *target = QApplication::focusWidget();
    if (!target)
        ADD_FAILURE() << "no widget has the keyboard: the keys go nowhere";
    return target;
}

// Typed key by key, at a clerk's pace.
void typeKeys(const QString &text)
{
    for (const QChar c : text)
        if (QWidget *target = keyTarget())
            QTest::keyClicks(target, QString(c), Qt::NoModifier, 15);
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget *target = keyTarget())
        QTest::keyClick(target, key, modifiers);
}

// Alt and the underlined letter of `button` as it reads ("&Imprimir": Alt+I), then the time
// its animated click takes.
void pressMnemonic(const QAbstractButton &button)
{
    const QKeySequence alt = QKeySequence::mnemonic(button.text());
    ASSERT_FALSE(alt.isEmpty()) << button.text().toStdString();
    if (QWidget *target = keyTarget())
        QTest::keySequence(target, alt);
    QTest::qWait(300);
}

QAbstractButton *acceptButton(const QDialog &dialog)
{
    for (auto *box : dialog.findChildren<QDialogButtonBox *>())
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isVisible())
                return b;
    return nullptr;
}

// Runs `act` once, when a modal dialog of type T is the active one, in the loop that shows it.
// The watch ends with what it returns: one whose dialog never came up acts in no later test.
template <class T>
[[nodiscard]] std::unique_ptr<QTimer> whenShown(std::function<void(T &)> act)
{
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [timer = timer.get(), act] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        act(*dialog);
    });
    timer->start(20);
    return timer;
}

// Qt's own questions (to replace a file), recorded and answered.
struct Questions
{
    explicit Questions(QMessageBox::StandardButton answer)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); box && box->isVisible()) {
                asked << box->text();
                if (QAbstractButton *button = box->button(answer))
                    button->click();
                else
                    box->reject();
            }
        });
        timer.start(20);
    }
    QTimer timer;
    QStringList asked;
};

QString refusalOf(const QString &file)
{
    return QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro ficheiro.")
        .arg(file);
}

// The print dialog printing to a file, as every machine offers it.
struct PrintToFile
{
    explicit PrintToFile(const QString &proposed)
    {
        EXPECT_TRUE(programTexts.european);
        zz::files::prepareEveryFileDialog();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(proposed);
    }
    const zz::test::ProgramTexts programTexts;
    QPrinter printer;
};

// The "Ficheiro de saída" box emptied and `folder` typed into it key by key; true once its
// completion list shows every entry of the folder, icons drawn.
bool typeFolderIntoFileBox(QLineEdit &name, const QString &folder)
{
    name.setFocus();
    name.selectAll();
    press(Qt::Key_Backspace);
    typeKeys(folder + QLatin1Char('/'));
    QCompleter *completer = name.completer();
    if (!completer)
        return false;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // The list opens on the folder once it is read; until then the clerk presses Down for it.
    QElapsedTimer asked;
    asked.start();
    return QTest::qWaitFor(
        [&] {
            if (!completer->popup()->isVisible()) {
                if (asked.elapsed() > 300) {
                    press(Qt::Key_Down);
                    asked.restart();
                }
                return false;
            }
            QAbstractItemModel *listed = completer->completionModel();
            QStringList shown;
            for (int r = 0; r < listed->rowCount(); ++r) {
                shown << listed->index(r, 0).data().toString();
                (void)listed->index(r, 0).data(Qt::DecorationRole);
            }
            for (const QString &e : entries)
                if (!shown.contains(e))
                    return false;
            return true;
        },
        20000);
}

// A file's bytes read through the descriptor this process already holds on it: opening it anew
// and closing that would drop SQLite's locks.
QByteArray heldBytes(const QString &path)
{
    const quint64 wanted = zz::test::inodeOf(path);
    QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::System | QDir::Files)) {
        if (zz::test::inodeOf(fds.filePath(fd)) != wanted)
            continue;
        const int handle = fd.toInt();
        struct stat st
        {};
        if (::fstat(handle, &st) != 0)
            continue;
        QByteArray out(qsizetype(st.st_size), '\0');
        if (::pread(handle, out.data(), size_t(out.size()), 0) == st.st_size)
            return out;
    }
    ADD_FAILURE() << "not held: " << path.toStdString();
    return {};
}

// The preview's "Imprimir" action.
QAction *printAction(const QWidget &preview)
{
    for (QAction *a : preview.findChildren<QAction *>())
        if (a->text() == QStringLiteral("Imprimir"))
            return a;
    return nullptr;
}

// Whatever else comes up in place of the dialog a test waits for is closed, so that the test ends.
[[nodiscard]] std::unique_ptr<QTimer> closeWhatComesUpInItsPlace()
{
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    timer->start(30000);
    return timer;
}

} // namespace

// A file dialog Qt builds itself (the print dialog's choice of a file) lists as the program's
// own and, whatever name is typed, opens none of the databases: the print dialog tells the
// clerk when it is accepted.
TEST(FileDialogs, QtsOwnDialogKeepsEveryLockToo)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    zz::files::prepareEveryFileDialog();
    OpenDatabases db;
    const QString file = db.files.constFirst();
    const QByteArray before = heldBytes(file);
    const zz::test::FileDialogWalk walk = zz::test::walkFileDialog(db.folder, file, [&] {
        return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Imprimir Para Ficheiro ..."), db.folder, QString(),
                                            nullptr, QFileDialog::DontConfirmOverwrite);
    });
    EXPECT_TRUE(walk.listed);
    EXPECT_EQ(walk.chosen, file);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(heldBytes(file), before);
    EXPECT_EQ(db.unlocked(), "");
}

// The print dialog as a clerk drives it: the databases' folder typed key by key (its completion
// list opens on it), a file's name after it, and the print button pressed by its mnemonic or by
// Space. A database the program holds is refused in the program's words before Qt opens it to
// ask about replacing it, and the dialog stays open; another file is asked about as before.
struct PrintCase
{
    const char *name;
    bool held;     // a database the program holds, or a PDF beside them
    bool mnemonic; // Alt + the button's letter, or Space on the focused button
};

class PrintingToAFile : public ::testing::TestWithParam<PrintCase>
{};

TEST_P(PrintingToAFile, RefusesAHeldDatabaseWhicheverWayItIsAccepted)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    const PrintCase c = GetParam();
    zz::MessageRecorder messages;
    OpenDatabases db;
    const QString pdf = QDir(db.folder).filePath(QStringLiteral("Recibos.pdf"));
    {
        QFile out(pdf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("%PDF-1.4 anterior");
    }
    const QString file = c.held ? db.files.constFirst() : pdf;
    const QByteArray before = c.held ? heldBytes(file) : QByteArray();
    PrintToFile output(QDir(db.folder).filePath(QStringLiteral("Mapa.pdf")));
    zz::files::PrintDialog dialog(&output.printer);
    Questions questions(QMessageBox::No);
    bool listed = false, stayedOpen = false;
    std::string unlockedAfterListing = "not reached";
    const auto watch = whenShown<zz::files::PrintDialog>([&](zz::files::PrintDialog &shown) {
        auto *name = shown.findChild<QLineEdit *>(QStringLiteral("filename"));
        QAbstractButton *print = acceptButton(shown);
        ASSERT_TRUE(name && name->isEnabled() && print);
        EXPECT_TRUE(print->text().contains(QLatin1Char('&'))) << print->text().toStdString();
        listed = typeFolderIntoFileBox(*name, db.folder);
        unlockedAfterListing = db.unlocked();
        typeKeys(QFileInfo(file).fileName());
        if (QApplication::activePopupWidget())
            press(Qt::Key_Escape); // closes the completion list, as the clerk does
        ASSERT_EQ(name->text(), file);
        if (c.mnemonic) {
            pressMnemonic(*print);
        } else {
            print->setFocus();
            press(Qt::Key_Space);
            QTest::qWait(200);
        }
        stayedOpen = shown.isVisible();
        if (shown.isVisible())
            shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(listed);
    EXPECT_EQ(unlockedAfterListing, "");
    EXPECT_TRUE(stayedOpen);
    if (c.held) {
        EXPECT_EQ(messages.shown, QStringList{refusalOf(file)});
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(heldBytes(file), before);
    } else {
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(questions.asked.size(), 1);
        EXPECT_TRUE(questions.asked.constFirst().contains(file)) << questions.asked.constFirst().toStdString();
    }
    EXPECT_EQ(db.unlocked(), "");
}

INSTANTIATE_TEST_SUITE_P(FileDialogs, PrintingToAFile,
                         ::testing::Values(PrintCase{"HeldByMnemonic", true, true},
                                           PrintCase{"HeldBySpace", true, false},
                                           PrintCase{"OtherFileByMnemonic", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A held database typed in the box, then "..." reached by Tab and pressed by Space: Qt's own
// file dialog opens on that file, and is accepted with it by its mnemonic; the print button's
// mnemonic then refuses it. No lock is lost on the way.
TEST(FileDialogs, BrowsingFromTheFileBoxKeepsEveryLock)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    OpenDatabases db;
    const QString file = db.files.constFirst();
    const QByteArray before = heldBytes(file);
    PrintToFile output(QDir(db.folder).filePath(QStringLiteral("Mapa.pdf")));
    zz::files::PrintDialog dialog(&output.printer);
    Questions questions(QMessageBox::No);
    bool browsed = false, stayedOpen = false;
    QString proposed;
    std::string unlockedInBrowser = "not reached";
    const auto watch = whenShown<zz::files::PrintDialog>([&](zz::files::PrintDialog &shown) {
        auto *name = shown.findChild<QLineEdit *>(QStringLiteral("filename"));
        ASSERT_TRUE(name && name->isEnabled());
        name->setFocus();
        name->selectAll();
        typeKeys(file);
        if (QApplication::activePopupWidget())
            press(Qt::Key_Escape);
        press(Qt::Key_Tab);
        ASSERT_TRUE(QApplication::focusWidget());
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("fileBrowser"));
        const auto browsing = whenShown<QFileDialog>([&](QFileDialog &files) {
            browsed = true;
            QTest::qWait(300); // as long as the list takes to show the folder
            proposed = files.selectedFiles().value(0);
            unlockedInBrowser = db.unlocked();
            QAbstractButton *save = acceptButton(files);
            ASSERT_TRUE(save);
            pressMnemonic(*save);
            if (files.isVisible())
                files.reject();
        });
        press(Qt::Key_Space);
        QTest::qWait(200);
        EXPECT_EQ(name->text(), file);
        QAbstractButton *print = acceptButton(shown);
        ASSERT_TRUE(print);
        pressMnemonic(*print);
        stayedOpen = shown.isVisible();
        if (shown.isVisible())
            shown.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_TRUE(browsed);
    EXPECT_EQ(proposed, file);
    EXPECT_EQ(unlockedInBrowser, "");
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages.shown, QStringList{refusalOf(file)});
    EXPECT_EQ(heldBytes(file), before);
    EXPECT_EQ(db.unlocked(), "");
}

// Every preview's print button shows the program's print dialog, which refuses a held database.
TEST(FileDialogs, ThePreviewPrintsThroughTheProgramsDialog)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    zz::MessageRecorder messages;
    OpenDatabases db;
    const QString file = db.files.constFirst();
    PrintToFile output(QDir(db.folder).filePath(QStringLiteral("Mapa.pdf")));
    zz::report::PageModel model;
    model.title = QStringLiteral("Mapa");
    model.pages.push_back(zz::report::Page{});
    model.pages.back().size = QSizeF(210, 297);
    zz::report::PreviewDialog preview(model, &output.printer);
    QAction *print = printAction(preview);
    ASSERT_TRUE(print);
    bool programs = false, stayedOpen = false;
    const auto watch = whenShown<QPrintDialog>([&](QPrintDialog &shown) {
        programs = dynamic_cast<zz::files::PrintDialog *>(&shown) != nullptr;
        auto *name = shown.findChild<QLineEdit *>(QStringLiteral("filename"));
        QAbstractButton *button = acceptButton(shown);
        ASSERT_TRUE(name && name->isEnabled() && button);
        name->setFocus();
        name->selectAll();
        typeKeys(file);
        if (QApplication::activePopupWidget())
            press(Qt::Key_Escape);
        pressMnemonic(*button);
        stayedOpen = shown.isVisible();
        if (shown.isVisible())
            shown.reject();
    });
    const auto closer = closeWhatComesUpInItsPlace();
    preview.show();
    print->trigger();
    EXPECT_TRUE(programs);
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(preview.delivered());
    EXPECT_EQ(messages.shown, QStringList{refusalOf(file)});
    EXPECT_EQ(db.unlocked(), "");
    preview.reject();
}

// A report whose title holds a "/" ("P/Categorias") is proposed by the print dialog as "Guardar
// como" proposes it: in the installation's folder, the slash no folder. "Imprimir" writes it there.
TEST(FileDialogs, ThePrintDialogProposesTheReportsFileInAFolderThatIsThere)
{
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    zz::files::prepareEveryFileDialog();
    zz::MessageRecorder messages;
    QTemporaryDir root;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    zz::report::PageModel model;
    model.title = QStringLiteral("Listagem de Funcionários P/Categorias");
    model.pages.push_back(zz::report::Page{});
    model.pages.back().size = QSizeF(210, 297);
    QPrinter printer(QPrinter::HighResolution);
    zz::report::PreviewDialog preview(model, &printer);
    QAction *print = printAction(preview);
    ASSERT_TRUE(print);
    Questions questions(QMessageBox::Ok);
    QString proposed;
    const auto watch = whenShown<zz::files::PrintDialog>([&](zz::files::PrintDialog &shown) {
        // Printing to a file: the last printer the dialog lists.
        auto *printers = shown.findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        printers->setCurrentIndex(printers->count() - 1);
        auto *name = shown.findChild<QLineEdit *>(QStringLiteral("filename"));
        QAbstractButton *button = acceptButton(shown);
        ASSERT_TRUE(name && name->isEnabled() && button);
        proposed = name->text();
        pressMnemonic(*button);
        if (shown.isVisible())
            shown.reject();
    });
    const auto closer = closeWhatComesUpInItsPlace();
    preview.show();
    print->trigger();
    const QFileInfo file(proposed);
    EXPECT_EQ(file.fileName(), QStringLiteral("Listagem de Funcionários P-Categorias.pdf"));
    EXPECT_EQ(file.absolutePath(), QDir(root.path()).absolutePath());
    EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(file.isFile());
    EXPECT_TRUE(preview.delivered());
}

// "Guardar como" as a clerk types in it. A held database is refused at once; a name typed
// without a suffix is asked about, and written, as the PDF it becomes; "*" is no name.
struct SaveCase
{
    const char *name;
    QString (*typed)(const OpenDatabases &db, const QString &elsewhere);
    QString refusal;     // the program's message, "%1" the typed name; empty: none
    const char *asked;   // the file named by the question to replace it; empty: none
    const char *written; // the file written, in `elsewhere`
};

class SavingAs : public ::testing::TestWithParam<SaveCase>
{};

TEST_P(SavingAs, AsksAboutTheFileItWritesAndRefusesWhatItMustNot)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    const SaveCase c = GetParam();
    const zz::test::ProgramTexts programTexts;
    ASSERT_TRUE(programTexts.european);
    zz::MessageRecorder messages;
    OpenDatabases db;
    QTemporaryDir elsewhere;
    const QString old = QDir(elsewhere.path()).filePath(QStringLiteral("Mapa.pdf"));
    {
        QFile out(old);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("anterior");
    }
    const QString typed = c.typed(db, elsewhere.path());
    const QByteArray before = heldBytes(db.files.constFirst());
    const QStringList rootBefore = QDir(db.inst.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    zz::report::PageModel model;
    model.title = QStringLiteral("Mapa");
    model.pages.push_back(zz::report::Page{});
    model.pages.back().size = QSizeF(210, 297);
    QPrinter printer;
    zz::report::PreviewDialog preview(model, &printer);
    Questions questions(QMessageBox::Yes);
    bool stayedOpen = false;
    const auto watch = whenShown<QFileDialog>([&](QFileDialog &files) {
        auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setFocus();
        name->selectAll();
        typeKeys(typed);
        if (QApplication::activePopupWidget())
            press(Qt::Key_Escape);
        press(Qt::Key_Return);
        QTest::qWait(300);
        stayedOpen = files.isVisible();
        if (files.isVisible())
            files.reject();
    });
    QAction *save = preview.findChild<QAction *>(QStringLiteral("saveAs"));
    ASSERT_TRUE(save);
    save->trigger();
    const QStringList expected = c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal.arg(typed)};
    EXPECT_EQ(messages.shown, expected);
    EXPECT_EQ(stayedOpen, !c.refusal.isEmpty());
    if (*c.asked) {
        ASSERT_EQ(questions.asked.size(), 1);
        // "Mapa.pdf já existe. Deseja substituir?"
        EXPECT_TRUE(questions.asked.constFirst().startsWith(QString::fromLatin1(c.asked) + QLatin1Char(' ')))
            << questions.asked.constFirst().toStdString();
    } else {
        EXPECT_TRUE(questions.asked.isEmpty()) << questions.asked.join(QLatin1Char('|')).toStdString();
    }
    const QStringList files = QDir(elsewhere.path()).entryList(QDir::Files);
    if (*c.written) {
        EXPECT_EQ(files, QStringList{QString::fromLatin1(c.written)});
        QFile written(QDir(elsewhere.path()).filePath(QString::fromLatin1(c.written)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith("%PDF"));
        EXPECT_TRUE(preview.delivered());
    } else {
        EXPECT_FALSE(preview.delivered());
    }
    EXPECT_EQ(QDir(db.inst.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), rootBefore);
    EXPECT_EQ(heldBytes(db.files.constFirst()), before);
    EXPECT_EQ(db.unlocked(), "");
}

INSTANTIATE_TEST_SUITE_P(
    FileDialogs, SavingAs,
    ::testing::Values(
        SaveCase{"HeldDatabase", [](const OpenDatabases &db, const QString &) { return db.files.constFirst(); },
                 QStringLiteral("O ficheiro %1 é uma base de dados que o programa tem aberta: escolha outro ficheiro."),
                 "", ""},
        SaveCase{"NoSuffix",
                 [](const OpenDatabases &, const QString &elsewhere) {
                     return QDir(elsewhere).filePath(QStringLiteral("Mapa"));
                 },
                 QString(), "Mapa.pdf", "Mapa.pdf"},
        SaveCase{
            "Wildcard", [](const OpenDatabases &, const QString &) { return QStringLiteral("*"); },
            QStringLiteral("O nome %1 não serve para um ficheiro: * e ? servem para procurar ficheiros e não podem "
                           "fazer parte do nome. Escreva outro nome."),
            "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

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

// Every writer of a file a clerk or a parameter names (a report in each of its types, a map or
// a bank file) refuses a database the program holds, and its -shm, before it opens anything.
TEST(FileDialogs, NoWriterReplacesAHeldDatabase)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    OpenDatabases db;
    zz::report::PageModel model;
    model.title = QStringLiteral("Mapa");
    model.pages.push_back(zz::report::Page{});
    model.pages.back().size = QSizeF(210, 297);
    const std::vector<std::pair<const char *, std::function<void(const QString &)>>> writers{
        {"pdf", [&](const QString &p) { zz::report::writePdf(model, p); }},
        {"html", [&](const QString &p) { zz::report::writeHtml(model, p); }},
        {"text", [&](const QString &p) { zz::report::writeText(model, p); }},
        {"xlsx", [&](const QString &p) { zz::report::writeXlsx(model, p); }},
        {"fixed-width",
         [](const QString &p) {
             zz::FixedWidthFile out(p);
             out.write(zz::FixedRecord(QStringLiteral("1"), 1).constant(QStringLiteral("1")));
             out.commit();
         }},
    };
    const QString file = db.files.constFirst();
    for (const QString &held : {file, file + QStringLiteral("-shm")}) {
        const QByteArray bytes = heldBytes(held);
        const QByteArray stamp = zz::test::fileStamp(held);
        for (const auto &[name, write] : writers) {
            SCOPED_TRACE(std::string(name) + " " + held.toStdString());
            try {
                write(held);
                ADD_FAILURE() << "written";
            } catch (const zz::Error &e) {
                EXPECT_EQ(e.message(), refusalOf(held));
            }
            EXPECT_EQ(zz::test::fileStamp(held), stamp);
            EXPECT_EQ(heldBytes(held), bytes);
        }
    }
    EXPECT_EQ(QDir(db.folder).entryList(QDir::Files).filter(QStringLiteral(".db.")), QStringList());
    EXPECT_EQ(db.unlocked(), "");
}

// A database the program holds is held; a file beside it is not.
TEST(FileDialogs, OnlyTheHeldFilesAreRefusedNotTheirFolder)
{
    if (zz::test::usePostgres())
        GTEST_SKIP() << "SQLite files";
    OpenDatabases db;
    const QString beside = QDir(db.folder).filePath(QStringLiteral("notas.txt"));
    {
        QFile out(beside);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("texto");
    }
    EXPECT_TRUE(zz::heldOpenHere(db.files.constFirst()));
    EXPECT_FALSE(zz::heldOpenHere(beside));
    EXPECT_EQ(db.unlocked(), "");
}
