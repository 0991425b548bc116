/*
 * Covers text files of fixed-width records, from a single field to the file on disk. A FixedRecord
 * gathers fields in order and gives its bytes only when its exact length is filled; a
 * FixedWidthFile collects records and puts the file in place on commit. Refusals are tested by
 * their message, which must lead the user to the record, row and field. The file tests also count
 * what is left in the folder, so a stray temporary file fails them.
 */
#include "platform/FixedWidthFile.h"
#include "platform/Error.h"
#include "platform/Months.h"
#include "platform/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using zz::FixedRecord;
using zz::FixedWidthFile;

namespace {

// The record is exactly as wide as the field under test, so a field that fills less or more than
// its width throws instead of returning a wrong text.
QString field(const std::function<void(FixedRecord &)> &add, int width)
{
    FixedRecord r(QStringLiteral("T"), width);
    add(r);
    return QString::fromLatin1(r.bytes());
}

// Gives the refusal's message, or an empty text when nothing was refused, which then fails the
// caller's search for the field name.
QString refusal(const std::function<void(FixedRecord &)> &add, int length = 200)
{
    // The third argument is the row description that the messages quote in brackets.
    FixedRecord r(QStringLiteral("R2"), length, QStringLiteral("Estabel. 3, Func. 12"));
    try {
        add(r);
        // Fills the rest of the record, so that a field wrongly accepted is not masked by the
        // refusal of a short record.
        r.blanksToEnd();
        (void)r.bytes();
    } catch (const zz::Error &e) {
        return e.message();
    }
    return QString();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(FixedWidthRecord, FieldKindsFillTheirWidth)
{
    // Texts are padded on the right with blanks, numbers on the left with zeros. The sum 0.1 + 0.2
    // is slightly over 0.3 as a double and still gives 30 cents. A signed number puts its sign
    // first, but a positive one that needs the full width goes without: 123456789 in nine
    // positions.
    struct Case
    {
        std::function<void(FixedRecord &)> add;
        int width;
        const char *expected;
    } cases[] = {
        {[](FixedRecord &r) { r.text("NOME", QStringLiteral("Ana"), 5); }, 5, "Ana  "},
        {[](FixedRecord &r) { r.text("NOME", QString(), 3); }, 3, "   "},
        {[](FixedRecord &r) { r.number("N", qint64(42), 6); }, 6, "000042"},
        {[](FixedRecord &r) { r.number("N", 42.0, 6); }, 6, "000042"},
        {[](FixedRecord &r) { r.digits("NIF", QStringLiteral("123"), 5); }, 5, "00123"},
        {[](FixedRecord &r) { r.cents("VAL", 1234.56, 9); }, 9, "000123456"},
        {[](FixedRecord &r) { r.cents("VAL", 0.1 + 0.2, 4); }, 4, "0030"},
        {[](FixedRecord &r) { r.tenths("DIAS", 30, 3); }, 3, "300"},
        {[](FixedRecord &r) { r.signedNumber("S", 1234, 7); }, 7, "+001234"},
        {[](FixedRecord &r) { r.signedNumber("S", -5, 7); }, 7, "-000005"},
        {[](FixedRecord &r) { r.signedNumber("S", 0, 15); }, 15, "+00000000000000"},
        {[](FixedRecord &r) { r.signedNumber("S", 123456789, 9); }, 9, "123456789"},
        {[](FixedRecord &r) { r.sign("S", false); }, 1, "0"},
        {[](FixedRecord &r) { r.sign("S", true); }, 1, "-"},
        {[](FixedRecord &r) { r.verbatim("NAT", QStringLiteral(" P"), 2); }, 2, " P"},
        {[](FixedRecord &r) { r.constant(QStringLiteral("R0")).blanks(2).constant(QStringLiteral("01")); }, 6,
         "R0  01"},
        {[](FixedRecord &r) { r.yearMonth("D", QDate(2024, 3, 9)); }, 6, "202403"},
        {[](FixedRecord &r) { r.yearMonthDay("D", QDate(2024, 3, 9)); }, 8, "20240309"},
        {[](FixedRecord &r) { r.constant(QStringLiteral("X")).blanksToEnd(); }, 4, "X   "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(field(c.add, c.width), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(FixedWidthRecord, AValueThatDoesNotFitIsRefusedByRecordRowAndField)
{
    // Nothing is cut to fit. 10000000.0 is 1000000000 cents, ten digits for nine positions. The
    // value -123456789 has nine digits but no room for its minus, which cannot be dropped as a
    // plus can. A verbatim text must have the exact width, so ten characters in eleven positions
    // fail too.
    struct Case
    {
        std::function<void(FixedRecord &)> add;
        const char *field;
    } cases[] = {
        {[](FixedRecord &r) { r.text("NOMEBEN", QStringLiteral("Anabela"), 5); }, "NOMEBEN"},
        {[](FixedRecord &r) { r.number("ESTABEL", qint64(10000), 4); }, "ESTABEL"},
        {[](FixedRecord &r) { r.number("ESTABEL", qint64(-1), 4); }, "ESTABEL"},
        {[](FixedRecord &r) { r.number("DIAS", 2.5, 4); }, "DIAS"},
        {[](FixedRecord &r) { r.cents("VALREM", 10000000.0, 9); }, "VALREM"},
        {[](FixedRecord &r) { r.cents("VALREM", -1.0, 9); }, "VALREM"},
        {[](FixedRecord &r) { r.units("TAXA", 12.345, 2, 4); }, "TAXA"},
        {[](FixedRecord &r) { r.signedNumber("VALOR", -123456789, 9); }, "VALOR"},
        {[](FixedRecord &r) { r.signedNumber("VALOR", 1234567890, 9); }, "VALOR"},
        {[](FixedRecord &r) { r.verbatim("NUMCONT", QStringLiteral("1234567890"), 11); }, "NUMCONT"},
        {[](FixedRecord &r) { r.digits("NIF", QStringLiteral("12A"), 9); }, "NIF"},
        {[](FixedRecord &r) { r.text("NOMEBEN", QStringLiteral("Łukasz"), 20); }, "NOMEBEN"},
        {[](FixedRecord &r) { r.yearMonthDay("DATANASC", QDate()); }, "DATANASC"},
    };
    for (const Case &c : cases) {
        const QString m = refusal(c.add);
        EXPECT_TRUE(m.contains(QStringLiteral("Registo R2 (Estabel. 3, Func. 12)"))) << m.toStdString();
        // Field names are in the message exactly as the caller gave them.
        EXPECT_TRUE(m.contains(QStringLiteral("campo ") + QString::fromUtf8(c.field))) << m.toStdString();
    }
    // A record one short, or one field past its end.
    FixedRecord shortOne(QStringLiteral("R1"), 4, QStringLiteral("Estabel. 3"));
    // Three characters, the blank included, in a record of four.
    shortOne.constant(QStringLiteral("R1 "));
    try {
        (void)shortOne.bytes();
        ADD_FAILURE() << "a short record was accepted";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Registo R1 (Estabel. 3): tem 3 posições em vez de 4"));
    }
    FixedRecord longOne(QStringLiteral("R1"), 4);
    // Going past the end is refused as the field is added, without waiting for bytes().
    EXPECT_THROW(longOne.blanks(5), zz::Error);
}

TEST(FixedWidthRecord, Windows1252BothWays)
{
    FixedRecord r(QStringLiteral("T"), 4);
    r.text("NOME", QStringLiteral("ç€é"), 4);
    // One byte per character, so three letters and one blank fill the four positions. In UTF-8 the
    // same text would take more.
    EXPECT_EQ(r.bytes(), QByteArray("\xE7\x80\xE9 "));
    EXPECT_EQ(zz::Windows1252::decode(QByteArray("Jo\xE3o \x80\x9C")), QStringLiteral("João €œ"));
    qsizetype bad = 0;
    // A character outside the code page empties the whole result, and the index tells which one it
    // was: Ł is at position 1, counted from zero.
    EXPECT_TRUE(zz::Windows1252::encode(QStringLiteral("aŁ"), &bad).isEmpty());
    EXPECT_EQ(bad, 1);
}

class FixedWidthFileWrite : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Initialised from dir, which must therefore stay declared above it.
    QString path = dir.filePath(QStringLiteral("cxa.txt"));

    // Two positions for the record type and nine for the name make the eleven. A longer name
    // throws here, before any writer sees the record.
    static FixedRecord line(const QString &name)
    {
        FixedRecord r(QStringLiteral("R2"), 11);
        r.constant(QStringLiteral("R2")).text("NOME", name, 9);
        return r;
    }
    // Hidden files are listed too, so a temporary file with a leading dot would be found. Folders
    // are not.
    QStringList leftovers() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(FixedWidthFileWrite, WritesCrLfLinesOnlyOnCommitAndReadsThemBack)
{
    {
        FixedWidthFile f(path);
        f.write(line(QStringLiteral("Ana")));
        f.write(line(QStringLiteral("Conceição")));
        // Two records are written, yet nothing shows under the final name until commit.
        EXPECT_FALSE(QFile::exists(path));
        f.commit();
    }
    // Conceição has nine letters and fills its field to the last position, so no blank comes
    // before the line end.
    EXPECT_EQ(readAll(path), QByteArray("R2Ana      \r\nR2Concei\xE7\xE3o\r\n"));
    // Reading removes the line ends but keeps the padding, which belongs to the record.
    EXPECT_EQ(zz::readFixedWidthFile(path),
              (QStringList{QStringLiteral("R2Ana      "), QStringLiteral("R2Conceição")}));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("cxa.txt")});
}

TEST_F(FixedWidthFileWrite, AFailureLeavesThePreviousFileAndNoTemporaryFile)
{
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    // A record refused half-way: the writer is dropped without commit.
    try {
        FixedWidthFile f(path);
        f.write(line(QStringLiteral("Ana")));
        // Eighteen characters for nine positions: line() throws, so commit is not reached and the
        // writer is destroyed with one record pending.
        f.write(line(QStringLiteral("Anabela Rosa Silva")));
        f.commit();
        FAIL() << "a name too long was written";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("campo NOME")));
    }
    // The earlier file must be untouched, not emptied or half replaced.
    EXPECT_EQ(readAll(path), QByteArray("old contents\r\n"));
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("cxa.txt")});

