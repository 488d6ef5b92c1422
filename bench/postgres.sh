#!/bin/sh
# The labour workbook into PostgreSQL through the command line, on a server of its own with
# fsync and synchronous commits on: directly, and through a link delaying each way by
# BENCH_DELAY_US (1 ms); beside psql running the same INSERTs one at a time, as autocommit
# statements, over the same two ways. Over the delayed link psql runs BENCH_PSQL_ROWS of them
# and its time is scaled to all rows. Then as many stock items, whose counter is read once a
# batch, the same two ways.
#   bench/postgres.sh BUILD WORKBOOK ROWS
set -eu
build=$1
book=$2
rows=$3
delay=${BENCH_DELAY_US:-1000}
psql_rows=${BENCH_PSQL_ROWS:-2000}
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/.." && pwd)
work=$(cd "$build/bench/work" && pwd)
server=$work/postgres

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

# import PORT DATABASE [KIND WORKBOOK TABLE]
import() {
  fresh_database "$2"
  psql -p "$port" -d "$2" -qc "INSERT INTO NEWSTOK(YENINO) VALUES(1)"
  seconds env GARVINA_INI=/dev/null "$build/bin/garvina-aktar" --server "postgresql://127.0.0.1:$1" \
    --user "$GARVINA_PG_USER" --database "$2" --kind "${3:-iscilik}" "${4:-$book}"
  kept=$(psql -p "$port" -d "$2" -qAtc "SELECT COUNT(*) FROM ${5:-FRT}")
  [ "$kept" -eq "$rows" ] || echo "  (only $kept of $rows rows arrived)" >&2
}

stock=$work/stock-$rows.xls
if [ ! -f "$stock" ]; then
  echo "writing $rows-row stock workbook ..."
  /usr/bin/python3 "$here/stock_workbook.py" "$rows" > "$work/stock.json"
  /usr/bin/python3 "$top/tests/fixtures/xlsgen.py" "$work/stock.json" "$stock"
fi

/usr/bin/python3 "$here/labour_inserts.py" 1 "$rows" > "$work/inserts.sql"
/usr/bin/python3 "$here/labour_inserts.py" 1 "$psql_rows" > "$work/inserts-part.sql"
psql_run() {
  fresh_database "$2"
  seconds psql -p "$1" -d "$2" -q -v ON_ERROR_STOP=1 -f "$3"
}

direct=$(import "$port" bench_direct)
psql_direct=$(psql_run "$port" bench_psql "$work/inserts.sql")
remote=$(import "$slow_port" bench_remote)
psql_part=$(psql_run "$slow_port" bench_psql_remote "$work/inserts-part.sql")
stock_direct=$(import "$port" bench_stock stok "$stock" STOK)
stock_remote=$(import "$slow_port" bench_stock_remote stok "$stock" STOK)
psql_remote=$(awk -v s="$psql_part" -v a="$rows" -v p="$psql_rows" 'BEGIN { printf "%.1f", s * a / p }')

printf '\n%-60s %8s\n' "$rows labour rows into PostgreSQL (fsync on)" "seconds"
printf '%-60s %8s\n' "garvina, directly" "$direct"
printf '%-60s %8s\n' "psql, one INSERT at a time, directly" "$psql_direct"
printf '%-60s %8s\n' "garvina, through a link of $((delay / 1000)) ms each way" "$remote"
printf '%-60s %8s\n' "psql, one at a time, same link ($psql_rows rows: $psql_part s, scaled)" "$psql_remote"
printf '%-60s %8s\n' "garvina, $rows stock items, directly" "$stock_direct"
printf '%-60s %8s\n' "garvina, $rows stock items, through the same link" "$stock_remote"
awk -v g="$direct" -v p="$psql_direct" -v r="$remote" -v q="$psql_remote" 'BEGIN {
  if (g > 0) printf "psql / garvina, directly: %.1f\n", p / g;
  if (r > 0) printf "psql / garvina, through the link: %.1f\n", q / r }'
