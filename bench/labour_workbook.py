"""Writes the description of a labour workbook of ROWS data rows (65,535 by default: with the
header row, the most an .xls sheet holds) for tests/fixtures/xlsgen.py; with EXPORT, the text
export bookgen.py writes it as (tests/fixtures/textgen.py)."""
import json
import sys


def labour_row(i):
    return [f"F{i:07d}", "GRV", f"M{i % 40:03d}", f"İşçilik tanımı {i}", 100 + (i % 997) * 0.25,
            0.5 + (i % 12) * 0.25]


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 65535
    header = ["İşçilik Kod", "Marka Kod", "Model Kod", "Açıklama", "Birim Fiyat", "Süre"]
    book = {"sheets": [{"name": "Sayfa1", "rows": [header] + [labour_row(i) for i in range(1, rows + 1)]}]}
    if len(sys.argv) > 2:
        book["export"] = sys.argv[2]
    json.dump(book, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
