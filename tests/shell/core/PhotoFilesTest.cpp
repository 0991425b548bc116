// The employee photo: the photos folder of the parameters on the installation, and a plain name.
#include "shell/core/PhotoFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(EmployeePhoto, FindsThePhotoUnderTheRootAndRefusesNamesThatLeaveTheFolder)
{
    QTemporaryDir root;
    // The variable belongs to the whole process, so its value is kept here and put back at the end
    // for the tests that follow.
    const QByteArray before = qgetenv("VELQUARISEN_ROOT");
    qputenv("VELQUARISEN_ROOT", root.path().toUtf8());
    QDir(root.path()).mkpath(QStringLiteral("Fotos"));
    QFile photo(root.filePath(QStringLiteral("Fotos/F0005.jpg")));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    // This file really exists one level above the photos folder, so the empty answers for
    // "..\segredo.jpg" and "../segredo.jpg" come from refusing the name, not from a missing file.
    QFile outside(root.filePath(QStringLiteral("segredo.jpg")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    // A Windows path whose "fotos" differs in case from the "Fotos" on disk: the photo must still
    // be found under the root.
    const QString folder = QStringLiteral("C:\\Velquarisen\\fotos");
    EXPECT_EQ(zz::employeePhotoPath(folder, QStringLiteral("F0005.jpg")),
              root.filePath(QStringLiteral("Fotos/F0005.jpg")));
    EXPECT_TRUE(zz::employeePhotoPath(folder, QStringLiteral("F0006.jpg")).isEmpty());
    EXPECT_TRUE(zz::employeePhotoPath(folder, QStringLiteral("..\\segredo.jpg")).isEmpty());
    EXPECT_TRUE(zz::employeePhotoPath(folder, QStringLiteral("../segredo.jpg")).isEmpty());
    EXPECT_TRUE(zz::employeePhotoPath(QString(), QStringLiteral("F0005.jpg")).isEmpty());
    EXPECT_TRUE(zz::employeePhotoPath(folder, QString()).isEmpty());
    qputenv("VELQUARISEN_ROOT", before);
}
