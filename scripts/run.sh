#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo installation under the root
# folder when there is none, and starts Zazizezi on it.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

root="${VELQUARISEN_ROOT:-$HOME/Velquarisen}"
export VELQUARISEN_ROOT="$root"
if [ ! -e "$root/Programas/Aliases.ini" ]; then
  ./build/bin/zz-install --demo --root "$root"
fi
exec ./build/bin/zazizezi "$@"
