// The text time-clock import window: when Processar shows, the file in the viewer, and a
// run with its questions and lists.
#include "payroll/ui/QuendraxClockImportWindow.h"
#include "shell/core/CommandRegistry.h"
#include "tests/payroll/ClockFixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::ClockSession;

namespace {

// Each test gets a new session and a temporary folder holding a two-line clock file. The windows
// are built inside the tests, after SetUp or the test itself has put the parameters and rights in
// place.
class TextClockWindow : public ::testing::Test
{
protected:
    ClockSession s;
    QTemporaryDir dir;
    QString path;

    // Grants the insert right and prepares what the file refers to: employee 15 and transactions
    // 301 and 403. The path must be set before write, which opens it. After the X, the lines carry
    // transaction 301 and the hours, 12,5 and 2,0.
    void SetUp() override
    {
        s.rights[QStringLiteral("Importacao do Relogio")] = {{QStringLiteral("INSERIR"), QStringLiteral("S")}};
        s.addTransaction(301, "A", 16, "EX", 150);
        s.addTransaction(403, "D", 1, "FI");
        s.addEmployee(1, 15);
        path = dir.filePath(QStringLiteral("Relogio.txt"));
        write({"000000150101000 X30100012,5", "000000150101000 X30100002,0"});
        s.setParameters(QStringLiteral("M"), path);
    }
    // Replaces the whole file, ending each line with CR LF; without the Text flag the bytes go out
    // unchanged on every platform. The QFile closes on return, so a window reads complete
    // contents. A failed ASSERT leaves only this helper, not the calling test.
    void write(const QList<QByteArray> &lines)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray &l : lines)
            f.write(l + "\r\n");
    }
    // Waits until the window is active and then runs the pending events, so that the checks and
    // mouse clicks that follow meet a window that has finished opening.
    static void open(zz::QuendraxClockImportWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Reads the hours from the database rather than from the window, so it proves what the import
    // stored. It expects one movement for employee 15 and transaction 301.
    double hours()
    {
        return s.db()
            .scalar(QStringLiteral("SELECT HORAS FROM RECMOVIM WHERE CODIGO = 15 AND TRSNRO = 301"))
            .toDouble();
    }
};

} // namespace

