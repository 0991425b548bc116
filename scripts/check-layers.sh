#!/usr/bin/env bash
# Fails when a window or report layout (any file under a ui/ folder) holds SQL text: every
# statement belongs to its subsystem's store/ library; and when a core/ file includes, or a core/
# library links, more than Qt Core and the core libraries.
set -uo pipefail
cd "$(dirname "$0")/.."

# A statement keyword in upper case inside a string literal: "SELECT ...", "DELETE FROM ...".
pattern='"[^"]*\b(SELECT|INSERT[[:space:]]+INTO|UPDATE[[:space:]]+[A-Za-z_.]+[[:space:]]+SET|DELETE[[:space:]]+FROM)\b'
found=$(git ls-files --cached --others --exclude-standard -- '*/ui/*' | while read -r f; do
  [ -f "$f" ] && grep -nHE "$pattern" "$f"
done)
status=0
if [ -n "$found" ]; then
  echo "SQL text under ui/ (move it to the subsystem's store/):" >&2
  echo "$found" >&2
  status=1
fi

# A core/ library links Qt Core only: it includes no database, widget or other layer's header.
found=$(git ls-files --cached --others --exclude-standard -- '*/core/*' | while read -r f; do
  [ -f "$f" ] && grep -nHE '#include [<"](Qt(Sql|Widgets|Gui)/|QSql|QWidget|QDialog|data/|shell/[A-Za-z]+\.h|[a-z]+/(store|jobs|ui)/)' "$f"
done)
if [ -n "$found" ]; then
  echo "core/ reaching past Qt Core:" >&2
  echo "$found" >&2
  status=1
fi
# And its link line names only Qt Core and other core libraries (the platform's among them).
found=$(git ls-files --cached --others --exclude-standard -- '*/core/CMakeLists.txt' | while read -r f; do
  [ -f "$f" ] || continue
  sed 's/#.*//' "$f" | grep -oE 'Qt6::[A-Za-z]+|\bzz_[a-z_]+' | grep -vE '^(Qt6::Core|zz_add_library)$|_core$' | sed "s|^|$f: |"
done)
if [ -n "$found" ]; then
  echo "core/ library linking past Qt Core and the core libraries:" >&2
  echo "$found" >&2
  status=1
fi
exit $status
