// The digest a saved SEPA message is known by, and the month range of the digests' list.
#include "payments/core/TransferDigest.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz::payments;

// The system's sha1sum gives the expected digest, so the block reading is checked against another
// implementation.
TEST(TransferDigest, Sha1OfTheFileInBlocks)
{
    QTemporaryDir dir;
    struct Case
    {
        // 16384 bytes and one byte more lie on both sides of a 16 KiB boundary, where a loop could
        // lose or repeat the last piece.
        QByteArray content;
    } cases[] = {{QByteArray()}, {QByteArray("abc")}, {QByteArray(16384, 'x')}, {QByteArray(16385, 'y')}};
    for (const Case &k : cases) {
        const QString path = dir.filePath(QStringLiteral("f"));
        QFile f(path);
        // All cases reuse one path, so Truncate is needed to drop the previous content.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(k.content);
        f.close();
        QProcess sum;
        sum.start(QStringLiteral("sha1sum"), {path});
        ASSERT_TRUE(sum.waitForFinished());
        // The first 40 characters are the digest in lower case; fileSha1 gives upper case.
        const QString expected = QString::fromLatin1(sum.readAllStandardOutput().left(40)).toUpper();
        EXPECT_EQ(fileSha1(path), expected) << k.content.size();
    }
    QFile f(dir.filePath(QStringLiteral("abc")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("abc");
    f.close();
    EXPECT_EQ(fileSha1(f.fileName()), QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D"));
    // A file that cannot be opened gives an empty digest.
    EXPECT_TRUE(fileSha1(dir.filePath(QStringLiteral("missing"))).isEmpty());
}

TEST(TransferDigest, TheMonthRangeKnowsLeapYears)
{
    struct Case
    {
        // last is the expected end of the month that holds in; the first day is worked out in the
        // loop.
        QDate in, last;
    } cases[] = {{QDate(2024, 2, 10), QDate(2024, 2, 29)},
                 {QDate(2023, 2, 10), QDate(2023, 2, 28)},
                 {QDate(2024, 4, 30), QDate(2024, 4, 30)},
                 {QDate(2024, 12, 1), QDate(2024, 12, 31)}};
    for (const Case &k : cases) {
        const DateRange r = monthRange(k.in);
        EXPECT_EQ(r.first, QDate(k.in.year(), k.in.month(), 1));
        EXPECT_EQ(r.last, k.last) << k.in.toString().toStdString();
    }
}