// Starts with the case where every condition holds, then breaks one at a time, and ends with no
// parameters at all.
TEST_F(TextClockWindow, ProcessarShowsOnlyForTheTextClockWithAFileAndTheRight)
{
    {
        zz::QuendraxClockImportWindow w(s.db());
        open(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Importação do Relógio de Ponto"));
        EXPECT_EQ(w.controls().processingDate->text(), QStringLiteral("07/03/2024"));
        EXPECT_EQ(w.controls().workingDays->text(), QStringLiteral("21"));
        // The viewer puts a bullet before each line and shows no trace of the CR LF endings.
        EXPECT_EQ(w.controls().clockText->toPlainText(),
                  QStringLiteral("•  000000150101000 X30100012,5\n•  000000150101000 X30100002,0"));
        EXPECT_TRUE(w.controls().process->isVisible());
    }
    struct Case
    {
        const char *supplier;
        bool file;
        const char *insert;
        const char *message;
    };
    // Each row departs from the working setup in one value: the supplier, the file or the right.
    // Only the absent file also has to be reported; the other two hide the button silently.
    const Case cases[] = {
        {"R", true, "S", nullptr},
        {"M", false, "S", "Ficheiro Inexistente : "},
        {"M", true, "N", nullptr},
    };
    for (const Case &c : cases) {
        // The session outlives the loop's windows, so messages from the previous case would
        // otherwise be counted in this one.
        s.messages.shown.clear();
        s.setParameters(QString::fromLatin1(c.supplier), c.file ? path : dir.filePath(QStringLiteral("none.txt")));
        s.rights[QStringLiteral("Importacao do Relogio")][QStringLiteral("INSERIR")] = QString::fromLatin1(c.insert);
        zz::QuendraxClockImportWindow w(s.db());
        open(w);
        EXPECT_FALSE(w.controls().process->isVisible()) << c.supplier << c.file << c.insert;
        if (c.message) {
            ASSERT_EQ(s.messages.shown.size(), 1);
            EXPECT_TRUE(s.messages.shown[0].startsWith(QString::fromUtf8(c.message)));
        } else {
            EXPECT_TRUE(s.messages.shown.isEmpty());
        }
    }
    // With the clock parameters gone the window must still open, report the read error and keep
    // the button hidden.
    s.db().exec(QStringLiteral("DELETE FROM PARRELPONTO"));
    s.messages.shown.clear();
    zz::QuendraxClockImportWindow w(s.db());
    open(w);
    EXPECT_FALSE(w.controls().process->isVisible());
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Erro de Leitura em Parâmetros do Relógio")});
}

// Three presses in the same window: a first import, a refused repeat, and a changed file under the
// same path. The stored hours go from 14.5 to 14.5 to 15.5.
TEST_F(TextClockWindow, ProcessarImportsAndAsksBeforeTheSameFileAgain)
{
    zz::QuendraxClockImportWindow w(s.db());
    open(w);
    // The date is set before the first press and kept, because the repeat question concerns this
    // file for this date.
    w.controls().processingDate->setText(QStringLiteral("31/03/2024"));
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    // What was written is said: both lines into one new movement.
    EXPECT_EQ(s.messages.shown,
              QStringList{
                  QStringLiteral("Importação do relógio: 2 linha(s) lida(s), 1 movimento(s) criado(s), 0 movimento(s) "
                                 "existente(s) acrescentado(s), 0 linha(s) sem funcionário ou transação passada(s) à "
                                 "frente, 0 linha(s) não importada(s).")});
    // 12.5 from the first line plus 2.0 from the second.
    EXPECT_DOUBLE_EQ(hours(), 14.5);

    // Not imported again: nothing said.
    s.messages.shown.clear();
    // Prepares a refusal for the question that the second press must raise.
    s.messages.answers = {false};
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    // The confirmed list is not cleared between the presses, so a size of 1 also shows that the
    // first import asked nothing.
    ASSERT_EQ(s.messages.confirmed.size(), 1);
    EXPECT_TRUE(s.messages.confirmed[0].startsWith(QStringLiteral("Este ficheiro já foi importado para esta data")));
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(hours(), 14.5);

    // A file with a bad line and one with employee 0: the counts, then the bad line listed,
    // the good line added to the movement.
    write({"000000150101000 X30100001,0", "000000150101000 X40300008,0", "000000000101000 X30100001,0"});
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    ASSERT_EQ(s.messages.shown.size(), 2);
    // Of the three lines, the first adds its hour to the existing movement, the second, with
    // transaction 403, is refused, and the third, for employee 0, is passed over. That gives 3
    // read, 0 created, 1 added to, 1 passed over and 1 not imported.
    EXPECT_EQ(
        s.messages.shown[0],
        QStringLiteral("Importação do relógio: 3 linha(s) lida(s), 0 movimento(s) criado(s), 1 movimento(s) "
                       "existente(s) acrescentado(s), 1 linha(s) sem funcionário ou transação passada(s) à frente, "
                       "1 linha(s) não importada(s)."));
    EXPECT_TRUE(s.messages.shown[1].contains(
        QStringLiteral("Linha 2, Func.Nº 15: As Faltas deverão ser contabilizadas em Horas Func.Nº : 15")));
    // 14.5 plus the 1.0 of the good line: a bad line does not hold back the others.
    EXPECT_DOUBLE_EQ(hours(), 15.5);
}

// The registry is reached through a shared instance, so the test makes the registration call
// itself before looking up the code.
TEST(TextClockWindowCommand, IsRegistered)
{
    zz::payroll::registerTextClockCommands();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC008")));
}
