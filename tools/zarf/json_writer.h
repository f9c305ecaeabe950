#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes one JSON document with two-space indentation. Keys come out in the
// order they are written, so a document is stable from run to run. Strings
// are escaped; bytes that are not UTF-8 become U+FFFD; numbers that are not
// finite become null.
class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next value inside an object.
  void Key(const std::string& key);

  void String(const std::string& value);
  void Signed(int64_t value);
  void Unsigned(uint64_t value);
  void Double(double value);
  void Float(float value);
  void Bool(bool value);
  void Null();

  // The document so far, with a final newline once it is complete.
  std::string Text() const;

 private:
  void BeforeValue();
  void Raw(const std::string& text);
  void Close(char bracket);

  struct Level {
    bool empty = true;
  };
  std::string out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

// A JSON string literal of the text, quotes included.
std::string JsonQuote(const std::string& text);

// The text with every byte that is not part of a UTF-8 sequence replaced
// by U+FFFD, for documents that must be UTF-8 (JSON, SVG).
std::string CleanUtf8(const std::string& text);
