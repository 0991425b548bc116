/*
 * Reads single values from the installation's ini file, through a new QSettings object at each
 * call.
 */
#include "platform/Settings.h"

#include "platform/Paths.h"

#include <QSettings>

namespace zz {

QString settingsFile() { return mapSystemPath(QStringLiteral("C:\\Velquarisen\\Programas\\Definicoes.ini")); }

QString setting(const QString &name, const QString &defaultValue)
{
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(name, defaultValue).toString();
}

} // namespace zz
