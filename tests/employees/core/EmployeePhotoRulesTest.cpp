// The name of an employee's photo file.
#include "employees/core/EmployeePhotoRules.h"

#include <gtest/gtest.h>

TEST(PhotoName, JoinsCompanyEstablishmentAndNumberSoNoTwoEmployeesShareAFile)
{
    using zz::employees::photoFileName;
    EXPECT_EQ(photoFileName(3, 1, 25, QStringLiteral(".Jpg")), QStringLiteral("3_1_25.Jpg"));
    EXPECT_NE(photoFileName(1, 12, 5, QStringLiteral(".Jpg")), photoFileName(11, 2, 5, QStringLiteral(".Jpg")));
    EXPECT_NE(photoFileName(1, 1, 125, QStringLiteral(".Jpg")), photoFileName(1, 11, 25, QStringLiteral(".Jpg")));
    EXPECT_EQ(photoFileName(3, 1, 25, QStringLiteral(".BMP")), QStringLiteral("3_1_25.BMP"));
    // FUNC.NOMEFOTO holds 20 characters: a longer name is refused, never cut.
    EXPECT_TRUE(photoFileName(12345, 12345, 1234567, QStringLiteral(".Jpg")).isEmpty());
}
