/*
 * Opens documents, web addresses and programs, and reports what could not be opened. BotPdfClick
 * and Label7Click each work out a target, from the mapped folders or from a setting, and hand it
 * to ExecutaDocumento, which decides how to open it.
 */
#include "shell/ui/Documents.h"

#include "platform/DesktopOpen.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zz {

QString webPageAddress() { return setting(QStringLiteral("PaginaWeb"), QString()).trimmed(); }

bool ExecutaDocumento(const QString &file, const QStringList &parameters, const QString &folder)
{
    const QUrl asUrl(file);
    // A path such as C:\a.pdf can parse as a URL with the scheme "c", so a scheme of one letter is
    // taken for a drive and not for a web address.
    const bool webAddress = asUrl.isValid() && asUrl.scheme().size() > 1 && asUrl.scheme() != QLatin1String("file");
    const QString path = webAddress || folder.isEmpty() ? file : QDir(folder).filePath(file);
    bool ok = false;
    // Parameters decide first, even for a web address. A file that does not exist matches no
    // branch, leaves ok false and so reaches the message below.
    if (!parameters.isEmpty())
        ok = QProcess::startDetached(path, parameters, folder);
    else if (webAddress)
        ok = QDesktopServices::openUrl(asUrl);
    else if (QFileInfo::exists(path))
        return openFileOnDesktop(path); // says why when no program opens it
    if (!ok)
        Messages::error(kMsgNaoFoiPossivelAbrir + path);
    return ok;
}

QString newsDocumentFolder()
{
    if (QFileInfo::exists(mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\Pdf\\Zazizezi.Pdf"))))
        return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\Pdf"));
    return mapSystemPath(QStringLiteral("X:\\Programas\\Pdf"));
}

void BotPdfClick()
{
    const QString folder = newsDocumentFolder();
    // The file as the folder spells it (the check above matched it case-insensitively).
    const QString path = mapSystemPath(QStringLiteral("Zazizezi.pdf"), folder);
    ExecutaDocumento(QFileInfo(path).fileName(), {}, folder);
}

void Label7Click()
{
    const QString address = webPageAddress();
    if (!address.isEmpty())
        ExecutaDocumento(QUrl::fromUserInput(address).toString());
}

} // namespace zz
