// The fields an employee's type opens and closes.
#include "employees/core/FieldChecks.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace zz::employees;

// Checks which fields TrataTipoFunc enables and disables for each employee type. Type L is
// compared as a set, so the order of its enabled fields is free, while E, N and T must disable
// exactly TAXAIVA and still keep TAXFIXIRS open.
TEST(TrataTipoFunc, LiberalProfessionalGetsOnlyFixedRateAndVat)
{
    const TipoFuncFields l = TrataTipoFunc(QStringLiteral("L"));
    EXPECT_EQ(QSet<QString>(l.enabled.cbegin(), l.enabled.cend()),
              (QSet<QString>{QStringLiteral("TAXFIXIRS"), QStringLiteral("TAXAIVA")}));
    EXPECT_TRUE(l.disabled.contains(QStringLiteral("CODIRS")));
    EXPECT_TRUE(l.disabled.contains(QStringLiteral("DEPENDENTES")));
    for (const char *t : {"E", "N", "T"}) {
        const TipoFuncFields e = TrataTipoFunc(QString::fromLatin1(t));
        EXPECT_EQ(e.disabled, QStringList{QStringLiteral("TAXAIVA")}) << t;
        EXPECT_TRUE(e.enabled.contains(QStringLiteral("CODIRS"))) << t;
        EXPECT_TRUE(e.enabled.contains(QStringLiteral("TAXFIXIRS"))) << t;
    }
}
