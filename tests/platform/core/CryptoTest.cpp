// The digests the program takes: the same bytes as the standard's.
#include "platform/Crypto.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

TEST(Sha256, TheStandardsDigest)
{
    EXPECT_EQ(zz::sha256("abc").toHex(),
              QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(zz::sha256("").toHex(), QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // A file's worth of every byte value.
    QByteArray big(3 * 1024 * 1024 + 7, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 + i / 257);
    EXPECT_EQ(zz::sha256(big), QCryptographicHash::hash(big, QCryptographicHash::Sha256));
}
