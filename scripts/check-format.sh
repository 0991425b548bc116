#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what the root .clang-format lays out.
set -uo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "clang-format not found" >&2; exit 1; }
files=$(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | while read -r f; do
  [ -f "$f" ] && echo "$f"
done)
[ -z "$files" ] && exit 0
if ! echo "$files" | xargs -r -P "$(nproc)" -n 50 clang-format --dry-run --Werror 2>/tmp/zz-format.$$; then
  grep -E '^[^ ].*: (error|warning):' /tmp/zz-format.$$ | cut -d: -f1 | sort -u | sed 's/^/not formatted: /' >&2
  echo "Format with: git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
  rm -f /tmp/zz-format.$$
  exit 1
fi
rm -f /tmp/zz-format.$$
