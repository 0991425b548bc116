#!/usr/bin/env bash
# Installs what is missing, checks the layers and the formatting, builds with warnings as errors, and runs every test twice:
# on SQLite and on a throw-away PostgreSQL cluster listening on a Unix socket only.
set -uo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

./scripts/packages.sh || exit 1
./scripts/check-layers.sh || exit 1
./scripts/check-format.sh || exit 1

build="$top/build-test"
# A build folder left from an earlier tree may hold moc output that misses files added
# since; regenerate it rather than fail on a missing "X.moc".
if [ -d "$build" ]; then
  find "$build" -maxdepth 3 -type d -name '*_autogen' -prune -exec rm -rf {} +
fi
cmake -S . -B "$build" -G Ninja -DZZ_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
cmake --build "$build" || exit 1

# PostgreSQL 15 cluster in a temporary folder.
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
pgdir=$(mktemp -d /tmp/zz-pg.XXXXXX)
run_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
pguser=$( [ "$(id -u)" -eq 0 ] && echo postgres || id -un )
[ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pgdir"
chmod 700 "$pgdir"
cleanup() {
  run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$pgdir"
}
trap cleanup EXIT
run_pg "$pgbin/initdb" -D "$pgdir/data" -U "$pguser" --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null || exit 1
run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-c listen_addresses='' -k $pgdir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null || { cat "$pgdir/server.log"; exit 1; }

jobs=${ZZ_TEST_JOBS:-$(nproc)}
status=0
echo "== tests on SQLite"
ZZ_TEST_DB=sqlite ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 || status=1
echo "== tests on PostgreSQL"
ZZ_TEST_DB=postgres ZZ_PG_HOST="$pgdir" ZZ_PG_USER="$pguser" \
  ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600 || status=1

exit $status
