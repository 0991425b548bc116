/*
 * Feeds small text files to the readers of the computer's name and type and checks both answers
 * for each. The cases sit in one table: a row either gives the name and type expected, or marks
 * the file as one that both readers must refuse with their own message.
 */
#include "shell/core/ComputerFiles.h"
#include "platform/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Every call truncates and rewrites the same f.txt, so a case sees nothing of the one before. The
// QFile closes as it goes out of scope, which puts the text on disk before the caller reads it.
QString write(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("f.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    return path;
}
} // namespace

TEST(ComputerFiles, LastLineCountsAndEmptyLinesEndTheProgram)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray text;
        const char *name;
        const char *type;
        // Only null or not null counts: a reason here sends the row to the refusal checks, and its
        // words are compared with nothing.
        const char *error;
    };
    // The name is cut at 30 characters and the type is its first one: the 33 characters of
    // "1234...890XYZ" give the name without XYZ and the type "1".
    const Case cases[] = {
        {"PC-ANTIGO\r\nPC-NOVO\r\n", "PC-NOVO", "P", nullptr},
        {"PC-SEM-FIM", "PC-SEM-FIM", "P", nullptr},
        {"123456789012345678901234567890XYZ\n", "123456789012345678901234567890", "1", nullptr},
        {"PC1\r\n\r\n", nullptr, nullptr, "blank"},
        {"\r\nPC1\r\n", nullptr, nullptr, "blank"},
        {"", nullptr, nullptr, "a file of no line names no computer"},
    };
    for (const Case &c : cases) {
        const QString path = write(dir, c.text);
        if (c.error) {
            try {
                zz::readComputerName(path);
                ADD_FAILURE() << "accepted " << c.text.toStdString();
            } catch (const zz::Error &e) {
                EXPECT_EQ(e.message(), zz::kMsgPcNameUndefined);
            }
            try {
                zz::readComputerType(path);
                ADD_FAILURE() << "accepted " << c.text.toStdString();
            } catch (const zz::Error &e) {
                EXPECT_EQ(e.message(), zz::kMsgPcTypeInvalid);
            }
        } else {
            EXPECT_EQ(zz::readComputerName(path), QString::fromUtf8(c.name)) << c.text.toStdString();
            EXPECT_EQ(zz::readComputerType(path), QString::fromUtf8(c.type)) << c.text.toStdString();
        }
    }
    // A file that does not exist is an error too, not an empty name.
    EXPECT_THROW(zz::readComputerName(dir.filePath(QStringLiteral("nada.txt"))), zz::Error);
}
