#pragma once

#include <QString>

namespace zz {

// The installation's root folder: $VELQUARISEN_ROOT, or ~/Velquarisen.
QString rootFolder();

// Maps one of the system's own Windows paths ("C:\Velquarisen\programas\x.txt",
// "C:\Qarn\...", "X:\Programas\Pdf") onto the root folder: the drive and first
// folder give way to the root, and each later part is matched case-insensitively
// against what exists, keeping the typed spelling where nothing matches.
QString mapSystemPath(const QString &windowsPath);
QString mapSystemPath(const QString &windowsPath, const QString &root);

// Joins a name built from stored data onto a folder; refuses (returns an empty
// string) a name that is empty, absolute, or holds a separator or "..".
QString safeJoin(const QString &folder, const QString &name);

// A folder as the system finds it, links followed; cleaned and absolute while it does not exist.
QString realFolder(const QString &folder);

} // namespace zz
