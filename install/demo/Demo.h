#pragma once

// The demo company: a small firm of about twenty-five people whose year has run up to the
// open month. Its rows are written through the routines the windows use wherever there is
// one (automatic movements, the receipt run, the maps and files, the month's closing), so
// the demo is what a clerk would have made of it.

#include "install/Installer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace zz {

class Database;
struct AliasTarget;

namespace demo {

// Files and folders of the installation, made through the installer so that its modes
// follow the installation's and a failure removes them. Paths are relative to the root.
struct DemoFiles
{
    std::function<void(const QString &path, const QByteArray &text)> write;
    std::function<void(const QString &path)> folder;
};

// The demo user, his rights on every command, the company's row and the shift: what a
// session of the demo needs, on the base tables.
void writeDemoSession(const InstallOptions &o, Database &general, Database &company, const QString &computer);

// Raises the demo's databases to the program's version and writes the company's year up
// to the open month: reference tables, employees, the months before the open one
// processed, paid, declared and closed, and the open month's movements.
void writeDemoYear(const InstallOptions &o, const QList<AliasTarget> &targets, const DemoFiles &files);

} // namespace demo
} // namespace zz
