"""Writes a labour workbook of the most rows a sheet of .xlsx and .ods holds (1,048,576: the
header and 1,048,575 data rows) as FORMAT (xlsx or ods) to OUTPUT, streaming its XML as the
spreadsheet programs lay it out (shared strings in .xlsx, text paragraphs in .ods), so that
neither memory nor a spreadsheet program limits its size.

    /usr/bin/python3 bench/million_rows.py xlsx|ods OUTPUT [ROWS]
"""
import sys
import zipfile
from xml.sax.saxutils import escape

from labour_workbook import labour_row

HEADER = ["İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"]
MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE = "http://schemas.openxmlformats.org/package/2006/relationships"


def rows(count):
    yield HEADER
    for i in range(1, count):
        yield labour_row(i)


def write_xlsx(path, count):
    strings = {}

    def index(text):
        return strings.setdefault(text, len(strings))

    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", "<Types/>")
        z.writestr("_rels/.rels", f'<Relationships xmlns="{PACKAGE}"><Relationship Id="r1" '
                   f'Type="{REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>')
        z.writestr("xl/workbook.xml", f'<workbook xmlns="{MAIN}" xmlns:r="{REL}"><sheets>'
                   '<sheet name="Sayfa1" sheetId="1" r:id="r1"/></sheets></workbook>')
        z.writestr("xl/_rels/workbook.xml.rels", f'<Relationships xmlns="{PACKAGE}">'
                   f'<Relationship Id="r1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
                   f'<Relationship Id="r2" Type="{REL}/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>')
        with z.open("xl/worksheets/sheet1.xml", "w", force_zip64=True) as f:
            f.write(f'<worksheet xmlns="{MAIN}"><sheetData>'.encode())
            for number, values in enumerate(rows(count), start=1):
                cells = "".join(f'<c t="s"><v>{index(v)}</v></c>' if isinstance(v, str)
                                else f"<c><v>{v}</v></c>" for v in values)
                f.write(f'<row r="{number}">{cells}</row>'.encode())
            f.write(b"</sheetData></worksheet>")
        with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
            f.write(f'<sst xmlns="{MAIN}" uniqueCount="{len(strings)}">'.encode())
            for text in strings:
                f.write(f"<si><t>{escape(text)}</t></si>".encode())
            f.write(b"</sst>")


def write_ods(path, count):
    ns = " ".join(f'xmlns:{p}="urn:oasis:names:tc:opendocument:xmlns:{p}:1.0"'
                  for p in ("office", "table", "text"))
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "application/vnd.oasis.opendocument.spreadsheet")
        with z.open("content.xml", "w", force_zip64=True) as f:
            f.write(f'<office:document-content {ns} office:version="1.3"><office:body>'
                    '<office:spreadsheet><table:table table:name="Sayfa1">'.encode())
            for values in rows(count):
                cells = "".join(
                    f'<table:table-cell office:value-type="string"><text:p>{escape(v)}</text:p>'
                    "</table:table-cell>" if isinstance(v, str) else
                    f'<table:table-cell office:value-type="float" office:value="{v}"/>'
                    for v in values)
                f.write(f"<table:table-row>{cells}</table:table-row>".encode())
            f.write(b"</table:table></office:spreadsheet></office:body></office:document-content>")


def main(argv):
    if len(argv) not in (3, 4) or argv[1] not in ("xlsx", "ods"):
        sys.stderr.write(__doc__)
        return 64
    count = int(argv[3]) if len(argv) == 4 else 1048576
    (write_xlsx if argv[1] == "xlsx" else write_ods)(argv[2], count)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
