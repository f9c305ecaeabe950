#pragma once

#include <string>

// Cells of CSV (RFC 4180) and TSV tables.
enum class TableFormat { kCsv, kTsv };

// A cell as the format writes it. In CSV a cell is quoted when `quote` is
// set or when it holds a comma, quote, CR or LF (inner quotes doubled). TSV
// cannot quote: backslash, tab, CR and LF become \\, \t, \r and \n.
std::string TableCell(const std::string& text, TableFormat format, bool quote = false);

// The separator between cells.
char TableSeparator(TableFormat format);
