// table_dump_tsv: renders tab-separated cells (one row per line, from FILE or
// standard input) with KivXalTableDump, left-aligned, and writes the dump
// followed by one newline on standard output. The counterpart of
// `table_floor -e` for timing the library's table against it.
#include "KivXalTableDump.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads the whole of iFile; a regular file's size is reserved first, so that
// the text is never moved while it grows.
bool ReadAll(std::FILE* iFile, std::string& oText) {
    struct stat info;
    if (::fstat(::fileno(iFile), &info) == 0 && S_ISREG(info.st_mode))
        oText.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[1 << 16];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, iFile)) > 0;)
        oText.append(buffer, read);
    return !std::ferror(iFile);
}

bool WriteAll(const char* iBytes, std::size_t iLength) {
    while (iLength > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, iBytes, iLength);
        if (written < 0) return false;
        iBytes += written;
        iLength -= static_cast<std::size_t>(written);
    }
    return true;
}

// Adds one line of cells to the table's last row, adding columns as needed.
void AddLine(KivXalTableDump& ioTable, int& ioColumns, const char* iBegin, const char* iEnd) {
    int column = 1;
    for (const char* cell = iBegin;; ++column) {
        const void* tab = std::memchr(cell, '\t', static_cast<std::size_t>(iEnd - cell));
        const char* cellEnd = tab ? static_cast<const char*>(tab) : iEnd;
        if (column > ioColumns) {
            ioTable.AddColumn(KivXalTableDump::aLeft);
            ++ioColumns;
        }
        ioTable.AddToColumn(column, KivUnicodeString(cell, static_cast<std::size_t>(cellEnd - cell)));
        if (!tab) return;
        cell = cellEnd + 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::FILE* input = argc > 1 ? std::fopen(argv[1], "rb") : stdin;
    std::string text;
    if (!input || !ReadAll(input, text)) {
        std::fprintf(stderr, "table_dump_tsv: cannot read %s\n", argc > 1 ? argv[1] : "stdin");
        return 1;
    }
    KivXalTableDump table;
    int columns = 1;
    const char* line = text.data();
    const char* const end = line + text.size();
    for (bool first = true; line < end; first = false) {
        const void* newline = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* lineEnd = newline ? static_cast<const char*>(newline) : end;
        if (!first) table.NextRow();
        AddLine(table, columns, line, lineEnd);
        line = newline ? lineEnd + 1 : end;
    }
    const KivUnicodeString dump = table.Dump();
    const char* bytes = dump.ConvertToChar();
    if (!WriteAll(bytes, dump.GetLengthInBytes()) || !WriteAll("\n", 1)) {
        std::perror("table_dump_tsv: write");
        return 1;
    }
    return 0;
}
