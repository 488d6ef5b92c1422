#!/bin/sh
# Makes what `make run` opens:  scripts/make-demo.sh BINDIR DEMODIR
#   DEMODIR/GARVINA_DEMO.sqlite  the product tables, the stock counter at 1000 and a few stock
#                                items (one code under two brands, for the price update). Made
#                                only when missing, so data imported into it survives the next
#                                `make run`; to start afresh remove DEMODIR/GARVINA_DEMO.sqlite*.
#   DEMODIR/garvina.ini          [SERVER] ServerAdi=sqlite:<DEMODIR as an absolute path>
#   DEMODIR/NAME.xls             a workbook for every demo/NAME.json, remade when older than it
# BINDIR, where the programs were built, is not needed for any of it.
set -eu

[ $# -eq 2 ] || { echo "usage: $0 BINDIR DEMODIR" >&2; exit 64; }
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$2"
demo=$(cd "$2" && pwd)
database="$demo/GARVINA_DEMO.sqlite"

make_database() {
  new="$demo/.GARVINA_DEMO.sqlite.new"
  rm -f "$new"
  {
    cat "$root/schema/sqlite.sql"
    cat <<'EOF'
INSERT INTO NEWSTOK(YENINO) VALUES(1000);
INSERT INTO STOK(STOK_NO, STOK_KOD_NO, STOK_ADI_TR, MARKAKOD, MODEL_NO, ACILIS_TRH, BIRIMI,
                 KDV, ORJ, YENI_KOD_SON, SAT_FYT_TL, SAT_FYT_USD, SAT_FYT_DOVIZ, FYT_KUR)
VALUES
  (997, '04465-0K240', 'ÖN FREN BALATASI', 'ANKA', 'AK-200', '2024-01-15 09:30:00.000', 'TK',
   18, 'E', '04465-0K240', 1450.0, 48.5, 44.0, 'EUR'),
  (998, '04465-0K240', 'ÖN FREN BALATASI', 'TURNA', 'TR-45', '2024-01-15 09:30:00.000', 'TK',
   18, 'H', '04465-0K240', 1390.0, 46.0, 42.0, 'EUR'),
  (999, '90915-YZZE1', 'YAĞ FİLTRESİ', 'ANKA', 'AK-200', '2024-02-01 14:00:00.000', 'AD',
   18, 'E', '90915-YZZE1', 320.0, 10.7, 9.8, 'EUR');
PRAGMA journal_mode=WAL;
EOF
  } | sqlite3 -bail "$new" >/dev/null
  mv "$new" "$database"
  echo "Demo veritabanı hazırlandı: $database"
}

write_settings() {
  printf '[SERVER]\nServerAdi=sqlite:%s\n' "$demo" >"$demo/garvina.ini"
}

# The generator and the descriptions may not be in every checkout yet.
make_workbooks() {
  cd "$root"
  generator=tests/fixtures/xlsgen.py
  if [ ! -f "$generator" ]; then
    echo "Demo çalışma kitapları atlandı: $generator yok"
    return 0
  fi
  for description in demo/*.json; do
    [ -f "$description" ] || { echo "Demo çalışma kitapları atlandı: demo/*.json yok"; return 0; }
    name=$(basename "$description" .json)
    workbook="$demo/$name.xls"
    if [ ! -f "$workbook" ] || [ "$description" -nt "$workbook" ] || [ "$generator" -nt "$workbook" ]; then
      /usr/bin/python3 "$generator" "$description" "$workbook"
    fi
  done
}

[ -f "$database" ] || make_database
write_settings
make_workbooks
