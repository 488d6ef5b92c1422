#!/bin/sh
# The labour workbook into PostgreSQL through the command line, on a server of its own with
# fsync and synchronous commits on: directly, beside psql's \copy of the same rows (the floor)
# and psql running the same INSERTs one at a time as autocommit statements; then through a
# link delaying each way by BENCH_DELAY_US (1 ms), beside psql one at a time over it
# (BENCH_PSQL_ROWS of them, its time scaled to all rows). Then the same import where 1%, 10%
# and 50% of the rows are refused (their codes are in the table already), and as many stock
# items, whose counter is read once a batch, the same two ways. Each figure of garvina and of
# \copy is the best of BENCH_REPEAT runs (5).
#   bench/postgres.sh BUILD WORKBOOK ROWS
set -eu
build=$1
book=$2
rows=$3
delay=${BENCH_DELAY_US:-1000}
psql_rows=${BENCH_PSQL_ROWS:-2000}
repeat=${BENCH_REPEAT:-5}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$(cd "$build/bench/work" && pwd)
server=$work/postgres
. "$here/measure.sh"

sh "$top/scripts/pg-test-server.sh" start "$server" > /dev/null
proxy_pid=
cleanup() {
  [ -n "$proxy_pid" ] && kill "$proxy_pid" 2> /dev/null || true
  sh "$top/scripts/pg-test-server.sh" stop "$server"
}
trap cleanup EXIT
. "$server/connection.env"
port=${GARVINA_PG_SERVER##*:}
export PGHOST=127.0.0.1 PGUSER=$GARVINA_PG_USER PGPASSWORD=$GARVINA_PG_PASSWORD
export GARVINA_PASSWORD=$GARVINA_PG_PASSWORD
# The test server trades durability for speed; these figures are for a durable one.
{
  echo "fsync = on"
  echo "synchronous_commit = on"
  echo "full_page_writes = on"
} >> "$(cat "$server/datadir")/postgresql.conf"
psql -p "$port" -d postgres -qAtc "SELECT pg_reload_conf()" > /dev/null

fresh_database() {
  psql -p "$port" -d postgres -qc "DROP DATABASE IF EXISTS $1" 2> /dev/null
  psql -p "$port" -d postgres -qc "CREATE DATABASE $1"
  psql -p "$port" -d postgres -qc "ALTER DATABASE $1 SET synchronous_commit TO on"
  psql -p "$port" -d "$1" -q -f "$top/schema/postgresql.sql"
  psql -p "$port" -d "$1" -qc "INSERT INTO NEWSTOK(YENINO) VALUES(1)"
}

# The delayed link: a proxy fed by a pipe that stays open while it is to run.
mkfifo "$work/proxy.in"
"$build/bench/bench_proxy" "$port" "$delay" < "$work/proxy.in" > "$work/proxy.port" &
proxy_pid=$!
exec 9> "$work/proxy.in"
rm -f "$work/proxy.in"
while [ ! -s "$work/proxy.port" ]; do sleep 0.05; done
slow_port=$(cat "$work/proxy.port")

seconds() { /usr/bin/time -q -f '%e' -o "$work/pg.time" "$@" > /dev/null; cat "$work/pg.time"; }

# The import as a command, to be followed by the server and the rest of its options.
garvina="env GARVINA_INI=/dev/null $build/bin/garvina-aktar --user $GARVINA_PG_USER --server"
server_of() { echo "postgresql://127.0.0.1:$1"; }
# Warns where the table does not hold the rows it should: DATABASE TABLE ROWS
check_kept() {
  kept=$(psql -p "$port" -d "$1" -qAtc "SELECT COUNT(*) FROM $2")
  [ "$kept" -eq "$3" ] || echo "  ($1: $kept of $3 rows arrived)" >&2
}

stock=$work/stock-$rows.xls
if [ ! -f "$stock" ]; then
  echo "writing $rows-row stock workbook ..."
  /usr/bin/python3 "$here/stock_workbook.py" "$rows" > "$work/stock.json"
  /usr/bin/python3 "$top/tests/fixtures/xlsgen.py" "$work/stock.json" "$stock"
fi
[ -f "$work/frt-$rows.csv" ] || /usr/bin/python3 "$here/labour_csv.py" --frt "$rows" > "$work/frt-$rows.csv"

/usr/bin/python3 "$here/labour_inserts.py" 1 "$rows" > "$work/inserts.sql"
/usr/bin/python3 "$here/labour_inserts.py" 1 "$psql_rows" > "$work/inserts-part.sql"
psql_run() {
  fresh_database "$2"
  seconds psql -p "$1" -d "$2" -q -v ON_ERROR_STOP=1 -f "$3"
}

direct_db() { fresh_database bench_direct; }
copy_db() { fresh_database bench_copy; }
remote_db() { fresh_database bench_remote; }

measure "$work/pg-direct.time" direct_db $garvina "$(server_of "$port")" --database bench_direct \
  --kind iscilik "$book"
check_kept bench_direct FRT "$rows"
measure "$work/pg-copy.time" copy_db psql -p "$port" -d bench_copy -qc \
  "\\copy FRT FROM '$work/frt-$rows.csv' WITH (FORMAT csv)"
check_kept bench_copy FRT "$rows"
measure "$work/pg-remote.time" remote_db $garvina "$(server_of "$slow_port")" --database bench_remote \
  --kind iscilik "$book"
check_kept bench_remote FRT "$rows"
psql_direct=$(psql_run "$port" bench_psql "$work/inserts.sql")
psql_part=$(psql_run "$slow_port" bench_psql_remote "$work/inserts-part.sql")
psql_remote=$(awk -v s="$psql_part" -v a="$rows" -v p="$psql_rows" 'BEGIN { printf "%.1f", s * a / p }')

# Every EVERY-th row refused: its code is in the table before the import.
refused_every=
refused_db() {
  fresh_database bench_refused
  psql -p "$port" -d bench_refused -qc "INSERT INTO FRT(FRT_KODU, MODEL_KODU)
    SELECT 'F' || lpad(i::text, 7, '0'), 'M' || lpad((i % 40)::text, 3, '0')
    FROM generate_series($refused_every, $rows, $refused_every) AS i"
}
for every in 100 10 2; do
  refused_every=$every
  measure "$work/pg-refused-$every.time" refused_db $garvina "$(server_of "$port")" \
    --database bench_refused --kind iscilik "$book"
  check_kept bench_refused FRT "$rows"
done

stock_direct=$(fresh_database bench_stock && seconds $garvina "$(server_of "$port")" \
  --database bench_stock --kind stok "$stock")
check_kept bench_stock STOK "$rows"
stock_remote=$(fresh_database bench_stock_remote && seconds $garvina "$(server_of "$slow_port")" \
  --database bench_stock_remote --kind stok "$stock")
check_kept bench_stock_remote STOK "$rows"

printf '\n%-60s %8s\n' "$rows labour rows into PostgreSQL (fsync on)" "seconds"
printf '%-60s %8s\n' "garvina, directly" "$(seconds_of "$work/pg-direct.time")"
printf '%-60s %8s\n' "psql \\copy of the same rows from CSV" "$(seconds_of "$work/pg-copy.time")"
printf '%-60s %8s\n' "psql, one INSERT at a time, directly" "$psql_direct"
printf '%-60s %8s\n' "garvina, through a link of $((delay / 1000)) ms each way" "$(seconds_of "$work/pg-remote.time")"
printf '%-60s %8s\n' "psql, one at a time, same link ($psql_rows rows: $psql_part s, scaled)" "$psql_remote"
for every in 100 10 2; do
  printf '%-60s %8s\n' "garvina, directly, $((100 / every))% of the rows refused" \
    "$(seconds_of "$work/pg-refused-$every.time")"
done
printf '%-60s %8s\n' "garvina, $rows stock items, directly" "$stock_direct"
printf '%-60s %8s\n' "garvina, $rows stock items, through the same link" "$stock_remote"
awk -v g="$(seconds_of "$work/pg-direct.time")" -v p="$psql_direct" \
  -v r="$(seconds_of "$work/pg-remote.time")" -v q="$psql_remote" 'BEGIN {
  if (g > 0) printf "psql one at a time / garvina, directly: %.1f\n", p / g;
  if (r > 0) printf "psql one at a time / garvina, through the link: %.1f\n", q / r }'
for every in 100 10 2; do
  awk -v f="$(seconds_of "$work/pg-refused-$every.time")" -v g="$(seconds_of "$work/pg-direct.time")" \
    -v p="$((100 / every))" 'BEGIN { if (g > 0) printf "%d%% refused / none refused: %.2f\n", p, f / g }'
done
