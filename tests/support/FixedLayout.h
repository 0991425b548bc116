#pragma once

// Checks official fixed-width files against their layouts: each check names a line of the
// file (0 = the first), the field, its position (from 1) and width, and the text expected.

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace zz::test {

struct FieldCheck
{
    int line;
    const char *field;
    int position;
    int width;
    QString expected;
};

inline ::testing::AssertionResult matchesLayout(const QStringList &lines, const std::vector<FieldCheck> &checks)
{
    QStringList faults;
    for (const FieldCheck &c : checks) {
        if (c.line < 0 || c.line >= lines.size()) {
            faults << QStringLiteral("line %1 missing (%2)").arg(c.line).arg(QString::fromUtf8(c.field));
            continue;
        }
        const QString got = lines.at(c.line).mid(c.position - 1, c.width);
        if (got != c.expected)
            faults << QStringLiteral("line %1 %2 [%3..%4]: \"%5\" expected \"%6\"")
                          .arg(c.line)
                          .arg(QString::fromUtf8(c.field))
                          .arg(c.position)
                          .arg(c.position + c.width - 1)
                          .arg(got, c.expected);
    }
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(QLatin1Char('\n')).toStdString();
}

} // namespace zz::test
