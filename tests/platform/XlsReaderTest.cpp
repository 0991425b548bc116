// The older .xls workbooks: the first sheet, values as stored.
#include "platform/Error.h"
#include "platform/ReadLimits.h"
#include "platform/spreadsheet/SheetReader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

using zz::spreadsheet::Sheet;

TEST(XlsReader, ReadsTheFirstSheetWithNumbersAsTheXlsxPathGivesThem)
{
    const Sheet s = Sheet::read(QStringLiteral(ZZ_TEST_FIXTURES "/movimentos.xls"));
    EXPECT_EQ(s.name(), QStringLiteral("Movimentos"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Estabelecimento Nº"));
    const QStringList row2{s.text(2, 1), s.text(2, 2), s.text(2, 3), s.text(2, 4),
                           s.text(2, 5), s.text(2, 6), s.text(2, 7)};
    EXPECT_EQ(row2, (QStringList{"1", "5", "33", "-3", "8.5", "", "1234.25"}));
    EXPECT_TRUE(s.isNumber(2, 5));
    EXPECT_EQ(s.text(3, 5), QStringLiteral("2,5"));
    EXPECT_FALSE(s.isNumber(3, 5));
    EXPECT_EQ(s.rowCount(), 3);
}

TEST(XlsReader, AFileThatIsNoWorkbookIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("falso.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Est;Func\n1;2\n");
    f.close();
    EXPECT_THROW(Sheet::read(path), zz::Error);
    EXPECT_THROW(Sheet::read(dir.filePath(QStringLiteral("nenhum.xls"))), zz::Error);
}

// A sheet whose stored counts make the library ask for a quarter of a gigabyte before any
// limit of ours can run: in the child that reads it the allocation fails, and the program
// refuses the file at once, its own memory untouched. (The library reports the failed
// allocation as a bad file; a crash or a limit passed gives the bounded run's refusal,
// tested with the run itself.)
TEST(XlsReader, AFileWhoseCountsAskForGigabytesIsRefusedWithinTheLimits)
{
    QFile in(QStringLiteral(ZZ_TEST_FIXTURES "/movimentos.xls"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // The DIMENSIONS record: first row, last row + 1 (32 bits), first column, last column + 1.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("00020e00"));
    ASSERT_GT(at, 0);
    const QByteArray rows = QByteArray::fromHex("00000100"); // 65,536 rows
    const QByteArray columns = QByteArray::fromHex("0001");  // 256 columns
    bytes.replace(at + 8, 4, rows);
    bytes.replace(at + 14, 2, columns);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bomba.xls"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    QElapsedTimer took;
    took.start();
    try {
        Sheet::read(path);
        ADD_FAILURE() << "read";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Não foi possível ler a folha de cálculo bomba.xls ("))
            || e.message()
                   == QStringLiteral("O ficheiro bomba.xls não é uma folha de cálculo válida ou está danificado."))
            << e.message().toStdString();
        // Refused for what it is, not by the reader's time limit.
        EXPECT_FALSE(e.message().contains(QStringLiteral("segundos"))) << e.message().toStdString();
    }
    EXPECT_LT(took.elapsed(), zz::ReadLimits().seconds * 1000);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 50 * 1024); // kilobytes
}
