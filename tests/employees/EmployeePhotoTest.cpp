// The employee's photo in the register: its name, scanning through SANE's test backend,
// a picked file, deletion, and the old photo kept whenever the new one does not arrive.
#include "data/UnitDtTabelas.h"
#include "employees/jobs/EmployeePhotoFiles.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "platform/Scanner.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/SaneTestConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test starts from one employee, establishment 1 number 25, a photo folder under the
// installation root and the file name that a .Jpg photo of hers gets. The tests drive the register
// window and then check three places apart from it: NOMEFOTO in the database, the files in the
// folder and the messages the session recorded.
class RegisterPhoto : public ::testing::Test
{
protected:
    // PARGER names the folder as a Windows path, while the files really lie in "Fotos" under the
    // session's root. The tests count on the program taking both for the same place, so the last
    // part of the two paths must stay alike.
    void SetUp() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
        s.addEmployee(1, 25, QStringLiteral("Ana Fotografada"));
        s.payroll().exec(QStringLiteral("UPDATE PARGER SET PATHFOTO = ? WHERE ANO = '2024'"),
                         {QStringLiteral("C:\\Velquarisen\\Fotos")});
        folder = QDir(s.inst.root()).filePath(QStringLiteral("Fotos"));
        QDir().mkpath(folder);
        name = zz::employees::photoFileName(zz::session().EmpNroActual, 1, 25, QStringLiteral(".Jpg"));
    }
    // Call this before setting a picker of the test's own, because it overwrites pickPhotoFile
    // with one that picks nothing. The ASSERT inside only leaves this helper: a window that never
    // becomes active marks the test failed, but the test's next lines still run.
    void open(zz::employees::EmployeeRegisterWindow &w)
    {
        w.terminate = [] {};
        w.pickPhotoFile = [](QWidget *) { return QString(); }; // never a real dialog
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // Handling one event can queue others, so a single pass might leave the window half
        // loaded.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Read from the table and not from the window, so it shows what was really stored. A NULL name
    // comes back as an empty string.
    QString nomeFoto()
    {
        return s.payroll()
            .scalar(QStringLiteral("SELECT NOMEFOTO FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 25"))
            .toString();
    }
    QString inFolder(const QString &file) const { return QDir(folder).filePath(file); }
    // Opening with WriteOnly empties an existing file first, so the old content is replaced whole.
    // The file is flushed and closed when f goes out of scope.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file reads as empty bytes, so comparing with the bytes of a real photo also fails
    // when the file is gone.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A picture the clerk picks, outside the photo folder.
    QString pickedPicture(const QString &file, const char *format)
    {
        const QString path = QDir(elsewhere.path()).filePath(file);
        QImage picture(3, 5, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The format is given explicitly and does not depend on the file's extension.
        EXPECT_TRUE(picture.save(path, format));
        return path;
    }
    // A photo the employee already has: a small picture under the scanned name.
    QByteArray givePhoto()
    {
        // The 4 x 4 size cannot be mistaken for a scan, which comes out at 157 x 196. The bytes
        // returned are read back from the disk, so a test can tell an untouched file from one that
        // was encoded again.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        img.save(inFolder(name), "JPG");
        s.payroll().exec(QStringLiteral("UPDATE FUNC SET NOMEFOTO = ? WHERE ESTABEL = 1 AND CODIGO = 25"), {name});
        return read(inFolder(name));
    }

    // Both directories are declared before the session, so they are destroyed after it and still
    // exist while it is torn down.
    QTemporaryDir settingsDir;
    QTemporaryDir elsewhere;
    employeestest::EmployeesSession s;
    QString folder;
    QString name;
};

TEST_F(RegisterPhoto, ScanWritesTheJpegAndItsNameAtOnceAndASecondScanReplacesIt)
{
    zz::test::SaneTestConfig sane;
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.scanPhoto();
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(nomeFoto(), name);
    // An image that cannot be loaded has size 0 x 0, so this check covers the file's existence and
    // its decoding as well as its dimensions.
    EXPECT_EQ(QImage(inFolder(name)).size(), QSize(157, 196));
    EXPECT_FALSE(w.controls().photo->pixmap().isNull());

    // Without spoiling the file first, the second size check would pass on the first scan's
    // picture even if the second scan wrote nothing.
    write(inFolder(name), "not a picture");
    w.scanPhoto();
    EXPECT_EQ(QImage(inFolder(name)).size(), QSize(157, 196));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name}); // no temporary file left
}

