#include "base/zrfIniFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// A value must fit the 256-byte buffers its users were written for.
constexpr size_t kMaxValueLength = 255;

// Physical lines beyond this are skipped as a whole rather than held in
// memory; no line that can matter comes near it.
constexpr size_t kMaxLineLength = 64 * 1024;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// Reads one physical line, line feed included. Returns false at the end of
// the file; `tooLong` tells that the line was skipped for its length.
bool readLine(FILE* f, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  bool any = false;
  int c;
  while ((c = std::getc(f)) != EOF) {
    any = true;
    if (!tooLong) {
      if (line.size() < kMaxLineLength) {
        line.push_back(static_cast<char>(c));
      } else {
        tooLong = true;
        line.clear();
      }
    }
    if (c == '\n') break;
  }
  return any;
}

void cutAtLast(std::string& line, char c) {
  const size_t pos = line.rfind(c);
  if (pos != std::string::npos) line.erase(pos);
}

}  // namespace

bool zrfIniFileLookup(const std::string& path, const std::string& section,
                      const std::string& key, std::string& value) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "re"));
  if (!file) return false;

  bool inSection = false;
  std::string line;
  bool tooLong = false;
  while (readLine(file.get(), line, tooLong)) {
    if (tooLong) continue;
    // The line is a C string to the rules: a zero byte ends it.
    line.erase(std::min(line.find('\0'), line.size()));
    if (!line.empty() && line[0] == ';') continue;
    cutAtLast(line, '\r');
    cutAtLast(line, '\n');

    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      if (line.compare(1, line.size() - 2, section) == 0) inSection = true;
      continue;
    }
    if (!inSection) continue;

    const size_t equals = line.find('=');
    if (equals == std::string::npos || line.compare(0, equals, key) != 0) continue;
    if (line.size() - equals - 1 > kMaxValueLength) return false;
    value = line.substr(equals + 1);
    return true;
  }
  return false;
}
