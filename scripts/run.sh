#!/usr/bin/env bash
# Installs what is missing, builds what runs (the two programs, the installer, the scanner
# helper and the credentials library) in build-run/, creates the demo installation under the
# root folder when there is none, and starts Zazizezi on it. scripts/test.sh builds everything.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/packages.sh

build=build-run
targets=(zazizezi brenholt zz-install zz-scan velquarisen)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZZ_BUILD_TESTS=OFF -DZZ_BUILD_BENCH=OFF >/dev/null
fi
if [ ! -x "$build/bin/zazizezi" ] || [ ! -x "$build/bin/brenholt" ] || [ ! -x "$build/bin/zz-install" ]; then
  echo "Building the programs in $build/ (about 560 steps): the first build took 53 minutes on 3 cores of a"
  echo "busy machine, less on a quiet or larger one (see doc/DEVELOPING.md); later runs start at once."
fi
# Up to date, this only checks the sources (a second or two); after a pull it rebuilds what changed.
cmake --build "$build" --target "${targets[@]}"

root="${VELQUARISEN_ROOT:-$HOME/Velquarisen}"
export VELQUARISEN_ROOT="$root"
if [ ! -e "$root/Programas/Aliases.ini" ]; then
  "./$build/bin/zz-install" --demo --root "$root"
fi
exec "./$build/bin/zazizezi" "$@"
