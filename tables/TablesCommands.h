#pragma once

class QWidget;

namespace zz::tables {
struct RefTableMember;

// Runs a member the way every opener does: creates its report form, shows its window
// owned by `owner` modally, then frees the window and the report form.
void openRefTable(const RefTableMember &member, QWidget *owner);
} // namespace zz::tables

namespace zz {
// Registers the commands of the reference-table windows (TAB001 ... TAB012, TAB022) and
// of the general parameters (TAB000) and the transactions (TAB019).
void registerTablesCommands();
} // namespace zz
