#include "shell/core/ApplicationStart.h"

#include "platform/Translations.h"

#include <QGuiApplication>

namespace zz {

void setUpApplication()
{
    QGuiApplication::setApplicationName(kApplicationTitle);
    installPortugueseTexts();
}

} // namespace zz
