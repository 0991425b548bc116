// The users utility opens a company's payroll database only at the program's version or later.
#include "useradmin/core/UserRules.h"

#include <gtest/gtest.h>

using zz::useradmin::versionRefusal;

TEST(UserRules, APayrollDatabaseBelowTheProgramsVersionIsRefusedNamingBothVersions)
{
    struct Case
    {
        const char *stored;
        const char *named; // the version the refusal names; null: accepted
    };
    const Case cases[] = {
        {"", "01.000"}, // no version row yet
        {"01.000", "01.000"}, {"01.038", "01.038"}, {"01.039", nullptr}, {"01.040", nullptr},
    };
    for (const Case &c : cases) {
        const QString refusal = versionRefusal(QString::fromLatin1(c.stored), QStringLiteral("01.039"));
        if (!c.named) {
            EXPECT_TRUE(refusal.isEmpty()) << c.stored;
            continue;
        }
        EXPECT_TRUE(refusal.contains(QStringLiteral("versão %1 ").arg(QString::fromLatin1(c.named)))) << c.stored;
        EXPECT_TRUE(refusal.contains(QStringLiteral("versão 01.039."))) << c.stored;
    }
}
