// Data type sizes and codes, and building and splitting object paths. Paths
// are handled byte by byte, so the A and U variants are the same functions.
#include <cstring>
#include <string>
#include <string_view>

#include "base/zrfHandOut.h"
#include "base/zrfThrow.h"
#include "format/zrfObjPath.h"
#include "format/zrfTypeTable.h"
#include "zarf.h"

namespace {

// Looks up data type sizes and codes, joins a group and a channel name into an object path, and
// takes either name out of a path again. No handle or lock is involved: each call works on its
// arguments alone. Names travel as views into the caller's bytes until the path code has built its
// result, which goes out as a handed-out block or, in the Ex variant, into the caller's buffer. A
// null name counts as an empty one.
std::string_view NameOf(const char* name) { return name ? std::string_view(name) : std::string_view(); }

// A name given with a length ends at its first zero byte.
std::string_view NameOf(const char* name, uint64_t length) {
  if (!name) return {};
  // The five bytes "ab", zero, "cd" with a length of 5 give "ab"; "abcd" with a length of 2 also
  // gives "ab", so no terminator is needed within the length.
  const void* zero = std::memchr(name, 0, length);
  return std::string_view(name, zero ? static_cast<const char*>(zero) - name : length);
}

void CreateObjPath(char** out_path, const char* group_name, const char* channel_name) {
  if (!out_path) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfHandOutBytes(zrfMakeObjPath(NameOf(group_name), NameOf(channel_name)), out_path);
}

// The parser needs at least one byte; an empty path names nothing.
std::string_view CheckedPath(char** out_name, const char* object_path) {
  if (!out_name || !object_path) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  if (*object_path == '\0') zrfRaise(ZRF_ERR_INVALID_OBJECT);
  return object_path;
}

// CheckedPath runs as the innermost argument, so a null pointer or an empty path raises before the
// parser sees it.
void GroupNameFromObjPath(char** out_name, const char* object_path) {
  zrfHandOutBytes(zrfGroupNameOf(CheckedPath(out_name, object_path)), out_name);
}

void ChannelNameFromObjPath(char** out_name, const char* object_path) {
  zrfHandOutBytes(zrfChannelNameOf(CheckedPath(out_name, object_path)), out_name);
}

}  // namespace

void ZrfGetLengthOfType(uint32_t data_type, uint32_t* out_size, zrfBool* out_found) {
  if (!out_size || !out_found) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_found = 0;
  zrfDataType full;
  // Both tests must pass. Otherwise out_found stays 0 and out_size keeps whatever the caller had
  // in it.
  if (zrfFindFullType(data_type, &full) && zrfCheckType(full, false)) {
    *out_size = zrfTypeSize(full);
    *out_found = 1;
  }
}

// Unlike ZrfGetLengthOfType this doesn't run zrfCheckType, so a code can be found here and still
// have no length there.
void ZrfConvertToFullType(uint32_t data_type, uint32_t* out_full_type, zrfBool* out_found) {
  if (!out_full_type || !out_found) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_found = 0;
  zrfDataType full;
  if (zrfFindFullType(data_type, &full)) {
    *out_full_type = full;
    *out_found = 1;
  }
}

void ZrfCreateObjPathA(char** out_path, const char* group_name, const char* channel_name) {
  CreateObjPath(out_path, group_name, channel_name);
}

void ZrfCreateObjPathU(char** out_path, const char* group_name, const char* channel_name) {
  CreateObjPath(out_path, group_name, channel_name);
}

void ZrfCreateObjPathEx(char* out_buffer, const char* group_name, uint64_t group_length,
                        const char* channel_name, uint64_t channel_length) {
  if (!out_buffer) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  const std::string path =
      zrfMakeObjPath(NameOf(group_name, group_length), NameOf(channel_name, channel_length));
  // The extra byte is the terminating zero: a path of 7 bytes fills 8. No buffer size is passed
  // in, so the caller must provide enough room for the whole path.
  std::memcpy(out_buffer, path.c_str(), path.size() + 1);
}

void ZrfGroupNameFromObjPathA(char** out_name, const char* object_path) {
  GroupNameFromObjPath(out_name, object_path);
}

void ZrfGroupNameFromObjPathU(char** out_name, const char* object_path) {
  GroupNameFromObjPath(out_name, object_path);
}

void ZrfChannelNameFromObjPathA(char** out_name, const char* object_path) {
  ChannelNameFromObjPath(out_name, object_path);
}

void ZrfChannelNameFromObjPathU(char** out_name, const char* object_path) {
  ChannelNameFromObjPath(out_name, object_path);
}
