// Block reads of channel values through the library.
#include "channel_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "cli_error.h"
#include "zarf.h"

namespace {

// The arrays the string reader hands out, released with every string in them.
struct HandedOutStrings {
  // Frees the strings before the array that holds their pointers. count must be the number of
  // strings really delivered, since each slot below it is read. Being a destructor, it also runs
  // when Check throws or a copy fails.
  ~HandedOutStrings() {
    if (strings != nullptr) {
      for (uint64_t i = 0; i < count; ++i) ZrfMemFree_NT(reinterpret_cast<void**>(&strings[i]));
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&strings));
    ZrfMemFree_NT(reinterpret_cast<void**>(&lengths));
  }
  char** strings = nullptr;
  uint32_t* lengths = nullptr;
  uint64_t count = 0;
};

// Widens packed values of type T to double, stepping by sizeof(T). memcpy avoids any alignment
// demand on the byte buffer; 64-bit integers beyond 2^53 may be rounded.
template <typename T>
void Convert(const unsigned char* bytes, uint64_t count, double* out) {
  for (uint64_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
    out[i] = static_cast<double>(value);
  }
}

}  // namespace

ChannelReader::ChannelReader(uint64_t handle, uint64_t channel, uint32_t deliveredType)
    : handle_(handle), channel_(channel), type_(deliveredType) {
  // Strings have no fixed width and go through their own path in Read.
  if (type_ != ZRF_TYPE_STRING) {
    zrfBool known = 0;
    // The constructor does not throw for an unusable type. It leaves the width at 0, which Read
    // reports later. Widths above 16 are refused because Read reserves 16 bytes per value.
    if (ZrfGetLengthOfType_NT(type_, &width_, &known) != 0 || known == 0 || width_ > 16) width_ = 0;
  }
}

uint64_t ChannelReader::Read(uint64_t first, uint64_t count) {
  // Cleared first, so a read that throws leaves an empty block instead of the old count.
  size_ = 0;
  if (count == 0) return 0;
  if (type_ == ZRF_TYPE_STRING) {
    HandedOutStrings out;
    out.count = count;
    const int32_t code = ZrfObjRawGetStringU_NT(&out.strings, &out.lengths, first, &out.count, handle_, channel_, 1);
    // After a failure count still holds the number asked for. It must be zero before Check throws,
    // or the destructor would walk slots that were not filled.
    if (code != 0) out.count = 0;
    Check(code);
    strings_.clear();
    for (uint64_t i = 0; i < out.count; ++i) {
      strings_.emplace_back(out.strings[i] != nullptr ? out.strings[i] : "", out.lengths[i]);
    }
    size_ = out.count;
    return size_;
  }
  // Check throws here, before the buffer is touched, so At and Numbers have no block of a type
  // without a width.
  if (width_ == 0) Check(ZRF_ERR_UNKNOWN_TYPE);
  // The raw values arrive first and are then replaced by the delivered type:
  // room for the widest of both.
  bytes_.resize(static_cast<size_t>(count) * 16);
  uint64_t got = count;
  Check(ZrfObjRawGet_NT(bytes_.data(), first, &got, handle_, channel_, 1));
  // Clamped so that size_ never exceeds the values the buffer was sized for.
  size_ = got < count ? got : count;
  return size_;
}

// The index must be below Size(); it is not checked here. The result owns its data, so it stays
// valid after the next Read.
CellValue ChannelReader::At(uint64_t i) const {
  if (type_ == ZRF_TYPE_STRING) {
    CellValue value;
    value.kind = CellValue::Kind::kString;
    value.text = strings_[static_cast<size_t>(i)];
    return value;
  }
  // Values lie packed at their own width; the 16 bytes per value in Read are room, not the stride.
  return DecodeCell(type_, bytes_.data() + i * width_);
}

void ChannelReader::Numbers(std::vector<double>* out) const {
  out->resize(static_cast<size_t>(size_));
  const unsigned char* bytes = bytes_.data();
  // Taken after the resize, which may move the storage.
  double* numbers = out->data();
  switch (type_) {
    case ZRF_TYPE_I8: Convert<int8_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_I16: Convert<int16_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_I32: Convert<int32_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_I64: Convert<int64_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_U8: case ZRF_TYPE_BOOL: Convert<uint8_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_U16: Convert<uint16_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_U32: Convert<uint32_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_U64: Convert<uint64_t>(bytes, size_, numbers); break;
    case ZRF_TYPE_F32: case ZRF_TYPE_F32_UNIT: Convert<float>(bytes, size_, numbers); break;
    case ZRF_TYPE_F64: case ZRF_TYPE_F64_UNIT: Convert<double>(bytes, size_, numbers); break;
    default:
      // Strings, timestamps and complex values come here, which agrees with CellNumber.
      for (double& number : *out) number = std::numeric_limits<double>::quiet_NaN();
  }
}
