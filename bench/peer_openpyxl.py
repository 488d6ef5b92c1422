"""A peer for the reading bench: openpyxl in read-only mode reads every cell of the first sheet
of an .xlsx, as the bench's own reader does."""
import sys

import openpyxl


def main():
    book = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
    cells = 0
    for row in book.worksheets[0].iter_rows(values_only=True):
        cells += sum(1 for value in row if value is not None)
    print("cells", cells)


if __name__ == "__main__":
    main()
