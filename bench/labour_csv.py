"""Writes a labour workbook of ROWS data rows as CSV, for LibreOffice to turn into .xlsx or .ods
(an .xls holds at most 65,536 rows; these formats hold 1,048,576)."""
import csv
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from labour_workbook import labour_row  # noqa: E402

HEADER = ["İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"]


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 65535
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(HEADER)
    for i in range(1, rows + 1):
        out.writerow(labour_row(i))


if __name__ == "__main__":
    main()
