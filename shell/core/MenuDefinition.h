#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace zz {

// One row of the main menu.
struct MenuRow
{
    enum Kind { Group, SubMenu, EndSubMenu, Item, Separator, Caption };
    Kind kind = Item;
    QString name;        // component name: "TAB001", "Sair1", ...
    QString caption;     // as shown
    QStringList reports; // report forms the command creates first, in order
    QString dataForm;    // the command's data form
};

// The whole menu, top to bottom: a Group row opens a top-level menu, SubMenu/EndSubMenu
// bracket a nested one.
const std::vector<MenuRow> &mainMenu();
const MenuRow *findCommand(const QString &name);

// The rights key of a governed command (chapter and program); empty for a command
// no rights row governs.
struct RightsKey
{
    QString chapter;
    QString program;
    bool isNull() const { return chapter.isEmpty(); }
};

// The main window's rights readers, in the order the session start runs them; each
// reads its chapter's commands in order. Two commands under one key share one look-up.
struct ReaderStep
{
    QString chapter;
    QString program;
    QStringList commands; // menu commands governed by this look-up
};
struct RightsReader
{
    QString name; // "ReadTabelas", ...
    std::vector<ReaderStep> steps;
};
const std::vector<RightsReader> &rightsReaders();
RightsKey rightsKeyOf(const QString &command);

// Notebook shortcut of a reference table: its page, label, shape and button names.
struct NotebookShortcut
{
    QString command; // "TAB001"
    QString page;    // "Tabelas Gerais", "Impostos", "Quadros Pessoal"
    QString suffix;  // "CodPostais": Label_CodPostais, Shape_CodPostais, BotCodPostais
    QString label;   // caption of the dotted label
};
const std::vector<NotebookShortcut> &notebookShortcuts();

// Shortcut buttons on the window itself.
struct WindowShortcut
{
    QString button;  // "BotFuncionarios"
    QString caption; // "Func."
    QString command; // "FUNC000"
};
const std::vector<WindowShortcut> &windowShortcuts();

} // namespace zz
