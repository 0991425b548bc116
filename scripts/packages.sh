#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, only those missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev fonts-liberation qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc libsqlite3-dev libpq-dev
  postgresql
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev libzip-dev libfreexl-dev pxlib-dev
  libcurl4-openssl-dev libsodium-dev
  unixodbc-dev libsqliteodbc
  libsane-dev sane-utils
  sqlite3 libxml2-utils poppler-utils clang-format
  python3-pyftpdlib python3-openssl python3-paramiko openssl
)

# One query for all of them: run.sh calls this on every start.
declare -A installed=()
while read -r name status; do
  [ "$status" = "ii" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
