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
# SheetJS writes no 1904 dates into .xlsb, and stores its parts; the text exports, with what
# their typing turns on
seed book.xlsb "{\"sheets\": [{\"rows\": [$cells, $formulas]}, {\"name\": \"B\", \"rows\": [[1]]}]}"
texts='["a;b", "say \"hi\"", "iki\nsatır", "00042", "1.250,75", "%12", "1,5E+3", "13.05", "=A1", "#N/A"]'
for export in csv-utf8 noktali-virgul unicode-metin virgul-utf8; do
  seed "$export.csv" "{\"export\": \"$export\", \"sheets\": [{\"rows\": [$cells, $texts]}]}"
done

# Small files that once cost gigabytes or minutes: a long text repeated, spaces multiplied, data
# styles whose conditions branch, one huge shared string, a line of separators alone; and an
# .xlsb of many empty shared strings.
/usr/bin/python3 - "$work/seeds" <<'PY'
import sys, zipfile
out = sys.argv[1]
ns = " ".join('xmlns:%s="urn:oasis:names:tc:opendocument:xmlns:%s:1.0"' % p for p in
              [("office", "office"), ("table", "table"), ("text", "text"), ("style", "style"),
               ("number", "datastyle")])
def ods(name, styles, rows):
    with zipfile.ZipFile("%s/%s" % (out, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("mimetype", "application/vnd.oasis.opendocument.spreadsheet")
        z.writestr("content.xml", '<office:document-content %s><office:automatic-styles>%s'
                   '</office:automatic-styles><office:body><office:spreadsheet><table:table '
                   'table:name="S">%s</table:table></office:spreadsheet></office:body>'
                   '</office:document-content>' % (ns, styles, rows))
cell = '<table:table-row table:number-rows-repeated="%d"><table:table-cell %s>%s</table:table-cell></table:table-row>'
ods("hostile-repeat.ods", "", cell % (1000, 'table:number-columns-repeated="200" office:value-type="string"',
                                      "<text:p>" + "a" * 100000 + "</text:p>"))
ods("hostile-spaces.ods", "", cell % (1, 'office:value-type="string"',
                                      "<text:p>" + '<text:s text:c="65536"/>' * 20000 + "</text:p>"))
maps = "".join('<number:number-style style:name="N%d">%s</number:number-style>' % (level, "".join(
    '<style:map style:condition="value()&gt;%d" style:apply-style-name="N%d"/>' % (i, level + 1)
    for i in range(8))) for level in range(16))
ods("hostile-maps.ods", maps + '<style:style style:name="c" style:family="table-cell" '
    'style:data-style-name="N0"/>', cell % (1, 'table:style-name="c" office:value-type="float" '
                                            'office:value="1"', ""))
main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
with zipfile.ZipFile(out + "/hostile-string.xlsx", "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("_rels/.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/'
               'relationships"><Relationship Id="r" Type="%s/officeDocument" Target="xl/workbook.xml"/>'
               '</Relationships>' % rel)
    z.writestr("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="S" '
               'sheetId="1" r:id="r1"/></sheets></workbook>' % (main, rel))
    z.writestr("xl/_rels/workbook.xml.rels", '<Relationships xmlns="http://schemas.openxmlformats.org/'
               'package/2006/relationships"><Relationship Id="r1" Type="%s/worksheet" Target="s.xml"/>'
               '<Relationship Id="r2" Type="%s/sharedStrings" Target="t.xml"/></Relationships>' % (rel, rel))
    z.writestr("xl/s.xml", '<worksheet xmlns="%s"><sheetData><row><c t="s"><v>0</v></c></row>'
               '</sheetData></worksheet>' % main)
    z.writestr("xl/t.xml", '<sst xmlns="%s"><si><t>%s</t></si></sst>' % (main, "a" * (60 << 20)))
with open(out + "/hostile-separators.csv", "w") as f:
    f.write("x" + ";" * 100000 + "\n")
# BrtBeginSst, 100,000 empty BrtSSTItem records, BrtEndSst
strings = b"\x9f\x01\x08" + b"\0" * 8 + (b"\x13\x05" + b"\0" * 5) * 100000 + b"\xa0\x01\x00"
with zipfile.ZipFile(out + "/book.xlsb") as book, \
        zipfile.ZipFile(out + "/hostile-strings.xlsb", "w", zipfile.ZIP_DEFLATED) as z:
    for item in book.infolist():
        z.writestr(item.filename, strings if item.filename == "xl/sharedStrings.bin"
                   else book.read(item.filename))
PY

corpus_dir=${GARVINA_CORPUS:-$root/../shared/corpus}
if [ -d "$corpus_dir" ]; then
  cp "$corpus_dir"/xls/*.xls "$work/seeds/"
  find "$corpus_dir/xlsx" "$corpus_dir/ods" -type f -size -128k -exec cp {} "$work/seeds/" \;
fi

export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The limits hold the reader to what a workbook can deliver: a file of at most 128 kB that needs
# more than 1.5 GB, or one allocation of more than 1 GB, or 10 s, is a finding.
exec "$build/bin/fuzz_workbook" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1536 \
  -malloc_limit_mb=1024 \
  -max_len=131072 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$work/seeds"
