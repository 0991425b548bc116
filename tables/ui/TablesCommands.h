#pragma once

class QWidget;

namespace zz::tables {
struct RefTableMember;

// Runs a member the way every opener does: creates its report form, shows its window
// owned by `owner` modally, then frees the window and the report form.
void openRefTable(const RefTableMember &member, QWidget *owner);
} // namespace zz::tables

namespace zz {
// Registers the commands of the reference-table windows (TAB001 ... TAB012, TAB022), of the
// general parameters (TAB000), the cost centres (TAB015), the transactions (TAB019) and the
// banks and establishments (TAB020, TAB021).
void registerTablesCommands();
} // namespace zz
