#pragma once

#include <QString>

namespace zz {

// The installation's settings: "<root>/Programas/Definicoes.ini", plain "Name = value"
// lines read through QSettings. A missing file or name gives the default.
QString settingsFile();
QString setting(const QString &name, const QString &defaultValue);

} // namespace zz
