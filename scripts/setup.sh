#!/bin/sh
# Installs the Debian packages the project needs; does nothing when they are there.
#   scripts/setup.sh run    what building and running the program needs
#   scripts/setup.sh test   that, and what the tests need (PostgreSQL, the fixture writers,
#                           man to check the manual page); SheetJS, the writer of .xlsb
#                           fixtures, goes from npm into tests/fixtures/node_modules
#   scripts/setup.sh bench  that, and what the benchmarks need (LibreOffice writes their books)
#   scripts/setup.sh fuzz   that, and clang with its fuzzing runtime
#   scripts/setup.sh package  that, and what building the Debian package and checking it needs
set -eu
profile=${1:-run}

run_packages="cmake ninja-build g++ make pkg-config qt6-base-dev libgsf-1-dev nettle-dev zlib1g-dev
  libxlsxwriter-dev libsqlite3-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc unixodbc
  tdsodbc libpq-dev
  fonts-liberation fonts-dejavu-core qt6-translations-l10n python3-xlwt sqlite3"
# A real X server and a window manager, for the tests of what the windows show on a desktop.
test_packages="$run_packages postgresql clang-format man-db xvfb xauth x11-utils openbox
  libxcb1-dev python3-openpyxl python3-odf python3-msoffcrypto-tool python3-cryptography zip
  nodejs npm"
bench_packages="$test_packages time libreoffice-calc-nogui liborcus-bin python3-xlrd"
fuzz_packages="$test_packages clang libclang-rt-14-dev"
# dpkg-shlibdeps (dpkg-dev) computes the package's library dependencies; it needs `file`.
package_packages="$test_packages dpkg-dev file lintian"

case $profile in
  run) wanted=$run_packages ;;
  test) wanted=$test_packages ;;
  bench) wanted=$bench_packages ;;
  fuzz) wanted=$fuzz_packages ;;
  package) wanted=$package_packages ;;
  *) echo "usage: $0 run|test|bench|fuzz|package" >&2; exit 64 ;;
esac

# SheetJS, a test tool only: a version that still comes from npm, kept out of the sources.
sheetjs=xlsx@0.18.5
fixtures=$(cd "$(dirname "$0")/../tests/fixtures" && pwd)
install_sheetjs() {
  case $profile in run) return ;; esac
  [ -f "$fixtures/node_modules/xlsx/package.json" ] && return
  echo "Installing SheetJS ($sheetjs) into tests/fixtures/node_modules"
  npm install --prefix "$fixtures" --no-save --no-package-lock --no-audit --no-fund \
    --loglevel=error "$sheetjs" > /dev/null
}

missing=""
for p in $wanted; do
  # a Node.js of another origin brings its own npm
  if [ "$p" = npm ] && command -v npm > /dev/null; then continue; fi
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  case $status in
    ii*) ;;
    *) missing="$missing $p" ;;
  esac
done
if [ -z "$missing" ]; then
  install_sheetjs
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "These Debian packages are missing:$missing" >&2
  echo "Install them as root, for instance: sudo $0 $profile" >&2
  exit 1
fi
echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# PostgreSQL's package would start a cluster of its own; the tests start a private one.
apt-get install -y -qq --no-install-recommends $missing
install_sheetjs
