// A small writer of JSON documents.
#include "json_writer.h"

#include <cmath>
#include <cstdio>

#include "cell_value.h"

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when it is not one.
size_t Utf8Length(const std::string& text, size_t i) {
  // Bytes are compared as unsigned, because char may be signed and 0xC2 would then be negative.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t point = 0;
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms, so they are left out here and the check at the
  // end needn't cover two-byte sequences.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text does not count, and the loop below may then read its
  // bytes without a bounds check.
  if (i + length > text.size()) return 0;
  // Each continuation byte adds six bits. For E2 82 AC the point goes from 0x2 to 0x82 to 0x20AC,
  // the euro sign.
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and points beyond U+10FFFF.
  if ((length == 3 && point < 0x800) || (length == 4 && (point < 0x10000 || point > 0x10FFFF))) return 0;
  if (point >= 0xD800 && point <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::string CleanUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      // Replaces one byte and tries again at the next, so good text after a broken sequence
      // survives. The bytes E2 82 followed by "b" give two replacement characters and then "b".
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    // Longer sequences are copied as they are, so the switch below sees only ASCII.
    if (length > 1) {
      out.append(text, i, length);
      i += length;
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

// Places the comma, line break and indentation before a key or an array element. A value after a
// key stays on the key's line, so it only clears the flag. The outermost value has no level and
// gets nothing.
void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  out_ += levels_.back().empty ? "\n" : ",\n";
  levels_.back().empty = false;
  out_.append(2 * levels_.size(), ' ');
}

void JsonWriter::Raw(const std::string& text) {
  BeforeValue();
  out_ += text;
}

void JsonWriter::BeginObject() {
  // The bracket belongs to the enclosing level, so it is written before the new level is pushed.
  Raw("{");
  levels_.push_back(Level{});
}

void JsonWriter::BeginArray() {
  Raw("[");
  levels_.push_back(Level{});
}

// Needs an open level. It is popped before indenting, so the bracket lines up with the line that
// opened it; an empty level closes on the same line, as {} or [].
void JsonWriter::Close(char bracket) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (!empty) {
    out_ += "\n";
    out_.append(2 * levels_.size(), ' ');
  }
  out_ += bracket;
}

void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(const std::string& key) {
  BeforeValue();
  out_ += JsonQuote(key) + ": ";
  afterKey_ = true;
}

void JsonWriter::String(const std::string& value) { Raw(JsonQuote(value)); }
void JsonWriter::Signed(int64_t value) { Raw(std::to_string(value)); }
void JsonWriter::Unsigned(uint64_t value) { Raw(std::to_string(value)); }
void JsonWriter::Double(double value) { Raw(std::isfinite(value) ? DoubleText(value) : "null"); }
void JsonWriter::Float(float value) { Raw(std::isfinite(value) ? FloatText(value) : "null"); }
void JsonWriter::Bool(bool value) { Raw(value ? "true" : "false"); }
void JsonWriter::Null() { Raw("null"); }

std::string JsonWriter::Text() const { return levels_.empty() ? out_ + "\n" : out_; }
