// table_floor: the least work for rendering a plain-text table, the floor
// the table dump is measured against from the command line.
//
// usage: table_floor [-e] [FILE]
//
// Reads rows of tab-separated cells, one row per line, from FILE or standard
// input, and writes them left-aligned: each cell padded with spaces to its
// column's width (its longest cell, in bytes), cells separated by one space.
// By default the last cell of a line is not padded, the layout of
// `column -t -s TAB -o ' '`. With -e every cell is padded, a short row gets
// empty cells and every cell is followed by the separator, so each line ends
// with one space: the layout of table_dump_tsv. Two passes over the input:
// the widths, then the whole table into one buffer, written with write(2).
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool ReadAll(std::FILE* iFile, std::string& oText) {
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, iFile)) > 0;) oText.append(buffer, got);
    return !std::ferror(iFile);
}

bool WriteAll(const char* iBytes, std::size_t iLength) {
    while (iLength > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, iBytes, iLength);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        iBytes += written;
        iLength -= static_cast<std::size_t>(written);
    }
    return true;
}

// Calls iCell(column, cell) for each cell of each line and iEnd(cells) after each line.
template <class Cell, class End>
void ForEachCell(std::string_view iText, Cell&& iCell, End&& iEnd) {
    while (!iText.empty()) {
        const std::size_t newline = std::min(iText.find('\n'), iText.size());
        std::string_view line = iText.substr(0, newline);
        iText.remove_prefix(std::min(newline + 1, iText.size()));
        std::size_t column = 0;
        for (;; ++column) {
            const std::size_t tab = line.find('\t');
            iCell(column, line.substr(0, tab));
            if (tab == line.npos) break;
            line.remove_prefix(tab + 1);
        }
        iEnd(column + 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    const bool every = arg < argc && std::strcmp(argv[arg], "-e") == 0;
    if (every) ++arg;
    std::FILE* input = arg < argc ? std::fopen(argv[arg], "rb") : stdin;
    std::string text;
    if (!input || !ReadAll(input, text)) {
        std::fprintf(stderr, "table_floor: cannot read %s\n", arg < argc ? argv[arg] : "stdin");
        return 1;
    }
    std::vector<std::size_t> widths;
    std::size_t rows = 0;
    ForEachCell(
        text,
        [&](std::size_t iColumn, std::string_view iCell) {
            if (iColumn >= widths.size()) widths.resize(iColumn + 1, 0);
            widths[iColumn] = std::max(widths[iColumn], iCell.size());
        },
        [&](std::size_t) { ++rows; });
    std::size_t line = 0;
    for (std::size_t width : widths) line += width + 1;
    std::string out;
    out.reserve(rows * (line + 1));
    std::size_t pending = 0;  // fill and separator owed before the next cell of the line
    ForEachCell(
        text,
        [&](std::size_t iColumn, std::string_view iCell) {
            out.append(pending, ' ');
            out += iCell;
            pending = widths[iColumn] - iCell.size() + 1;
        },
        [&](std::size_t iCells) {
            if (every) {
                out.append(pending, ' ');
                for (std::size_t column = iCells; column < widths.size(); ++column)
                    out.append(widths[column] + 1, ' ');
            }
            pending = 0;
            out += '\n';
        });
    if (!WriteAll(out.data(), out.size())) {
        std::perror("table_floor: write");
        return 1;
    }
    return 0;
}
