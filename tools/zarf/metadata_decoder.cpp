// A bounds-checked reading of a segment's object list, for the tool's own
// look at a data file (the library's interface reads files, not segments).
#include "metadata_decoder.h"

#include "zarf.h"

namespace {

// Walks the object list of one segment's metadata from its first byte and stops at the first thing
// that does not fit. Decoder takes the object count, then each entry's path, raw data index and
// properties in stored order, all through a Cursor that refuses to move past the end of the
// buffer. A step that fails records offset and reason in fault_ and returns false up to Run; an
// untouched fault_ means the whole list decoded. The callbacks run during the walk, so they may
// have seen entries that precede a fault.
constexpr uint32_t kDeviceFormatChanging = 4713;
constexpr uint32_t kDeviceDigitalLine = 4714;
constexpr uint64_t kFormatChangingRecord = 20;
constexpr uint64_t kDigitalLineRecord = 17;
constexpr uint64_t kStringIndexExtra = 8;
constexpr uint32_t kWidthInCode = 0x10000;

// Numbers in one segment's byte order, each read only when it is there.
class Cursor {
 public:
  Cursor(const unsigned char* data, size_t size, bool bigEndian) : data_(data), size_(size), big_(bigEndian) {}
  uint64_t Position() const { return pos_; }
  bool Skip(uint64_t count) {
    // Compared with the bytes left, since pos_ + count could wrap for a huge count. pos_ never
    // exceeds size_, so the subtraction cannot go below zero.
    if (count > size_ - pos_) return false;
    pos_ += static_cast<size_t>(count);
    return true;
  }
  bool U32(uint32_t* out) {
    uint64_t value = 0;
    if (!Number(4, &value)) return false;
    *out = static_cast<uint32_t>(value);
    return true;
  }
  bool U64(uint64_t* out) { return Number(8, out); }
  bool Text(uint64_t length, std::string* out) {
    if (length > size_ - pos_) return false;
    out->assign(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(length));
    pos_ += static_cast<size_t>(length);
    return true;
  }

 private:
  bool Number(size_t width, uint64_t* out) {
    if (width > size_ - pos_) return false;
    uint64_t value = 0;
    // Takes the most significant byte first in either order. The bytes 01 02 00 00 give 0x0201 =
    // 513 when little-endian, read from the last byte back, and 0x01020000 when big-endian.
    for (size_t k = 0; k < width; ++k) value = (value << 8) | data_[pos_ + (big_ ? k : width - 1 - k)];
    pos_ += width;
    *out = value;
    return true;
  }

  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
  bool big_;
};

// The bytes one value of this type occupies on disk, strings aside; false
// for a type whose width is unknown.
bool ValueWidth(uint32_t type, uint64_t* width) {
  switch (type) {
    // 0xFFFFFFFF must be caught here, or the default branch would give it a width of 65535.
    case 0: case 0xFFFFFFFFu: *width = 0; return true;
    case 1: case 5: case 33: *width = 1; return true;
    case 2: case 6: *width = 2; return true;
    case 3: case 7: case 9: case 25: case ZRF_TYPE_STRING: *width = 4; return true;
    case 4: case 8: case 10: case 26: case 79: case 0x8000C: *width = 8; return true;
    case 11: case 27: *width = 10; return true;
    case 68: case 0x10000D: *width = 16; return true;
    default:
      // From 0x10000 up the high 16 bits are the width, so 0x80001 means 8 bytes. A smaller code
      // not listed above is unknown.
      if (type < kWidthInCode) return false;
      *width = type >> 16;
      return true;
  }
}

// Whether the text is an object path: "/", "/'group'" or "/'group'/'channel'"
// (deeper paths too), an apostrophe inside a name written twice.
bool IsObjectPath(const std::string& path) {
  if (path == "/") return true;
  size_t i = 0;
  while (i < path.size()) {
    // Every name must open with "/'". After "/'a'" a lone trailing "/" fails here, because only
    // one character is left to compare.
    if (path.compare(i, 2, "/'") != 0) return false;
    i += 2;
    for (;;) {
      if (i >= path.size()) return false;
      if (path[i] != '\'') {
        ++i;
      } else if (i + 1 < path.size() && path[i + 1] == '\'') {
        // A doubled apostrophe is part of the name: in "/'a''b'" the pair is stepped over as one,
        // and only the last apostrophe closes the name.
        i += 2;
      } else {
        ++i;
        break;
      }
    }
  }
  // An empty path never enters the loop and is refused here.
  return !path.empty();
}

// Good for one Run. It keeps references to the two callbacks, which must outlive it; either may be
// empty and is then not called.
class Decoder {
 public:
  Decoder(const unsigned char* data, size_t size, bool bigEndian, const MetadataEntryCheck& onEntry,
          const MetadataPropertyVisit& onProperty)
      : in_(data, size, bigEndian), size_(size), onEntry_(onEntry), onProperty_(onProperty) {}

  MetadataFault Run() {
    uint32_t objects = 0;
    if (!in_.U32(&objects)) return Fault(0, "the object count is cut off");
    for (uint32_t n = 0; n < objects; ++n) {
      if (!Entry()) return fault_;
    }
    return fault_;
  }

