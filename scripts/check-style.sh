#!/bin/sh
# Fails where a C++ file differs from what Debian's clang-format makes of it with the
# repository's .clang-format; names the files.
set -eu
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format bulunamadı: önce scripts/setup.sh test çalıştırılmalı" >&2
  exit 1
fi
off=$(git ls-files '*.cpp' '*.h' | while read -r f; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$off" ]; then
  echo "clang-format would change these files (clang-format -i FILE):" >&2
  echo "$off" >&2
  exit 1
fi
