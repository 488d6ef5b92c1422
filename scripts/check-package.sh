#!/bin/sh
# Builds the Debian package, checks it with lintian, installs it into this system, imports a
# sample workbook with the installed program and removes the package again.
#   scripts/check-package.sh [BUILD]     (as root: it installs and removes a package)
# Stops at the first step that goes wrong, with a message saying which.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
cd "$root"

step() { printf '\n== %s\n' "$*"; }
fail() {
  echo "check-package: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root, to install and remove the package"

step "make package"
make --no-print-directory BUILD="$build" package
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$build/garvina-aktar_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "$deb was not built"
case $deb in /*) ;; *) deb="./$deb" ;; esac # apt-get takes a path, not a name

step "lintian $deb"
lintian --fail-on error,warning "$deb" || fail "lintian found errors or warnings"

step "contents"
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/garvina-aktar usr/libexec/garvina-aktar/garvina-aktar-window \
  usr/share/man/man1/garvina-aktar.1.gz \
  usr/share/bash-completion/completions/garvina-aktar usr/share/doc/garvina-aktar/copyright \
  usr/share/doc/garvina-aktar/README.md usr/share/applications/garvina-aktar.desktop \
  usr/share/icons/hicolor/256x256/apps/garvina-aktar.png; do
  echo "$contents" | grep -q " \./$path\$" || fail "the package lacks /$path"
done
echo "every expected file is there"
# dpkg-shlibdeps finds the libraries the program links; the workbook writer is one of them.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libxlsxwriter4 libgsf-1-114 libpq5; do
  echo "$depends" | grep -q "$library" || fail "the package does not depend on $library"
done
echo "Depends: $depends"

work=$(mktemp -d)
installed=no
cleanup() {
  code=$?
  if [ $installed = yes ]; then
    echo "check-package: removing garvina-aktar after a failure" >&2
    apt-get remove -y -qq garvina-aktar >/dev/null || true
  fi
  rm -rf "$work"
  exit $code
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

step "apt-get install $deb"
export DEBIAN_FRONTEND=noninteractive
installed=yes
apt-get install -y -qq "$deb"

step "/usr/bin/garvina-aktar --version"
shown=$(/usr/bin/garvina-aktar --version) || fail "--version failed"
echo "$shown"
[ "$shown" = "garvina-aktar $version" ] || fail "--version printed '$shown'"

step "garvina-aktar starts the window program"
err=$(/usr/bin/garvina-aktar -platform nosuchplatform 2>&1 >/dev/null) || true
echo "$err" | grep -q nosuchplatform || fail "the window program did not start: $err"
echo "it does"

step "import a workbook into a fresh SQLite database with the installed program"
cat >"$work/iscilik.json" <<'EOF'
{"sheets": [{"name": "Sayfa1", "rows": [
  ["İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"],
  ["01010", "ANKA", "M100", "Motor yağı ve filtre değişimi", 450, 0.5],
  ["01020", "ANKA", "M100", "Ön fren balatası değişimi", "1200,50", "1,25"],
  ["01030", "ANKA", "M200", "Periyodik bakım 15.000 km", 2500, 2]
]}]}
EOF
/usr/bin/python3 tests/fixtures/xlsgen.py "$work/iscilik.json" "$work/iscilik.xls"
sqlite3 -bail "$work/GARVINA_PAKET.sqlite" <schema/sqlite.sql >/dev/null
status=0
env GARVINA_INI=/dev/null GARVINA_PASSWORD= /usr/bin/garvina-aktar --server "sqlite:$work" \
  --database GARVINA_PAKET --kind iscilik "$work/iscilik.xls" >"$work/out" || status=$?
cat "$work/out"
[ $status -eq 0 ] || fail "the import ended with status $status"
grep -qx 'Başarıyla Aktarılan Kayıt Sayısı : 3' "$work/out" || fail "the import did not report 3 rows"
rows=$(sqlite3 "$work/GARVINA_PAKET.sqlite" 'SELECT COUNT(*) FROM FRT')
[ "$rows" = 3 ] || fail "FRT holds $rows rows, not 3"
echo "FRT holds 3 rows"

step "a template and a failures workbook with the installed program"
env GARVINA_INI=/dev/null /usr/bin/garvina-aktar --template iscilik "$work/sablon" ||
  fail "--template failed"
status=0
env GARVINA_INI=/dev/null GARVINA_PASSWORD= /usr/bin/garvina-aktar --server "sqlite:$work" \
  --database GARVINA_PAKET --kind iscilik --failures "$work/hatalar.xlsx" "$work/iscilik.xls" \
  >/dev/null 2>&1 || status=$?
[ $status -eq 1 ] || fail "importing the rows again ended with status $status, not 1"
/usr/bin/python3 - "$work/sablon.xlsx" "$work/hatalar.xlsx" <<'EOF2' || fail "the workbooks are not as written"
import sys, openpyxl
template = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
assert template["A1"].value == "İşçilik Kod" and template.max_row == 1, "template"
failures = openpyxl.load_workbook(sys.argv[2]).worksheets[0]
assert [failures.cell(row, 1).value for row in (2, 3, 4)] == ["01010", "01020", "01030"]
assert [failures.cell(row, 7).value for row in (2, 3, 4)] == [2, 3, 4], "rows"
EOF2
echo "the template and the failures workbook read back"

step "apt-get remove garvina-aktar"
apt-get remove -y -qq garvina-aktar
installed=no
for path in /usr/bin/garvina-aktar /usr/libexec/garvina-aktar; do
  [ ! -e $path ] || fail "$path is still there"
done
echo "package checked"
