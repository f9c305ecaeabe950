// A read-only walk over the segment lead-ins of a data file.
#include "segment_survey.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "cli_error.h"
#include "zarf.h"

namespace {

constexpr uint64_t kLeadInSize = 28;
constexpr uint32_t kTocMetadata = 0x02;
constexpr uint32_t kTocBigEndian = 0x40;
constexpr uint64_t kUnfinished = UINT64_MAX;
constexpr uint32_t kNoData = 0xFFFFFFFFu;
constexpr uint32_t kSameAsPrevious = 0;
constexpr uint32_t kDeviceFormatChanging = 4713;
constexpr uint32_t kDeviceDigitalLine = 4714;
// Metadata larger than this is not read for data types.
constexpr uint64_t kMetadataReadLimit = uint64_t{256} << 20;

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

// Bounds-checked reading of numbers in one segment's byte order.
class Bytes {
 public:
  Bytes(const unsigned char* data, size_t size, bool bigEndian) : data_(data), size_(size), big_(bigEndian) {}
  bool Skip(uint64_t count) {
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
    for (size_t k = 0; k < width; ++k) {
      const uint64_t byte = data_[pos_ + (big_ ? k : width - 1 - k)];
      value = (value << 8) | byte;
    }
    pos_ += width;
    *out = value;
    return true;
  }

  const unsigned char* data_;
  size_t size_;
  size_t pos_ = 0;
  bool big_;
};

// The bytes a property value of this type occupies on disk, strings aside;
// false for a type whose width is unknown, which cannot be skipped.
bool ValueWidth(uint32_t type, uint64_t* width) {
  switch (type) {
    case 0: case 0xFFFFFFFFu: *width = 0; return true;
    case 1: case 5: case 33: *width = 1; return true;
    case 2: case 6: *width = 2; return true;
    case 3: case 7: case 9: case 25: *width = 4; return true;
    case 4: case 8: case 10: case 26: case 79: case 0x8000C: *width = 8; return true;
    case 11: case 27: *width = 10; return true;
    case 68: case 0x10000D: *width = 16; return true;
    default:
      if (type < 0x10000) return false;
      *width = type >> 16;
      return true;
  }
}

const char kScalingStatus[] = "KX_Scaling_Status";

// The channels whose metadata a walk looks for.
struct Wanted {
  const std::set<std::string>& types;
  const std::set<std::string>& status;
};

// Reads the data type of each raw data index in one segment's metadata and
// records it for the wanted paths that have none yet, and the scaling status
// stored for the wanted paths. Stops quietly at anything it cannot decode.
void TakeMetadata(Bytes bytes, const Wanted& wanted, SegmentSurvey* survey) {
  uint32_t objects = 0;
  if (!bytes.U32(&objects)) return;
  for (uint32_t n = 0; n < objects; ++n) {
    uint32_t pathLength = 0, marker = 0;
    std::string path;
    if (!bytes.U32(&pathLength) || !bytes.Text(pathLength, &path) || !bytes.U32(&marker)) return;
    if (marker != kNoData && marker != kSameAsPrevious) {
      uint32_t type = 0, dimension = 0;
      uint64_t values = 0;
      if (!bytes.U32(&type) || !bytes.U32(&dimension) || !bytes.U64(&values)) return;
      if (marker == kDeviceFormatChanging || marker == kDeviceDigitalLine) {
        uint32_t records = 0, widths = 0;
        const uint64_t recordSize = marker == kDeviceFormatChanging ? 20 : 17;
        if (!bytes.U32(&records) || !bytes.Skip(recordSize * records) || !bytes.U32(&widths) ||
            !bytes.Skip(uint64_t{4} * widths)) {
          return;
        }
      } else if (type == ZRF_TYPE_STRING && !bytes.Skip(8)) {
        return;
      }
      if (wanted.types.count(path) != 0) survey->storedTypes.emplace(path, type);
    }
    uint32_t properties = 0;
    if (!bytes.U32(&properties)) return;
    for (uint32_t p = 0; p < properties; ++p) {
      uint32_t nameLength = 0, type = 0;
      std::string name;
      if (!bytes.U32(&nameLength) || !bytes.Text(nameLength, &name) || !bytes.U32(&type)) return;
      uint64_t width = 0;
      if (type == ZRF_TYPE_STRING) {
        uint32_t length = 0;
        if (!bytes.U32(&length)) return;
        if (name == kScalingStatus && wanted.status.count(path) != 0) {
          if (!bytes.Text(length, &survey->scalingStatus[path])) return;
          continue;
        }
        width = length;
      } else if (!ValueWidth(type, &width)) {
        return;
      }
      if (!bytes.Skip(width)) return;
    }
  }
}

bool ReadAt(FILE* file, uint64_t offset, void* buffer, size_t size) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, size, file) == size;
}

uint64_t LoadNumber(const unsigned char* bytes, size_t width, bool bigEndian) {
  uint64_t value = 0;
  for (size_t k = 0; k < width; ++k) value = (value << 8) | bytes[bigEndian ? k : width - 1 - k];
  return value;
}

}  // namespace

std::string SegmentSurvey::ByteOrder() const {
  if (segments == 0) return "none";
  if (bigEndianSegments == 0) return "little-endian";
  return bigEndianSegments == segments ? "big-endian" : "mixed";
}

SegmentSurvey SurveySegments(const std::string& path, const std::set<std::string>& wantedTypes,
                             const std::set<std::string>& wantedStatus) {
  SegmentSurvey survey;
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  struct stat status {};
  if (!file || fstat(fileno(file.get()), &status) != 0) {
    Check(errno == ENOENT ? ZRF_ERR_NOT_FOUND : ZRF_ERR_FILE_ACCESS, path);
  }
  survey.fileSize = static_cast<uint64_t>(status.st_size);
  uint64_t position = 0;
  while (position < survey.fileSize) {
    unsigned char leadIn[kLeadInSize];
    if (survey.fileSize - position < kLeadInSize || !ReadAt(file.get(), position, leadIn, sizeof leadIn) ||
        std::memcmp(leadIn, "ZRFm", 4) != 0) {
      return survey;
    }
    const uint32_t toc = static_cast<uint32_t>(LoadNumber(leadIn + 4, 4, false));
    const bool bigEndian = (toc & kTocBigEndian) != 0;
    const uint64_t next = LoadNumber(leadIn + 12, 8, bigEndian);
    const uint64_t metadataLength = (toc & kTocMetadata) != 0 ? LoadNumber(leadIn + 20, 8, bigEndian) : 0;
    ++survey.segments;
    if (bigEndian) ++survey.bigEndianSegments;

    const uint64_t available = survey.fileSize - position - kLeadInSize;
    if (metadataLength > 0 && metadataLength <= available && metadataLength <= kMetadataReadLimit &&
        (survey.storedTypes.size() < wantedTypes.size() || !wantedStatus.empty())) {
      std::vector<unsigned char> metadata(static_cast<size_t>(metadataLength));
      if (ReadAt(file.get(), position + kLeadInSize, metadata.data(), metadata.size())) {
        TakeMetadata(Bytes(metadata.data(), metadata.size(), bigEndian), Wanted{wantedTypes, wantedStatus}, &survey);
      }
    }
    if (next == kUnfinished || next > available) {
      survey.lastSegmentComplete = false;
      survey.walkedToEnd = true;
      return survey;
    }
    position += kLeadInSize + next;
  }
  survey.walkedToEnd = true;
  return survey;
}
