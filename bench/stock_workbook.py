"""Writes the description of a stock workbook of ROWS data rows (65,535 by default) for
tests/fixtures/xlsgen.py: every row a new stock item, each linked to one of 40 models."""
import json
import sys


def stock_row(i):
    return ["GRV", f"M{i % 40:03d}", f"S{i:07d}", f"Parça {i}", "01", "ADET", "part", 18, "E",
            "A-01"]


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 65535
    header = ["Marka", "Model", "Stok Kod No", "Stok Adı Tr", "GrupNo", "Birimi", "Stok Adı İng.",
              "Kdv", "Orijinal", "Raf Yeri"]
    book = {"sheets": [{"name": "Sayfa1", "rows": [header] + [stock_row(i) for i in range(1, rows + 1)]}]}
    json.dump(book, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
