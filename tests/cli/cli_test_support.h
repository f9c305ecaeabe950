/*
 * Starts the built tool through the shell, keeps its exit status and both output streams, and
 * turns the printed JSON, CSV or SVG into plain structures a test can compare. The parsers accept
 * no more than they need of each format and report malformed text through an `ok` flag while still
 * returning what they had collected, so the flag has to be checked before the result is used.
 * JsonParser works in one pass over the text, sharing a position and an error state among its
 * methods; once it has failed, it stays failed.
 */
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Helpers of the tests that run the zarf tool as a user would: running it,
// and reading back what it prints (JSON, CSV, SVG) with small parsers that
// fail loudly on malformed text.

struct ToolRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// The shell takes everything between single quotes literally, so only a single quote needs care:
// the quoting is closed, an escaped quote added and the quoting opened again. The word it's
// becomes 'it'\''s'. Object paths such as /'g' depend on this.
inline std::string ShellQuote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the built tool with the arguments; stderr goes through a file in dir.
inline ToolRun RunTool(const std::vector<std::string>& args, const std::string& dir) {
  std::string command = ShellQuote(ZARF_CLI);
  for (const std::string& arg : args) command += " " + ShellQuote(arg);
  // popen carries only stdout here, so stderr needs a file; each run in the same dir overwrites
  // it.
  const std::string errPath = dir + "/stderr.txt";
  command += " 2>" + ShellQuote(errPath);
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  // pclose waits for the command to end, so the stderr file is complete when it is read below.
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream err(errPath, std::ios::binary);
  run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
  return run;
}

// A parsed JSON value; object members keep their order.
struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  const Json& operator[](const std::string& key) const {
    for (const auto& member : members) {
      if (member.first == key) return member.second;
    }
    // Static, because a reference to it is returned; the caller goes on with a null value after
    // the recorded failure.
    static const Json missing;
    ADD_FAILURE() << "no key " << key;
    return missing;
  }
  // Throws for an index past the end, which includes any index into a value that is not an array.
  const Json& operator[](size_t i) const { return items.at(i); }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& member : members) keys.push_back(member.first);
    return keys;
  }
};

class JsonParser {
 public:
  // Only a reference is kept, so the text must outlive the parser.
  explicit JsonParser(const std::string& text) : s_(text) {}
  // The document; `ok` is false when the text is not one JSON value.
  Json Parse(bool* ok) {
    // One value is read, then trailing blanks; text left after that, as in 1 2, makes ok false.
    Json value = Value();
    Space();
    *ok = ok_ && i_ == s_.size();
    return value;
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t' || s_[i_] == '\r')) ++i_;
  }
  bool Eat(char c) {
    Space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    const std::string w(word);
    if (s_.compare(i_, w.size(), w) != 0) return false;
    i_ += w.size();
    return true;
  }
  std::string String() {
    std::string out;
    if (!Eat('"')) return Failed(out);
    while (i_ < s_.size() && s_[i_] != '"') {
      char c = s_[i_++];
      // JSON wants control characters escaped. The cast keeps bytes from 0x80 up from counting as
      // negative where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return Failed(out);
      if (c == '\\') {
        if (i_ >= s_.size()) return Failed(out);
        c = s_[i_++];
        switch (c) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'u': {
            if (i_ + 4 > s_.size()) return Failed(out);
            const unsigned long point = std::stoul(s_.substr(i_, 4), nullptr, 16);
            i_ += 4;
            if (point >= 0x80) return Failed(out);  // the tool escapes control characters only
            out += static_cast<char>(point);
            break;
          }
          case '"': case '\\': case '/': out += c; break;
          default: return Failed(out);
        }
      } else {
        out += c;
      }
    }
    if (i_ >= s_.size()) return Failed(out);
    ++i_;
    return out;
  }
  Json Value() {
    Json v;
    Space();
    if (i_ >= s_.size()) return Failed(v);
    const char c = s_[i_];
    if (c == '{') {
      ++i_;
      v.kind = Json::Kind::kObject;
      // The empty object is settled here because the loop demands a member after the brace and
      // after each comma, so {"a":1,} fails.
      if (Eat('}')) return v;
      do {
        Space();
        std::string key = String();
        if (!Eat(':')) return Failed(v);
        v.members.emplace_back(key, Value());
      } while (ok_ && Eat(','));
      if (!Eat('}')) Fail();
    } else if (c == '[') {
      ++i_;
      v.kind = Json::Kind::kArray;
      if (Eat(']')) return v;
      do v.items.push_back(Value());
      while (ok_ && Eat(','));
      if (!Eat(']')) Fail();
    } else if (c == '"') {
      v.kind = Json::Kind::kString;
      v.text = String();
    } else if (Word("true") || Word("false")) {
      v.kind = Json::Kind::kBool;
      v.flag = c == 't';
    } else if (Word("null")) {
      v.kind = Json::Kind::kNull;
    } else {
      size_t used = 0;
      try {
        // stod reads the longest number it finds and sets used to its length, so 12] moves on by 2
        // to the bracket; it throws when there is no number.
        v.number = std::stod(s_.substr(i_), &used);
      } catch (...) {
        return Failed(v);
      }
      v.kind = Json::Kind::kNumber;
      i_ += used;
    }
    return v;
  }
  void Fail() { ok_ = false; }
  template <typename T>
  T Failed(T value) {
    ok_ = false;
    return value;
  }

  const std::string& s_;
  size_t i_ = 0;
  bool ok_ = true;
};

