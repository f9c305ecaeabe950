// Writing table cells for CSV and TSV.
#include "table_text.h"

// Escapes or quotes one cell's text and gives the matching separator, so that text holding
// separators or line breaks stays within its cell.
std::string TableCell(const std::string& text, TableFormat format, bool quote) {
  if (format == TableFormat::kTsv) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
      switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
      }
    }
    return out;
  }
  // Without `quote`, text that needs no quoting, including empty text, is returned unchanged.
  if (!quote && text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

char TableSeparator(TableFormat format) { return format == TableFormat::kCsv ? ',' : '\t'; }
