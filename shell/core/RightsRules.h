#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

namespace zz {

// The one-letter rights of a form, by flag name ("ACEDER", "INSERIR", ...).
using RightsFlags = QHash<QString, QString>;

// Finds the rights row of (application, chapter, program, user); false when there is none.
using RightsLookup = std::function<bool(const QString &aplicacao, const QString &capitulo, const QString &programa,
                                        const QString &util, RightsFlags *row)>;

// The flags asked for from the row of (application, chapter, program, user): each "N" when
// there is no row (or no look-up), a flag the row lacks empty.
RightsFlags rightsFlagsOf(const RightsLookup &lookup, const QString &application, const QString &chapter,
                          const QString &program, const QString &user, const QStringList &flags);

} // namespace zz