TEST_F(RegisterPhoto, AFailedOrCancelledScanOrNoScannerKeepsTheOldPhoto)
{
    const QByteArray old = givePhoto();
    struct Case
    {
        QByteArray status;
        QByteArray backends;
        QString message; // empty: silent
    };
    // The first two cases keep the test backend and make it return a status. The third lists no
    // backend at all, so no device is found and the program's own message is expected.
    const Case cases[] = {{"SANE_STATUS_IO_ERROR", "test\n", QStringLiteral("Error during device I/O")},
                          {"SANE_STATUS_CANCELLED", "test\n", QString()},
                          {{}, "", zz::kMsgNoScanner}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status.isEmpty() ? "no device" : c.status.constData());
        zz::test::SaneTestConfig sane(c.status, c.backends);
        // The messages gather in the session across the cases, so they are cleared for the count
        // of one below to belong to this case.
        s.messages.shown.clear();
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        w.scanPhoto();
        EXPECT_EQ(read(inFolder(name)), old);
        EXPECT_EQ(nomeFoto(), name);
        // One file means the old photo alone: a scan broken off halfway must not leave a partial
        // file beside it.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(s.messages.shown.isEmpty());
        } else {
            ASSERT_EQ(s.messages.shown.size(), 1);
            EXPECT_TRUE(s.messages.shown.front().contains(c.message)) << s.messages.shown.front().toStdString();
        }
    }
}

TEST_F(RegisterPhoto, APickedFileBecomesThePhotoUnderTheBuiltNameAndReplacesTheOld)
{
    const QString ana = pickedPicture(QStringLiteral("ana.BMP"), "BMP");
    const QByteArray anas = read(ana);
    // The built name keeps the extension of the picked file, so the .BMP photo has another name
    // than the .Jpg one and the old file has to be removed separately.
    const QString bmp = zz::employees::photoFileName(zz::session().EmpNroActual, 1, 25, QStringLiteral(".BMP"));
    // A file already lying under the new name must be overwritten, not make the copy fail.
    write(inFolder(bmp), "a leftover");
    givePhoto();

    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.pickPhotoFile = [&](QWidget *) { return ana; };
    w.locatePhoto();
    // No answers are set here, and the photo is still replaced: a question without a prepared
    // answer counts as yes.
    EXPECT_EQ(s.messages.confirmed,
              (QStringList{QStringLiteral("ESTA FOTOGRAFIA JÁ EXISTE !!! Deseja Continuar ?"),
                           QStringLiteral("A FOTOGRAFIA VAI SER ELIMINADA !!! Confirma Eliminação ?")}));
    EXPECT_EQ(nomeFoto(), bmp);
    // The picked file is copied byte for byte, not converted, and the source stays where it was.
    EXPECT_EQ(read(inFolder(bmp)), anas);
    EXPECT_FALSE(QFile::exists(inFolder(name))); // the former photo went once the new one was in
    EXPECT_TRUE(QFile::exists(ana));
}