// Rows of an RFC 4180 table; `ok` is false for a malformed quoted cell.
inline std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool* ok) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  *ok = true;
  size_t i = 0;
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (quoted) {
      // Two quotes inside a quoted cell stand for one, so both are consumed; this must be tested
      // before the closing quote.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        i += 2;
        continue;
      }
      if (c == '"') {
        quoted = false;
        ++i;
        if (i < text.size() && text[i] != ',' && text[i] != '\n') *ok = false;
        continue;
      }
      cell += c;
      ++i;
      continue;
    }
    // A quote opens a quoted cell only at its start; later in a plain cell it is ordinary text.
    if (c == '"' && cell.empty()) {
      quoted = true;
    } else if (c == ',') {
      row.push_back(cell);
      cell.clear();
    } else if (c == '\n') {
      row.push_back(cell);
      cell.clear();
      rows.push_back(row);
      row.clear();
    } else {
      cell += c;
    }
    ++i;
  }
  // Each row must end with a newline, so a last line without one, or an open quote, is malformed.
  if (quoted || !cell.empty() || !row.empty()) *ok = false;
  return rows;
}

// An XML element of an SVG document.
struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  // Text directly inside the element, not that of its children; entities are not decoded.
  std::string text;
};

// Checks that the text is one well-formed XML document (tags nested and
// closed, attributes quoted, entities known) and lists its elements in
// document order; `ok` is false otherwise.
inline std::vector<XmlElement> ParseXml(const std::string& s, bool* ok) {
  std::vector<XmlElement> elements;
  std::vector<std::string> open;
  // Positions instead of pointers, since elements may move its storage as it grows; pushed and
  // popped together with open.
  std::vector<size_t> openIndex;
  *ok = false;
  size_t i = 0;
  bool sawRoot = false;
  const auto bad = [&]() { return elements; };
  if (s.compare(0, 5, "<?xml") == 0) {
    i = s.find("?>");
    if (i == std::string::npos) return bad();
    i += 2;
  }
  while (i < s.size()) {
    if (s[i] != '<') {
      const size_t next = s.find('<', i);
      const std::string text = s.substr(i, next == std::string::npos ? std::string::npos : next - i);
      // Each ampersand must start one of XML's five predefined entities; numeric references are
      // refused too.
      for (size_t amp = text.find('&'); amp != std::string::npos; amp = text.find('&', amp + 1)) {
        const size_t semi = text.find(';', amp);
        if (semi == std::string::npos) return bad();
        const std::string entity = text.substr(amp + 1, semi - amp - 1);
        if (entity != "amp" && entity != "lt" && entity != "gt" && entity != "quot" && entity != "apos") return bad();
      }
      if (open.empty() && text.find_first_not_of(" \n\r\t") != std::string::npos) return bad();
      if (!openIndex.empty()) elements[openIndex.back()].text += text;
      if (next == std::string::npos) break;
      i = next;
      continue;
    }
    // The first > ends the tag, even inside an attribute value, so the writer has to escape it
    // there.
    const size_t end = s.find('>', i);
    if (end == std::string::npos) return bad();
    std::string tag = s.substr(i + 1, end - i - 1);
    i = end + 1;
    if (!tag.empty() && tag[0] == '/') {
      if (open.empty() || open.back() != tag.substr(1)) return bad();
      open.pop_back();
      openIndex.pop_back();
      continue;
    }
    const bool selfClosing = !tag.empty() && tag.back() == '/';
    if (selfClosing) tag.pop_back();
    XmlElement element;
    size_t k = 0;
    while (k < tag.size() && tag[k] != ' ' && tag[k] != '\n') ++k;
    element.name = tag.substr(0, k);
    if (element.name.empty()) return bad();
    while (k < tag.size()) {
      while (k < tag.size() && (tag[k] == ' ' || tag[k] == '\n')) ++k;
      if (k >= tag.size()) break;
      const size_t equals = tag.find('=', k);
      if (equals == std::string::npos || equals + 1 >= tag.size() || tag[equals + 1] != '"') return bad();
      const size_t close = tag.find('"', equals + 2);
      if (close == std::string::npos) return bad();
      const std::string value = tag.substr(equals + 2, close - equals - 2);
      if (value.find('<') != std::string::npos) return bad();
      // emplace reports a name already present, and XML forbids the same attribute twice in a tag.
      if (!element.attributes.emplace(tag.substr(k, equals - k), value).second) return bad();
      k = close + 1;
    }
    if (open.empty()) {
      if (sawRoot) return bad();
      sawRoot = true;
    }
    // Added at the opening tag, so a parent comes before its children and a first child directly
    // after its parent.
    elements.push_back(element);
    if (!selfClosing) {
      open.push_back(element.name);
      openIndex.push_back(elements.size() - 1);
    }
  }
  *ok = sawRoot && open.empty();
  return elements;
}
