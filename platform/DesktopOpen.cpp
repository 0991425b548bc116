/*
 * Hands a file to the desktop by URL and, when that fails, logs the path and shows the message
 * desktopOpenFailure builds.
 */
#include "platform/DesktopOpen.h"

#include "platform/Log.h"
#include "platform/Messages.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace zz {

QString desktopOpenFailure(const QString &path)
{
    // Only the last suffix counts: "a.tar.gz" gives "GZ"; a name without one reads "deste tipo".
    const QString suffix = QFileInfo(path).suffix().toUpper();
    const QString kind = suffix.isEmpty() ? QStringLiteral("deste tipo") : QStringLiteral("%1").arg(suffix);
    return QStringLiteral("Não há nenhum programa instalado para abrir ficheiros %1.\nO ficheiro está em:\n%2")
        .arg(kind, QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

bool openFileOnDesktop(const QString &path)
{
    // Made absolute first, since a file URL cannot rely on the working folder.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return true;
    qCWarning(lcPlatform).noquote() << "no desktop program opened" << path;
    Messages::error(desktopOpenFailure(path));
    return false;
}

} // namespace zz