TEST_F(RegisterPhoto, NoToTheQuestionOrAnUnreadablePickKeepsThePhoto)
{
    const QByteArray old = givePhoto();
    QTemporaryDir elsewhere;
    // The empty string marks the round where the clerk says No and the picker is not reached. The
    // other two reach it and return something that cannot be read as a file: a directory, and a
    // path where nothing exists.
    const QString picks[] = {QString(), elsewhere.path(), QDir(elsewhere.path()).filePath(QStringLiteral("gone.jpg"))};
    for (const QString &pick : picks) {
        SCOPED_TRACE(pick.toStdString());
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        bool asked = false;
        w.pickPhotoFile = [&](QWidget *) {
            asked = true;
            return pick;
        };
        s.messages.shown.clear();
        if (pick.isEmpty())
            s.messages.answers = {false}; // No to "ESTA FOTOGRAFIA JÁ EXISTE"
        w.locatePhoto();
        EXPECT_EQ(asked, !pick.isEmpty());
        EXPECT_EQ(read(inFolder(name)), old);
        EXPECT_EQ(nomeFoto(), name);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});
        // Saying No is silent, while each unreadable pick gives exactly one message.
        EXPECT_EQ(s.messages.shown.size(), pick.isEmpty() ? 0 : 1);
    }
}

// Only a picture becomes the photo, whatever its name says: a database or a text picked is
// refused naming it, and the photo stays.
TEST_F(RegisterPhoto, APickThatIsNoPictureIsRefusedAndThePhotoStays)
{
    const QByteArray old = givePhoto();
    QTemporaryDir elsewhere;
    const QString database = QDir(elsewhere.path()).filePath(QStringLiteral("QARNGERAL.db"));
    // The 15 characters and the literal's closing NUL make the 16 bytes of an SQLite header; with
    // 4080 zeros the file is 4096 bytes long.
    write(database, QByteArray("SQLite format 3", 16) + QByteArray(4080, '\0'));
    const QString text = QDir(elsewhere.path()).filePath(QStringLiteral("ana.jpg"));
    write(text, "not a picture");
    for (const QString &pick : {database, text}) {
        SCOPED_TRACE(pick.toStdString());
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        w.pickPhotoFile = [&](QWidget *) { return pick; };
        s.messages.shown.clear();
        w.locatePhoto();
        EXPECT_EQ(s.messages.shown,
                  QStringList{QStringLiteral("O ficheiro %1 não é uma fotografia: escolha outro ficheiro.").arg(pick)});
        EXPECT_EQ(read(inFolder(name)), old);
        EXPECT_EQ(nomeFoto(), name);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});
    }
}

TEST_F(RegisterPhoto, MissingNumberOrFolderIsRefusedWithTheMessages)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    // Without a number no file name can be built. The two buttons report it differently: locating
    // writes in the status line, scanning shows a message.
    w.controls().employee->clear();
    w.locatePhoto();
    EXPECT_EQ(w.controls().status->text(), QStringLiteral("Funcionário ainda não tem Código !!!"));
    w.scanPhoto();
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("O Funcionário ainda não tem Código ...")});

    s.payroll().exec(QStringLiteral("UPDATE PARGER SET PATHFOTO = NULL WHERE ANO = '2024'"));
    // The dataset is shared between windows. Left open it could still hold the row with the old
    // path, and the second window would not see the NULL.
    zz::DTTABELAS().PARGER.close();
    s.messages.shown.clear();
    zz::employees::EmployeeRegisterWindow w2;
    open(w2);
    w2.locatePhoto();
    EXPECT_EQ(w2.controls().status->text(), QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO !!!"));
    w2.scanPhoto();
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("AINDA NÃO INDICOU A LOCALIZAÇÃO DO ARQUIVO (Parâmetros Gerais)")});
    // Four refusals were provoked, two in each window, and each is expected to beep at least once.
    EXPECT_GE(s.messages.beeps, 4);
}

TEST_F(RegisterPhoto, DeleteEmptiesTheNameAndRemovesTheFileButNeverOutsideTheFolder)
{
    givePhoto();
    {
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        w.deletePhoto();
        EXPECT_EQ(s.messages.confirmed, QStringList{QStringLiteral("ELIMINAÇÃO FOTOGRAFIA !!! Confirma ?")});
        EXPECT_TRUE(nomeFoto().isEmpty());
        EXPECT_FALSE(QFile::exists(inFolder(name)));
        EXPECT_TRUE(w.controls().photo->pixmap().isNull());
    }
    // From "Fotos" the name '../x.Jpg' leads to this file in the root above. Deleting must not
    // follow a stored name out of the photo folder.
    write(QDir(s.inst.root()).filePath(QStringLiteral("x.Jpg")), "outside");
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET NOMEFOTO = '../x.Jpg' WHERE ESTABEL = 1 AND CODIGO = 25"));
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    EXPECT_TRUE(w.controls().photo->pixmap().isNull());
    w.deletePhoto();
    EXPECT_TRUE(QFile::exists(QDir(s.inst.root()).filePath(QStringLiteral("x.Jpg"))));
}

