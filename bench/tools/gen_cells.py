#!/usr/bin/env python3
"""gen_cells: table cells for the table benchmarks, the same as the cell
generator of bench/TableDumpBench.cpp.

usage: gen_cells.py ROWS COLS [SEED]

Writes ROWS lines of COLS tab-separated ASCII cells, 1 to 24 characters,
never empty and without tab or newline; the columns take turns: names,
integers, words (some with a space), decimals. The same arguments give the
same text.
"""
import sys

WORDS = ["alpha", "beta", "gamma", "delta", "image", "frame", "path", "ok",
         "failed", "x", "long-running task", "n/a", "Kiv", "tmp", "cache"]


class Cells:
    def __init__(self, seed):
        self.state = seed

    def draw(self, bound):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2 ** 64
        return (self.state >> 33) % bound

    def cell(self, column):
        kind = column % 4
        if kind == 0:
            return "item%d" % self.draw(10 ** (1 + self.draw(8)))
        if kind == 1:
            return "%d" % self.draw(10 ** (1 + self.draw(12)))
        if kind == 2:
            count = 1 + self.draw(2)
            return " ".join(WORDS[self.draw(15)] for _ in range(count))[:24]
        whole = self.draw(100000)
        return "%d.%03d" % (whole, self.draw(1000))


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: gen_cells.py ROWS COLS [SEED]")
    rows, cols = int(sys.argv[1]), int(sys.argv[2])
    cells = Cells(int(sys.argv[3]) if len(sys.argv) == 4 else 1)
    out = sys.stdout
    for _ in range(rows):
        out.write("\t".join(cells.cell(c) for c in range(cols)) + "\n")


if __name__ == "__main__":
    main()
