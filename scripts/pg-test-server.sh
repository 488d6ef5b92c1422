#!/bin/sh
# A private PostgreSQL server for the tests, on 127.0.0.1 and a free port.
#   scripts/pg-test-server.sh start DIR   initialises and starts it; writes DIR/connection.env
#   scripts/pg-test-server.sh stop DIR    stops it and removes its data; quiet when not running
#   scripts/pg-test-server.sh halt DIR    stops it at once, as a crash would, keeping its data
#   scripts/pg-test-server.sh resume DIR  starts a halted server again on its data and port
# DIR/connection.env holds GARVINA_PG_SERVER, GARVINA_PG_USER and GARVINA_PG_PASSWORD.
# PostgreSQL refuses to run as root: as root the server runs as the user postgres.
set -eu

usage() { echo "usage: $0 start|stop|halt|resume DIR" >&2; exit 64; }
[ $# -eq 2 ] || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)

user=garvina
password='garvina-test-9Kq2'

pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)

if [ "$(id -u)" -eq 0 ]; then
  as_server() { runuser -u postgres -- "$@"; }
  owner=postgres
else
  as_server() { "$@"; }
  owner=$(id -un)
fi

# The data folder: DIR/data when the server's user can reach DIR, else a private temporary
# folder (a checkout under /root is closed to postgres). DIR/datadir names the one in use.
data_folder() {
  if as_server test -w "$dir"; then
    echo "$dir/data"
  else
    mktemp -d "${TMPDIR:-/tmp}/garvina-pg.XXXXXX"
  fi
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

stop() {
  rm -f "$dir/connection.env"
  [ -f "$dir/datadir" ] || return 0
  data=$(cat "$dir/datadir")
  if [ -f "$data/postmaster.pid" ]; then
    as_server "$pg_bin/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null || true
  fi
  rm -rf "$data"
  rm -f "$dir/datadir"
}

start() {
  if [ -z "$pg_bin" ]; then
    echo "PostgreSQL bulunamadı: önce scripts/setup.sh test çalıştırılmalı" >&2
    exit 1
  fi
  stop
  [ "$owner" = postgres ] && chown postgres "$dir"
  data=$(data_folder)
  echo "$data" >"$dir/datadir"
  mkdir -p "$data"
  chown "$owner" "$data"
  chmod 700 "$data"

  pwfile="$data.pw"
  umask 077
  printf '%s\n' "$password" >"$pwfile"
  chown "$owner" "$pwfile"
  as_server "$pg_bin/initdb" -D "$data" -U "$user" --pwfile="$pwfile" -A scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; rm -f "$pwfile"; exit 1; }
  rm -f "$pwfile"

  port=$(free_port)
  {
    echo "listen_addresses = '127.0.0.1'"
    echo "port = $port"
    echo "unix_socket_directories = ''"
    echo "fsync = off"
    echo "synchronous_commit = off"
    echo "full_page_writes = off"
    echo "max_connections = 50"
  } >>"$data/postgresql.conf"

  as_server "$pg_bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null ||
    { cat "$data/server.log" >&2; exit 1; }

  {
    echo "GARVINA_PG_SERVER=postgresql://127.0.0.1:$port"
    echo "GARVINA_PG_USER=$user"
    echo "GARVINA_PG_PASSWORD=$password"
  } >"$dir/connection.env"
  echo "PostgreSQL: 127.0.0.1:$port"
}

halt() {
  data=$(cat "$dir/datadir")
  as_server "$pg_bin/pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null
}

resume() {
  data=$(cat "$dir/datadir")
  as_server "$pg_bin/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 start >/dev/null ||
    { cat "$data/server.log" >&2; exit 1; }
}

case $action in
  start) start ;;
  stop) stop ;;
  halt) halt ;;
  resume) resume ;;
  *) usage ;;
esac
