#pragma once

#include <QString>
#include <QStringList>

namespace zz {

// The news document of the latest versions ("Zazizezi.pdf"), opened from the main
// menu: a one-page PDF of a title and text lines (Latin-1 text).
void writeNewsDocument(const QString &path, const QString &title, const QStringList &lines);

// The demo installation's news document: what the program does today.
void writeDemoNewsDocument(const QString &path);

} // namespace zz
