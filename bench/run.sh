#!/bin/sh
# make bench: a 65,535-row labour workbook imported through the command line into a fresh
# embedded database, beside sqlite3's own .import of the same rows from CSV, reading every cell
# only, and xlrd; the same sheet as the spreadsheet program's Turkish CSV export imported,
# beside sqlite3's .import of that file; then reading every cell of the same sheet as .xlsx and
# .ods (written by LibreOffice from the .xls) and .xlsb (written by SheetJS) beside peers that
# read those formats; then the same workbook into PostgreSQL, directly and through a delayed
# link, beside psql (bench/postgres.sh). Before that, the 1,048,576 rows a sheet of .xlsx and
# .ods holds, imported into SQLite as the reader gives them, and again with every row refused,
# beside reading every cell only, sqlite3's .import of the same rows, and SQLite's own writing of
# them from memory (bench_writes). It ends with the imports beside their floors, and reading
# beside its peers, as ratios.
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
# The same sheet as "CSV (noktalı virgülle ayrılmış)" (Windows-1254, ";") and as .xlsb.
for format in csv xlsb; do
  if [ ! -f "$work/labour-$rows.$format" ]; then
    echo "writing the $format of the $rows-row labour workbook ..."
    /usr/bin/python3 "$here/labour_workbook.py" "$rows" noktali-virgul > "$work/labour-$rows.json"
    /usr/bin/python3 "$top/tests/fixtures/bookgen.py" "$work/labour-$rows.json" "$work/labour-$rows.$format"
  fi
done

# A run before must not be written back to disk while the next one is timed.
fresh_database() {
  rm -f "$work/$1.sqlite" "$work/$1.sqlite-wal" "$work/$1.sqlite-shm"
  sqlite3 "$work/$1.sqlite" < "$top/schema/sqlite.sql"
  sync
}

. "$here/measure.sh"

bench_db() { fresh_database BENCH; }
small_db() { fresh_database SMALL; }
import_db() { fresh_database IMPORT; }
inserts_db() { fresh_database INSERTS; }
csv_db() { fresh_database CSVIMPORT; }
csv_sqlite_db() { rm -f "$work/CSVSQLITE.sqlite"; }

garvina="env GARVINA_INI=/dev/null $build/bin/garvina-aktar --server sqlite:$work --kind iscilik"

measure "$work/import.time" bench_db $garvina --database BENCH "$book"
measure "$work/small.time" small_db $garvina --database SMALL "$small"
measure "$work/sqlite-import.time" import_db sqlite3 "$work/IMPORT.sqlite" "PRAGMA journal_mode=WAL" \
  ".import --csv $work/frt-$rows.csv FRT"
measure "$work/read.time" true "$build/bench/bench_read" "$book"
measure "$work/xlrd.time" true /usr/bin/python3 "$here/read_xlrd.py" "$book"
measure "$work/inserts.time" inserts_db "$build/bench/bench_inserts" "$work/INSERTS.sqlite" "$rows"
# the Turkish export is typed by Turkish regional settings
measure "$work/import-csv.time" csv_db env LC_ALL=tr_TR.UTF-8 $garvina --database CSVIMPORT \
  "$work/labour-$rows.csv"
measure "$work/sqlite-csv.time" csv_sqlite_db sqlite3 "$work/CSVSQLITE.sqlite" ".mode csv" \
  ".separator ;" ".import $work/labour-$rows.csv LABOUR"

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

from_csv=$(sqlite3 "$work/CSVIMPORT.sqlite" 'SELECT COUNT(*) FROM FRT')
by_sqlite_csv=$(sqlite3 "$work/CSVSQLITE.sqlite" 'SELECT COUNT(*) FROM LABOUR')
csv_mib=$(awk -v b="$(stat -c %s "$work/labour-$rows.csv")" 'BEGIN { printf "%.1f", b / 1048576 }')
echo
printf '%-52s %8s %10s\n' "the same sheet as a Turkish CSV export ($csv_mib MiB)" "seconds" "peak MiB"
row "garvina import, command line ($from_csv rows)" "$work/import-csv.time"
row "sqlite3 .import of the same file ($by_sqlite_csv rows)" "$work/sqlite-csv.time"
read -r csv_s csv_kb < "$work/import-csv.time"
read -r sqlite_csv_s sqlite_csv_kb < "$work/sqlite-csv.time"
awk -v c="$csv_s" -v s="$sqlite_csv_s" 'BEGIN {
  if (s > 0) printf "garvina import of the CSV / sqlite3 .import of it: %.2f\n", c / s }'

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
for format in xls xlsx xlsb ods; do
  measure "$work/read-$format.time" true "$build/bench/bench_read" "$work/labour-$rows.$format"
  row "garvina, .$format" "$work/read-$format.time"
done
measure "$work/openpyxl.time" true /usr/bin/python3 "$here/peer_openpyxl.py" "$work/labour-$rows.xlsx"
row "openpyxl read-only, .xlsx" "$work/openpyxl.time"
sheetjs="env NODE_PATH=$top/tests/fixtures/node_modules node $here/peer_sheetjs.js"
for format in xlsx xlsb ods; do
  measure "$work/sheetjs-$format.time" true $sheetjs "$work/labour-$rows.$format"
  row "SheetJS, .$format" "$work/sheetjs-$format.time"
