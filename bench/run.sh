#!/bin/sh
# make bench: a 65,535-row labour workbook imported through the command line into a fresh
# embedded database, beside reading every cell only and the same inserts in one transaction;
# then reading every cell of the same sheet as .xlsx and .ods (written by LibreOffice from the
# .xls), beside peers that read those formats.
set -eu
build=${1:-build}
rows=${BENCH_ROWS:-65535}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$build/bench/work
mkdir -p "$work"
work=$(cd "$work" && pwd)

book=$work/labour-$rows.xls
if [ ! -f "$book" ]; then
  echo "writing $rows-row labour workbook ..."
  /usr/bin/python3 "$here/labour_workbook.py" "$rows" > "$work/labour.json"
  /usr/bin/python3 "$top/tests/fixtures/xlsgen.py" "$work/labour.json" "$book"
fi

fresh_database() {
  rm -f "$work/$1.sqlite" "$work/$1.sqlite-wal" "$work/$1.sqlite-shm"
  sqlite3 "$work/$1.sqlite" < "$top/schema/sqlite.sql"
}

# elapsed seconds and peak memory (kB) of a command, through GNU time
measure() {
  out=$1; shift
  /usr/bin/time -q -f '%e %M' -o "$out" "$@" > /dev/null
}

fresh_database BENCH
measure "$work/import.time" env GARVINA_INI=/dev/null "$build/bin/garvina-aktar" \
  --server "sqlite:$work" --database BENCH --kind iscilik "$book" || test $? -eq 1
measure "$work/read.time" "$build/bench/bench_read" "$book"
measure "$work/xlrd.time" /usr/bin/python3 "$here/read_xlrd.py" "$book"
fresh_database INSERTS
measure "$work/inserts.time" "$build/bench/bench_inserts" "$work/INSERTS.sqlite" "$rows"

imported=$(sqlite3 "$work/BENCH.sqlite" 'SELECT COUNT(*) FROM FRT')
read -r import_s import_kb < "$work/import.time"
read -r read_s read_kb < "$work/read.time"
read -r inserts_s inserts_kb < "$work/inserts.time"
read -r xlrd_s xlrd_kb < "$work/xlrd.time"

printf '%-44s %8s %10s\n' "" "seconds" "peak MiB"
printf '%-44s %8s %10s\n' "import through the command line ($imported rows)" "$import_s" "$((import_kb / 1024))"
printf '%-44s %8s %10s\n' "reading every cell only" "$read_s" "$((read_kb / 1024))"
printf '%-44s %8s %10s\n' "the same inserts in one transaction" "$inserts_s" "$((inserts_kb / 1024))"
printf '%-44s %8s %10s\n' "xlrd reading every cell (the peer)" "$xlrd_s" "$((xlrd_kb / 1024))"
awk -v r="$read_s" -v x="$xlrd_s" 'BEGIN { if (r > 0) printf "xlrd / reading every cell: %.1f\n", x / r }'
awk -v i="$import_s" -v r="$read_s" -v t="$inserts_s" 'BEGIN {
  if (t > 0) printf "import / one-transaction inserts: %.2f\n", i / t;
  if (t > 0) printf "(reading + inserts) / one-transaction inserts: %.2f\n", (r + t) / t }'

# The same sheet as .xlsx and .ods, as LibreOffice writes it.
profile="-env:UserInstallation=file://$work/libreoffice"
for format in xlsx ods; do
  if [ ! -f "$work/labour-$rows.$format" ]; then
    echo "writing the $format workbook with LibreOffice ..."
    soffice "$profile" --headless --convert-to "$format" --outdir "$work" "$book" > /dev/null 2>&1
  fi
done

row() {
  read -r s kb < "$2"
  printf '%-44s %8s %10s\n' "$1" "$s" "$((kb / 1024))"
}

echo
printf '%-44s %8s %10s\n' "every cell of the first sheet" "seconds" "peak MiB"
for format in xls xlsx ods; do
  measure "$work/read-$format.time" "$build/bench/bench_read" "$work/labour-$rows.$format"
  row "garvina, .$format" "$work/read-$format.time"
done
measure "$work/openpyxl.time" /usr/bin/python3 "$here/peer_openpyxl.py" "$work/labour-$rows.xlsx"
row "openpyxl read-only, .xlsx" "$work/openpyxl.time"
if command -v orcus-xlsx > /dev/null; then
  # orcus exits with 1 when it is asked for no output
  measure "$work/orcus-xlsx.time" orcus-xlsx -f none "$work/labour-$rows.xlsx" || true
  row "orcus-xlsx, .xlsx" "$work/orcus-xlsx.time"
  measure "$work/orcus-ods.time" orcus-ods -f none "$work/labour-$rows.ods" || true
  row "orcus-ods, .ods" "$work/orcus-ods.time"
fi
