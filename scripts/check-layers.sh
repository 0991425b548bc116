#!/usr/bin/env bash
# Fails when a window or report layout (any file under a ui/ folder) holds SQL text: every
# statement belongs to its subsystem's store/ library; when a core/ file includes, or a core/
# library links, more than Qt Core and the core libraries; and when the data layer (outside
# data/ui) or a store/ or jobs/ library includes a widget header or links Qt Widgets.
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

# The data layer, stores and jobs run without windows: no widget header, theirs or Qt's. The
# platform's window headers are the ones its CMakeLists.txt lists for zz_platform_ui.
platform_ui=$(sed -n '/^set(zz_platform_ui_files/,/)/p' platform/CMakeLists.txt | grep -oE '[A-Za-z/]+\.h' |
  sed 's|^|platform/|; s|\.|\\.|' | paste -sd'|')
widgets='Qt(Widgets|PrintSupport|Charts)/|Q(Widget|Dialog|Application|MessageBox|MainWindow|ProgressDialog|FileDialog|'
widgets+='Print[A-Za-z]*|Label|LineEdit|[A-Za-z]*Button|ComboBox|CheckBox|GroupBox|'
widgets+='(Table|Tree|List|Column|Header|AbstractItem)View|(H|V)?(Box|Grid|Form|Stacked)?Layout|'
widgets+='ToolBar|StatusBar|Menu|MenuBar|Splitter|TabWidget|ScrollArea|[A-Za-z]*Edit|[A-Za-z]*SpinBox|'
widgets+='StyledItemDelegate|Chart[A-Za-z]*)>|[a-z]+/ui/'
found=$(git ls-files --cached --others --exclude-standard -- 'data/*' '*/store/*' '*/jobs/*' | grep -v '^data/ui/' |
  while read -r f; do
    [ -f "$f" ] && grep -nHE "#include [<\"](${widgets}|${platform_ui})" "$f"
  done)
if [ -n "$found" ]; then
  echo "data/, store/ or jobs/ including a widget header:" >&2
  echo "$found" >&2
  status=1
fi
# And their link closure, followed through every library's link line, reaches no widgets: a
# static library's symbols resolve only in the program, so a missing link would not show.
edges=$(git ls-files --cached --others --exclude-standard -- '*CMakeLists.txt' | grep -vE '^(tests|bench)/' |
  while read -r f; do [ -f "$f" ] && sed 's/#.*//' "$f"; done | tr '\n' ' ' |
  grep -oE '\b(zz_add_library|target_link_libraries)[[:space:]]*\([^)]*\)' |
  sed -E 's/^[a-z_]+[[:space:]]*\(//; s/\)$//' |
  awk '{ for (i = 2; i <= NF; ++i) if ($i ~ /^(zz_[A-Za-z0-9_]+|Qt6::[A-Za-z]+)$/ && $i != $1) print $1, $i }')
found=$(echo "$edges" | awk '
  { dep[$1] = dep[$1] " " $2; libs[$1] = 1 }
  END {
    for (l in libs) {
      if (l != "zz_data" && l !~ /_(store|jobs)$/)
        continue
      delete via; via[l] = ""; n = 1; queue[1] = l
      for (q = 1; q <= n; ++q) {
        split(dep[queue[q]], ds, " ")
        for (k in ds)
          if (!(ds[k] in via)) { via[ds[k]] = queue[q]; queue[++n] = ds[k] }
      }
      for (q = 1; q <= n; ++q) {
        t = queue[q]
        if (t !~ /^Qt6::(Widgets|PrintSupport|Charts)$/ && t !~ /_ui$/)
          continue
        path = t
        for (p = via[t]; p != ""; p = via[p]) path = p " -> " path
        print path
        break
      }
    }
  }' | sort)
if [ -n "$found" ]; then
  echo "data/, store/ or jobs/ library linking widgets:" >&2
  echo "$found" >&2
  status=1
fi
exit $status
