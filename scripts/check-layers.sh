#!/usr/bin/env bash
# Fails when a window or report layout (any file under a ui/ folder) holds SQL text: every
# statement belongs to its subsystem's store/ library; when a core/ file includes, or a core/
# library links, more than Qt Core and the core libraries; and when the data layer (outside
# data/ui) or a store/ or jobs/ library includes a widget header or links Qt Widgets; and when a
# file includes a header of a library its own library does not link.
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
  sed -E 's/"?\$<LINK_LIBRARY:[A-Za-z_]+,([A-Za-z0-9_]+)>"?/\1/g' |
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

# An include of another library's header is reached by the including library's link closure; a
# header of another subsystem's library is named on its own link line (or through that
# subsystem's interface library): reaching it through a third subsystem's libraries would break
# the day that one drops it. A file is built into the library its folder's CMakeLists.txt (or
# the nearest above) adds first; the platform's files by the lists in platform/CMakeLists.txt.
sources=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | grep -vE '^(tests|bench|apps)/')
owners=$(git ls-files --cached --others --exclude-standard -- '*CMakeLists.txt' | grep -vE '^(tests|bench|apps)/' |
  while read -r f; do
    [ -f "$f" ] || continue
    lib=$(sed 's/#.*//' "$f" | grep -oE '\b(zz_add_library|add_library)[[:space:]]*\([[:space:]]*[A-Za-z0-9_-]+' | head -1 |
      sed -E 's/.*\([[:space:]]*//')
    [ -n "$lib" ] && echo "D $(dirname "$f") $lib"
    sed 's/#.*//' "$f" | tr '\n' ' ' | grep -oE '\badd_library[[:space:]]*\([[:space:]]*[A-Za-z0-9_]+[[:space:]]+INTERFACE' |
      sed -E 's/^add_library[[:space:]]*\([[:space:]]*//; s/[[:space:]]+INTERFACE$//; s/^/I /'
  done)
for list in zz_platform_core zz_platform_ui; do
  for f in $(sed -n "/^set(${list}_files/,/)/p" platform/CMakeLists.txt | grep -oE '[A-Za-z0-9/]+\.(cpp|h)'); do
    echo "F platform/$f $list"
    [ "${f%.cpp}" != "$f" ] && echo "F platform/${f%.cpp}.h $list"
  done
done >"${TMPDIR:-/tmp}/zz-layers-owners.$$"
# A library declared with its files named (the open guard): each file is that library's.
git ls-files --cached --others --exclude-standard -- '*CMakeLists.txt' | grep -vE '^(tests|bench)/' | while read -r f; do
  [ -f "$f" ] || continue
  sed 's/#.*//' "$f" | tr '\n' ' ' |
    grep -oE '\badd_library[[:space:]]*\([[:space:]]*[A-Za-z0-9_]+[[:space:]]+(SHARED|STATIC|OBJECT)[[:space:]][^)$]*\)' |
    sed -E 's/^add_library[[:space:]]*\([[:space:]]*//; s/\)$//' |
    while read -r lib kind files; do
      for src in $files; do echo "F $(dirname "$f")/$src $lib"; done
    done
done >>"${TMPDIR:-/tmp}/zz-layers-owners.$$"
includes=$(echo "$sources" | while read -r f; do [ -f "$f" ] && echo "$f"; done | tr '\n' '\0' |
  xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+"' | sed -E 's/^([^:]+:[0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/N \1 \2/')
found=$({
  echo "$sources" | sed 's/^/T /'
  echo "$owners"
  cat "${TMPDIR:-/tmp}/zz-layers-owners.$$"
  echo "$edges" | sed 's/^/E /'
  echo "$includes"
} | awk '
  $1 == "T" { tracked[$2] = 1 }
  $1 == "D" { if (!($2 in byDir)) byDir[$2] = $3 }
  $1 == "F" { byFile[$2] = $3 }
  $1 == "I" { interface[$2] = 1 }
  $1 == "E" { dep[$2] = dep[$2] " " $3; direct[$2, $3] = 1 }
  $1 == "N" { n = split($2, at, ":"); inc[++ni] = at[1] SUBSEP at[2] SUBSEP $3 }
  function owner(p,   d) {
    if (p in byFile) return byFile[p]
    d = p
    while (sub(/\/[^\/]*$/, "", d)) if (d in byDir) return byDir[d]
    return ""
  }
  function reaches(from, to,   q, n, i, k, ds, seen) {
    if (from == to) return 1
    n = 1; q[1] = from; seen[from] = 1
    for (i = 1; i <= n; ++i) {
      split(dep[q[i]], ds, " ")
      for (k in ds) {
        if (ds[k] == to) return 1
        if (!(ds[k] in seen)) { seen[ds[k]] = 1; q[++n] = ds[k] }
      }
    }
    return 0
  }
  function subsystem(lib) {
    if (lib ~ /^zz_(tables|employees|payroll|legalmaps|payments|reports|useradmin)_/) { split(lib, w, "_"); return w[2] }
    return ""
  }
  function named(from, to,   ds, k) {
    if ((from, to) in direct) return 1
    split(dep[from], ds, " ")
    for (k in ds) if ((ds[k] in interface) && ((ds[k], to) in direct)) return 1
    return 0
  }
  END {
    for (i = 1; i <= ni; ++i) {
      split(inc[i], x, SUBSEP)
      if (!(x[3] in tracked)) continue
      from = owner(x[1]); to = owner(x[3])
      if (from == "" || to == "" || from == to) continue
      if (!reaches(from, to))
        print x[1] ":" x[2] ": " x[3] " is " to "'"'"'s, which " from " does not link"
      else if (subsystem(to) != "" && subsystem(to) != subsystem(from) && !named(from, to))
        print x[1] ":" x[2] ": " x[3] " is " to "'"'"'s, which " from " links only through another library"
    }
  }' | sort)
rm -f "${TMPDIR:-/tmp}/zz-layers-owners.$$"
if [ -n "$found" ]; then
  echo "a header of a library the including library does not declare (its CMakeLists.txt):" >&2
  echo "$found" >&2
  status=1
fi
exit $status
