"""Writes the INSERT statements of the labour import, one a line, as the command-line import
would run them for the benchmark workbook's rows FIRST..LAST: psql runs them one at a time."""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from labour_workbook import labour_row  # noqa: E402


def quoted(text):
    return "'" + text.replace("'", "''") + "'"


def main():
    first, last = int(sys.argv[1]), int(sys.argv[2])
    for i in range(first, last + 1):
        code, _, model, name, price, time = labour_row(i)
        print("INSERT INTO FRT(FRT_KODU,MODEL_KODU,FRT_ADI,FRT_ZAMAN,BIRIM_FIYAT_TL,KDV,KBMY) "
              f"VALUES({quoted(code)},{quoted(model)},{quoted(name)},{time!r},{price!r},18,'K');")


if __name__ == "__main__":
    main()
