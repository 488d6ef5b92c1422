#!/bin/sh
# Installs the Debian packages the project needs; does nothing when they are there.
#   scripts/setup.sh run    what building and running the program needs
#   scripts/setup.sh test   that, and what the tests need (PostgreSQL, the fixture generator)
#   scripts/setup.sh bench  that, and what the benchmarks need
#   scripts/setup.sh fuzz   that, and clang with its fuzzing runtime
set -eu
profile=${1:-run}

run_packages="cmake ninja-build g++ make pkg-config qt6-base-dev libgsf-1-dev libsqlite3-dev nettle-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc unixodbc tdsodbc
  fonts-liberation fonts-dejavu-core python3-xlwt sqlite3"
test_packages="$run_packages postgresql python3-cryptography python3-msoffcrypto-tool"
bench_packages="$test_packages time python3-xlrd"
fuzz_packages="$test_packages clang libclang-rt-14-dev"

case $profile in
  run) wanted=$run_packages ;;
  test) wanted=$test_packages ;;
  bench) wanted=$bench_packages ;;
  fuzz) wanted=$fuzz_packages ;;
  *) echo "usage: $0 run|test|bench|fuzz" >&2; exit 64 ;;
esac

missing=""
for p in $wanted; do
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  case $status in
    ii*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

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
