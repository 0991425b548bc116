/*
 * Sets the application name, then calls installPortugueseTexts for the Portuguese texts.
 */
#include "shell/core/ApplicationStart.h"

#include "platform/Translations.h"

#include <QCoreApplication>

namespace zz {

void setUpApplication()
{
    QCoreApplication::setApplicationName(kApplicationTitle);
    installPortugueseTexts();
}

} // namespace zz
