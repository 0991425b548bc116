#pragma once

#include <QString>
#include <QStringList>

namespace zz {

inline const QString kMsgNaoFoiPossivelAbrir = QStringLiteral("Não foi possível abrir : ");

// The maker's web page (setting "PaginaWeb"; empty: no link).
QString webPageAddress();

// ExecutaDocumento: without parameters, opens a document (`file` in `folder`) or a web
// address with the desktop's application for it; with parameters, starts the program
// `file` with them as its arguments (never through a shell), in `folder`. What cannot
// be opened or started is reported; returns whether it was.
bool ExecutaDocumento(const QString &file, const QStringList &parameters = {}, const QString &folder = {});

// The news document of the latest versions: "Zazizezi.pdf" in the programs' own Pdf
// folder when it is there, otherwise in the shared one.
QString newsDocumentFolder();
// BotPdfClick: opens the news document.
void BotPdfClick();
// Label7Click: opens the maker's web page.
void Label7Click();

} // namespace zz
