#!/bin/sh
# make bench: a 65,535-row labour workbook imported through the command line into a fresh
# embedded database, beside sqlite3's own .import of the same rows from CSV, reading every cell
# only, and xlrd; then reading every cell of the same sheet as .xlsx and .ods (written by
# LibreOffice from the .xls) beside peers that read those formats; then the same workbook into
# PostgreSQL, directly and through a delayed link, beside psql (bench/postgres.sh). Before that,
# the 1,048,576 rows a sheet of .xlsx and .ods holds, imported into SQLite and read.
# Each figure is the best of BENCH_REPEAT runs (5); peak memory is the largest of them.
set -eu
build=${1:-build}
rows=${BENCH_ROWS:-65535}
repeat=${BENCH_REPEAT:-5}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$build/bench/work
mkdir -p "$work"
work=$(cd "$work" && pwd)

book=$work/labour-$rows.xls
small=$work/labour-10.xls
for n in "$rows" 10; do
  if [ ! -f "$work/labour-$n.xls" ]; then
    echo "writing $n-row labour workbook ..."
    /usr/bin/python3 "$here/labour_workbook.py" "$n" > "$work/labour.json"
    /usr/bin/python3 "$top/tests/fixtures/xlsgen.py" "$work/labour.json" "$work/labour-$n.xls"
  fi
done
[ -f "$work/frt-$rows.csv" ] || /usr/bin/python3 "$here/labour_csv.py" --frt "$rows" > "$work/frt-$rows.csv"

fresh_database() {
  rm -f "$work/$1.sqlite" "$work/$1.sqlite-wal" "$work/$1.sqlite-shm"
  sqlite3 "$work/$1.sqlite" < "$top/schema/sqlite.sql"
}

# Writes "SECONDS PEAK_KB" of a command into $1: the best time and the largest peak of
# $repeat runs, each after `before` (a shell function, or true) has run.
measure() {
  out=$1; before=$2; shift 2
  best=""; peak=0
  i=0
  while [ "$i" -lt "$repeat" ]; do
    $before
    start=$(date +%s%N)
    /usr/bin/time -q -f '%M' -o "$out.kb" "$@" > /dev/null 2>&1 || true
    end=$(date +%s%N)
    ns=$((end - start))
    kb=$(tail -n 1 "$out.kb")
    if [ -z "$best" ] || [ "$ns" -lt "$best" ]; then best=$ns; fi
    if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    i=$((i + 1))
  done
  awk -v ns="$best" -v kb="$peak" 'BEGIN { printf "%.3f %d\n", ns / 1e9, kb }' > "$out"
}

row() {
  read -r s kb < "$2"
  printf '%-52s %8s %10s\n' "$1" "$s" "$((kb / 1024))"
}

bench_db() { fresh_database BENCH; }
small_db() { fresh_database SMALL; }
import_db() { fresh_database IMPORT; }
inserts_db() { fresh_database INSERTS; }

garvina="env GARVINA_INI=/dev/null $build/bin/garvina-aktar --server sqlite:$work --kind iscilik"

measure "$work/import.time" bench_db $garvina --database BENCH "$book"
measure "$work/small.time" small_db $garvina --database SMALL "$small"
measure "$work/sqlite-import.time" import_db sqlite3 "$work/IMPORT.sqlite" "PRAGMA journal_mode=WAL" \
  ".import --csv $work/frt-$rows.csv FRT"
measure "$work/read.time" true "$build/bench/bench_read" "$book"
measure "$work/xlrd.time" true /usr/bin/python3 "$here/read_xlrd.py" "$book"
measure "$work/inserts.time" inserts_db "$build/bench/bench_inserts" "$work/INSERTS.sqlite" "$rows"

imported=$(sqlite3 "$work/BENCH.sqlite" 'SELECT COUNT(*) FROM FRT')
by_sqlite=$(sqlite3 "$work/IMPORT.sqlite" 'SELECT COUNT(*) FROM FRT')
book_mib=$(awk -v b="$(stat -c %s "$book")" 'BEGIN { printf "%.1f", b / 1048576 }')
read -r import_s import_kb < "$work/import.time"
read -r small_s small_kb < "$work/small.time"
read -r sqlite_s sqlite_kb < "$work/sqlite-import.time"
read -r read_s read_kb < "$work/read.time"
read -r xlrd_s xlrd_kb < "$work/xlrd.time"