    // A target that cannot be replaced (a folder) fails on commit and leaves nothing behind.
    const QString folder = dir.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_THROW(
        {
            FixedWidthFile f(folder);
            f.write(line(QStringLiteral("Ana")));
            f.commit();
        },
        zz::Error);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The folder itself is not in the list, which holds files only, so the earlier file is the one
    // entry.
    EXPECT_EQ(leftovers(), QStringList{QStringLiteral("cxa.txt")});

    // An empty path and a missing folder are refused before anything is written.
    EXPECT_THROW(FixedWidthFile(QStringLiteral("  ")), zz::Error);
    EXPECT_THROW(FixedWidthFile(dir.filePath(QStringLiteral("nao/existe.txt"))), zz::Error);
}

TEST(MonthNames, NamesAndTheMapHeader)
{
    EXPECT_EQ(zz::Format::monthName(1), QStringLiteral("Janeiro"));
    EXPECT_EQ(zz::Format::monthName(12), QStringLiteral("Dezembro"));
    // A month outside 1 to 12 gives an empty text and no error.
    EXPECT_EQ(zz::Format::monthName(0), QString());
    EXPECT_EQ(zz::Format::monthName(13), QString());
    EXPECT_EQ(zz::Format::referenceMonth(3, 2024), QStringLiteral("Referente ao Mês : Março/2024"));
}
