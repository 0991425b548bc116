#pragma once

#include <QString>

#include <vector>

namespace zz {

// The application identifier: the APLICACAO key of the rights tables and of PARAMTMP.
inline const QString kAplicacao = QStringLiteral("LUMARVIA");

struct CatalogueEntry
{
    QString chapter;
    QString program;
};

// Every chapter and program of the rights catalogue, in menu order.
const std::vector<CatalogueEntry> &rightsCatalogue();
// The chapters, in order, each once.
std::vector<QString> rightsChapters();

} // namespace zz