 private:
  // Reads one entry and leaves the cursor at the next. onEntry_ is asked once the index is read
  // but before the properties, so an entry it refuses reports none of its properties.
  bool Entry() {
    const uint64_t at = in_.Position();
    uint32_t pathLength = 0, marker = 0, type = 0;
    std::string path;
    if (!in_.U32(&pathLength)) return Failed(at, "an object entry is cut off");
    if (pathLength >= size_ || !in_.Text(pathLength, &path)) {
      return Failed(at, "an object path length (" + std::to_string(pathLength) + ") runs past the metadata");
    }
    // The offset skips the 4-byte length, so it points at the path text itself.
    if (!IsObjectPath(path)) return Failed(at + 4, "an object path is not one (\"" + Printable(path) + "\")");
    const uint64_t indexAt = in_.Position();
    if (!in_.U32(&marker)) return Failed(indexAt, "the raw data index of " + path + " is cut off");
    // Only an index of its own has a body to read. For the other two markers type stays 0, and
    // that is what onEntry_ receives.
    if (marker != kIndexNoData && marker != kIndexSameAsPrevious && !Index(path, marker, &type)) return false;
    const std::string wrong = onEntry_ ? onEntry_(path, marker, type) : std::string();
    if (!wrong.empty()) return Failed(indexAt, wrong);
    return Properties(path);
  }

  bool Index(const std::string& path, uint32_t marker, uint32_t* type) {
    // Entry has already consumed the marker, so the index starts 4 bytes back.
    const uint64_t at = in_.Position() - 4;
    uint32_t dimension = 0;
    uint64_t values = 0, width = 0;
    if (!in_.U32(type) || !in_.U32(&dimension) || !in_.U64(&values)) {
      return Failed(at, "the raw data index of " + path + " is cut off");
    }
    if (marker == kDeviceFormatChanging || marker == kDeviceDigitalLine) {
      uint32_t records = 0, widths = 0;
      const uint64_t recordSize = marker == kDeviceFormatChanging ? kFormatChangingRecord : kDigitalLineRecord;
      // Three format-changing records take 3 * 20 = 60 bytes, followed by a count of widths and 4
      // bytes for each. The products are 64-bit, so even the largest 32-bit count cannot wrap
      // round to a small skip.
      if (!in_.U32(&records) || !in_.Skip(recordSize * records) || !in_.U32(&widths) ||
          !in_.Skip(uint64_t{4} * widths)) {
        return Failed(at, "the acquisition index of " + path + " runs past the metadata");
      }
      // Returns before the type check below, so an acquisition index may carry a type that
      // ValueWidth does not know.
      return true;
    }
    // Only whether the type is known matters here; the width itself is not used.
    if (!ValueWidth(*type, &width)) {
      return Failed(at + 4, "the raw data of " + path + " has an unknown data type (" + std::to_string(*type) + ")");
    }
    if (*type == ZRF_TYPE_STRING && !in_.Skip(kStringIndexExtra)) {
      return Failed(at, "the raw data index of " + path + " is cut off");
    }
    return true;
  }

  bool Properties(const std::string& path) {
    uint32_t properties = 0;
    // A failed read does not move the cursor, so the position still marks where the count should
    // begin.
    if (!in_.U32(&properties)) return Failed(in_.Position(), "the property count of " + path + " is cut off");
    for (uint32_t p = 0; p < properties; ++p) {
      const uint64_t at = in_.Position();
      uint32_t nameLength = 0, type = 0;
      std::string name;
      if (!in_.U32(&nameLength) || nameLength >= size_ || !in_.Text(nameLength, &name)) {
        return Failed(at, "a property name of " + path + " runs past the metadata");
      }
      if (!in_.U32(&type)) return Failed(at, "property \"" + Printable(name) + "\" of " + path + " is cut off");
      uint64_t width = 0;
      if (type == ZRF_TYPE_STRING) {
        uint32_t length = 0;
        if (!in_.U32(&length)) return Failed(at, "property \"" + Printable(name) + "\" of " + path + " is cut off");
        // A string's width is the length word stored ahead of its text, not the 4 that ValueWidth
        // gives for the type.
        width = length;
      } else if (!ValueWidth(type, &width)) {
        // The type word was the last thing read, so it lies 4 bytes back.
        return Failed(in_.Position() - 4, "property \"" + Printable(name) + "\" of " + path +
                                              " has an unknown data type (" + std::to_string(type) + ")");
      }
      std::string value;
      // The value is copied only when someone wants it. Both ways refuse a width beyond the
      // remaining bytes, so onProperty_ sees complete values only.
      if (onProperty_ ? !in_.Text(width, &value) : !in_.Skip(width)) {
        return Failed(at, "the value of property \"" + Printable(name) + "\" of " + path + " runs past the metadata");
      }
      if (onProperty_) onProperty_(path, name, type, value);
    }
    return true;
  }

  // The text with bytes outside printable ASCII shown as '?', at most 40 of them.
  static std::string Printable(const std::string& text) {
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    // A 45-byte text becomes 40 characters and "...".
    return text.size() > kShown ? out + "..." : out;
  }

  MetadataFault Fault(uint64_t offset, const std::string& what) {
    fault_.found = true;
    fault_.offset = offset;
    fault_.what = what;
    return fault_;
  }
  bool Failed(uint64_t offset, const std::string& what) {
    Fault(offset, what);
    return false;
  }

  Cursor in_;
  size_t size_;
  const MetadataEntryCheck& onEntry_;
  const MetadataPropertyVisit& onProperty_;
  MetadataFault fault_;
};

}  // namespace

MetadataFault DecodeMetadata(const unsigned char* data, size_t size, bool bigEndian,
                             const MetadataEntryCheck& onEntry, const MetadataPropertyVisit& onProperty) {
  return Decoder(data, size, bigEndian, onEntry, onProperty).Run();
}