printf '%-52s %8s %10s\n' "$rows labour rows into SQLite ($book_mib MiB .xls)" "seconds" "peak MiB"
row "garvina import, command line ($imported rows)" "$work/import.time"
row "garvina import of a 10-row workbook" "$work/small.time"
row "sqlite3 .import of the same rows from CSV ($by_sqlite)" "$work/sqlite-import.time"
row "the same inserts through Qt in one transaction" "$work/inserts.time"
row "garvina reading every cell only" "$work/read.time"
row "xlrd reading every cell (the peer)" "$work/xlrd.time"
awk -v i="$import_s" -v s="$sqlite_s" -v r="$read_s" -v x="$xlrd_s" -v kb="$import_kb" \
  -v small="$small_kb" 'BEGIN {
  if (s > 0) printf "garvina import / sqlite3 .import: %.2f\n", i / s;
  printf "garvina import peak over the 10-row import: %.1f MiB\n", (kb - small) / 1024;
  if (r > 0) printf "xlrd / garvina reading every cell: %.1f\n", x / r }'

# The same sheet as .xlsx and .ods, as LibreOffice writes it.
profile="-env:UserInstallation=file://$work/libreoffice"
for format in xlsx ods; do
  if [ ! -f "$work/labour-$rows.$format" ]; then
    echo "writing the $format workbook with LibreOffice ..."
    soffice "$profile" --headless --convert-to "$format" --outdir "$work" "$book" > /dev/null 2>&1
  fi
done

echo
printf '%-52s %8s %10s\n' "every cell of the first sheet" "seconds" "peak MiB"
for format in xls xlsx ods; do
  measure "$work/read-$format.time" true "$build/bench/bench_read" "$work/labour-$rows.$format"
  row "garvina, .$format" "$work/read-$format.time"
done
measure "$work/openpyxl.time" true /usr/bin/python3 "$here/peer_openpyxl.py" "$work/labour-$rows.xlsx"
row "openpyxl read-only, .xlsx" "$work/openpyxl.time"
if command -v orcus-xlsx > /dev/null; then
  # orcus exits with 1 when it is asked for no output
  measure "$work/orcus-xlsx.time" true orcus-xlsx -f none "$work/labour-$rows.xlsx"
  row "orcus-xlsx, .xlsx" "$work/orcus-xlsx.time"
  measure "$work/orcus-ods.time" true orcus-ods -f none "$work/labour-$rows.ods"
  row "orcus-ods, .ods" "$work/orcus-ods.time"
fi

# The most rows a sheet of .xlsx and .ods holds, streamed as the spreadsheet programs lay them
# out: every data row is imported. Once each (MILLION_REPEAT), as each takes a while.
million=1048576
for format in xlsx ods; do
  if [ ! -f "$work/labour-$million.$format" ]; then
    echo "writing the $million-row $format workbook ..."
    /usr/bin/python3 "$here/million_rows.py" "$format" "$work/labour-$million.$format"
  fi
done
echo
printf '%-52s %8s %10s\n' "$million rows (header and data) into SQLite" "seconds" "peak MiB"
saved_repeat=$repeat
repeat=${MILLION_REPEAT:-1}
for format in xlsx ods; do
  measure "$work/million-$format.time" bench_db $garvina --database BENCH "$work/labour-$million.$format"
  kept=$(sqlite3 "$work/BENCH.sqlite" 'SELECT COUNT(*) FROM FRT')
  row "garvina import, .$format ($kept rows kept)" "$work/million-$format.time"
  measure "$work/million-read-$format.time" true "$build/bench/bench_read" "$work/labour-$million.$format"
  row "garvina reading every cell, .$format" "$work/million-read-$format.time"
done
repeat=$saved_repeat

"$here/postgres.sh" "$build" "$book" "$rows"