done
read -r xlsb_s xlsb_kb < "$work/read-xlsb.time"
read -r xlsx_s xlsx_kb < "$work/read-xlsx.time"
read -r sheetjs_s sheetjs_kb < "$work/sheetjs-xlsb.time"
awk -v b="$xlsb_s" -v x="$xlsx_s" -v j="$sheetjs_s" 'BEGIN {
  if (b > 0) printf "garvina .xlsx / .xlsb: %.2f; SheetJS / garvina, .xlsb: %.1f\n", x / b, j / b }'
if command -v orcus-xlsx > /dev/null; then
  # orcus exits with 1 when it is asked for no output
  measure "$work/orcus-xlsx.time" true orcus-xlsx -f none "$work/labour-$rows.xlsx"
  row "orcus-xlsx, .xlsx" "$work/orcus-xlsx.time"
  measure "$work/orcus-ods.time" true orcus-ods -f none "$work/labour-$rows.ods"
  row "orcus-ods, .ods" "$work/orcus-ods.time"
fi

# The most rows a sheet of .xlsx and .ods holds, streamed as the spreadsheet programs lay them
# out: every data row is imported. Best of 3 each (MILLION_REPEAT): a single run wanders by
# a tenth on a busy machine, and each takes a while. The import and the reading take turns,
# so that their ratio holds where the machine's speed drifts.
million=1048576
for format in xlsx ods; do
  if [ ! -f "$work/labour-$million.$format" ]; then
    echo "writing the $million-row $format workbook ..."
    /usr/bin/python3 "$here/million_rows.py" "$format" "$work/labour-$million.$format"
  fi
done
# The floor of writing them: the rows the import keeps, as CSV for sqlite3's own .import.
million_csv=$work/frt-$((million - 1)).csv
[ -f "$million_csv" ] || /usr/bin/python3 "$here/labour_csv.py" --frt $((million - 1)) > "$million_csv"
echo
printf '%-52s %8s %10s\n' "$million rows (header and data) into SQLite" "seconds" "peak MiB"
saved_repeat=$repeat
million_repeat=${MILLION_REPEAT:-3}
repeat=$million_repeat
for format in xlsx ods; do
  start_measure "$work/million-$format.time"
  start_measure "$work/million-read-$format.time"
  i=0
  while [ "$i" -lt "$repeat" ]; do
    # what the import before wrote goes to the disk first, not while the reading is timed
    once wall_seconds "$work/million-read-$format.time" sync "$build/bench/bench_read" \
      "$work/labour-$million.$format"
    once wall_seconds "$work/million-$format.time" bench_db $garvina --database BENCH \
      "$work/labour-$million.$format"
    i=$((i + 1))
  done
  finish_measure "$work/million-$format.time"
  finish_measure "$work/million-read-$format.time"
  kept=$(sqlite3 "$work/BENCH.sqlite" 'SELECT COUNT(*) FROM FRT')
  row "garvina import, .$format ($kept rows kept)" "$work/million-$format.time"
  # the round after: the same workbook again, every row refused and named
  sync
  measure "$work/million-again-$format.time" true $garvina --database BENCH \
    "$work/labour-$million.$format"
  row "the same again, every row refused" "$work/million-again-$format.time"
  row "garvina reading every cell, .$format" "$work/million-read-$format.time"
done
measure "$work/million-sqlite.time" import_db sqlite3 "$work/IMPORT.sqlite" "PRAGMA journal_mode=WAL" \
  ".import --csv $million_csv FRT"
row "sqlite3 .import of the same rows from CSV" "$work/million-sqlite.time"
# SQLite's own cost of the rows, their values in memory: no import can write them faster
for per in 1 32; do
  measure_reported "$work/million-writes-$per.time" import_db "$build/bench/bench_writes" \
    "$work/IMPORT.sqlite" "$million_csv" "$per"
done
row "SQLite writing them only, one INSERT a row" "$work/million-writes-1.time"
row "SQLite writing them only, 32 rows an INSERT" "$work/million-writes-32.time"
repeat=$saved_repeat

"$here/postgres.sh" "$build" "$book" "$rows"

echo
printf '%-52s %7s %7s %6s\n' "beside the floor, best of $repeat, million rows $million_repeat (s)" \
  "ours" "floor" "ratio"
ratio_row "$rows labour rows into SQLite / sqlite3 .import" "$work/import.time" "$work/sqlite-import.time"
ratio_row "$rows labour rows into PostgreSQL / psql \\copy" "$work/pg-direct.time" "$work/pg-copy.time"
for format in xlsx ods; do
  ratio_row "$million-row .$format into SQLite / reading it only" "$work/million-$format.time" "$work/million-read-$format.time"
  ratio_row "$million-row .$format into SQLite / sqlite3 .import" "$work/million-$format.time" "$work/million-sqlite.time"
  ratio_row "$million-row .$format into SQLite / SQLite writing only" "$work/million-$format.time" "$work/million-writes-32.time"
done
# where SQLite's own writing is already near reading the file, no import of it is near 1.1x
for format in xlsx ods; do
  ratio_row "SQLite writing only / reading the .$format only" "$work/million-writes-32.time" "$work/million-read-$format.time"
done
echo
printf '%-52s %7s %7s %6s\n' "reading every cell, best of $repeat (seconds)" "ours" "peer" "faster"
for format in xlsx ods; do
  if [ -f "$work/orcus-$format.time" ]; then
    faster_row "$rows-row .$format, beside liborcus" "$work/read-$format.time" "$work/orcus-$format.time"
  fi
  faster_row "$rows-row .$format, beside SheetJS" "$work/read-$format.time" "$work/sheetjs-$format.time"
done
faster_row "$rows-row .xlsx, beside openpyxl" "$work/read-xlsx.time" "$work/openpyxl.time"