// With the grid emptied by a filter the photo's buttons act for nobody: the header shows no photo,
// "X" deletes none and "&Localizar" writes none, the program's questions answered "Sim" wherever
// they come. On Ana's row again the same "X" deletes hers.
TEST_F(RegisterPhoto, AnEmptyGridsPhotoButtonsActForNobody)
{
    const QByteArray photo = givePhoto();
    const QString picked = pickedPicture(QStringLiteral("nova.png"), "PNG");
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.pickPhotoFile = [&](QWidget *) { return picked; };
    QTableView *grid = w.controls().grid;
    employeestest::clickRow(grid, 0);
    // Asserted first, because the empty picture after the filter proves something only if one was
    // shown before.
    ASSERT_FALSE(w.controls().photo->pixmap().isNull());
    QTest::keyClick(grid, Qt::Key_F2); // "Só os Inactivos": nobody
    employeestest::settle();
    ASSERT_TRUE(w.grid().isEmpty());
    EXPECT_TRUE(w.controls().photo->pixmap().isNull());
    // The helper answers yes to whatever box appears and returns the questions it met, so an empty
    // list means that neither button got as far as asking.
    const QStringList asked = employeestest::throughTheBoxes(s.messages, true, [&] {
        QTest::mouseClick(w.controls().removePhoto, Qt::LeftButton);
        QTest::mouseClick(w.controls().locate, Qt::LeftButton);
    });
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(nomeFoto(), name);
    EXPECT_EQ(read(inFolder(name)), photo);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{name});

    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    QTest::keyClick(grid, Qt::Key_F1);
    employeestest::settle();
    // The same helper now catches the question, which shows that the empty list above was not a
    // box it failed to notice.
    EXPECT_EQ(employeestest::throughTheBoxes(s.messages, true,
                                             [&] { QTest::mouseClick(w.controls().removePhoto, Qt::LeftButton); }),
              QStringList{QStringLiteral("ELIMINAÇÃO FOTOGRAFIA !!! Confirma ?")});
    EXPECT_TRUE(nomeFoto().isEmpty());
    EXPECT_FALSE(QFile::exists(inFolder(name)));
}

} // namespace

// Beside a colleague who deleted the employee shown: the picked photo is refused in words, no file
// is left in the folder, and the register is read again without him.
TEST_F(RegisterPhoto, APhotoOfAnEmployeeAColleagueDeletedIsRefusedAndTheRegisterReadAgain)
{
    const QString ana = pickedPicture(QStringLiteral("ana.png"), "PNG");
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    // The window must already stand on employee 25 before he is deleted, or the refusal would not
    // be about a row that went away under it.
    ASSERT_EQ(w.func().value(QStringLiteral("CODIGO")).toInt(), 25);
    // Written through another connection, so the open window is not told and still shows him.
    s.inst.company()->exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 25"));
    w.pickPhotoFile = [&](QWidget *) { return ana; };
    w.locatePhoto();
    // Lets whatever the refusal queued run before the reloaded register is checked.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("O funcionário 25 (estabelecimento 1) já não existe: foi eliminado ou "
                                         "renumerado por outro utilizador. Nada foi gravado.")});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // Looks in the window's own dataset, not in the table: finding him here would mean the
    // register still holds the rows read before the delete.
    EXPECT_FALSE(w.func().locate(QStringLiteral("ESTABEL;CODIGO"), QVariantList{1, 25}));
}
