"""The peer of bench_read: xlrd (python3-xlrd) reads the same workbook and every cell value
of its first sheet's first six columns down to the first empty key, as an import run does."""
import sys
import time

import xlrd


def main():
    start = time.perf_counter()
    book = xlrd.open_workbook(sys.argv[1])
    opened = time.perf_counter()
    sheet = book.sheet_by_index(0)
    characters, row = 0, 1
    while row < sheet.nrows and str(sheet.cell_value(row, 0)).strip():
        for column in range(min(6, sheet.ncols)):
            characters += len(str(sheet.cell_value(row, column)).strip())
        row += 1
    done = time.perf_counter()
    print("rows %d characters %d open_ms %d total_ms %d" % (
        row - 1, characters, (opened - start) * 1000, (done - start) * 1000))


if __name__ == "__main__":
    main()
