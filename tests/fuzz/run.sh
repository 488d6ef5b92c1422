#!/bin/sh
# Runs the workbook fuzzer for a bounded time on one core, seeded with generated fixtures of
# every format and, where present, the real-world workbooks at ../shared/corpus (or
# $GARVINA_CORPUS) that fit the fuzzer's input size.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS]     (default: $FUZZ_SECONDS, else 300)
# Inputs that crash go to BUILD_DIR/fuzz/artifacts; the grown corpus stays in BUILD_DIR/fuzz/corpus.
set -eu
build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-${FUZZ_SECONDS:-300}}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$build/fuzz
mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"

# One fixture of each writer and kind of record: seed NAME.EXT DESCRIPTION
seed() {
  printf '%s' "$2" > "$work/seeds/$1.json"
  /usr/bin/python3 "$root/tests/fixtures/bookgen.py" "$work/seeds/$1.json" "$work/seeds/$1"
  rm "$work/seeds/$1.json"
}
# The same parts stored, not deflated, so that mutations reach the XML itself: zipseed NAME FROM
zipseed() {
  /usr/bin/python3 - "$work/seeds/$2" "$work/seeds/$1" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as source, zipfile.ZipFile(sys.argv[2], "w", zipfile.ZIP_STORED) as out:
    for item in source.infolist():
        out.writestr(item.filename, source.read(item.filename))
PY
}
cells='["Ağaç", 12.5, 7, 0.1, true, {"t":"e","v":42}, {"t":"blank"}, {"t":"d","v":"2024-05-13"},
        {"t":"dt","v":"2024-05-13T10:30:00","fmt":"yyyy-mm-dd hh:mm"}, {"t":"n","v":1,"fmt":"0 \"d\""}]'
formulas='[{"t":"fn","v":1.5}, {"t":"fs","v":"Şirket"}, {"t":"fb","v":true}, {"t":"fe","v":7}, {"t":"fs","v":""}]'
seed xlwt.xls "{\"sheets\": [{\"rows\": [$cells]}, {\"name\": \"B\", \"rows\": [[1]]}]}"
seed biff8.xls "{\"dates1904\": true, \"sheets\": [{\"rows\": [$cells, $formulas]}]}"
seed biff5.xls "{\"biff\": 5, \"codepage\": 1254, \"sheets\": [{\"rows\": [$cells, $formulas]}]}"
seed filepass.xls '{"encrypted": true, "sheets": [{"rows": [["x"]]}]}'
for format in xlsx ods; do
  seed "book.$format" "{\"dates1904\": true, \"sheets\": [{\"rows\": [$cells, $formulas]}, {\"name\": \"B\", \"rows\": [[1]]}]}"
  zipseed "stored.$format" "book.$format"
done

corpus_dir=${GARVINA_CORPUS:-$root/../shared/corpus}
if [ -d "$corpus_dir" ]; then
  cp "$corpus_dir"/xls/*.xls "$work/seeds/"
  find "$corpus_dir/xlsx" "$corpus_dir/ods" -type f -size -128k -exec cp {} "$work/seeds/" \;
fi

export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec "$build/bin/fuzz_workbook" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=131072 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$work/seeds"
