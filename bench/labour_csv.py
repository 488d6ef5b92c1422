"""Writes a labour workbook of ROWS data rows as CSV, for LibreOffice to turn into .xlsx or .ods
(an .xls holds at most 65,536 rows; these formats hold 1,048,576). With --frt: the same rows as
the import writes them into FRT, without a header, for sqlite3's own .import."""
import csv
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from labour_workbook import labour_row  # noqa: E402

HEADER = ["İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"]


def frt_row(i):
    code, _, model, name, price, time = labour_row(i)
    return [code, model, name, time, price, 18, "K"]


def main():
    args = [a for a in sys.argv[1:] if a != "--frt"]
    frt = "--frt" in sys.argv
    rows = int(args[0]) if args else 65535
    out = csv.writer(sys.stdout, lineterminator="\n")
    if not frt:
        out.writerow(HEADER)
    for i in range(1, rows + 1):
        out.writerow(frt_row(i) if frt else labour_row(i))


if __name__ == "__main__":
    main()
