#pragma once

#include <cstdint>
#include <string>

class zrfFile;
struct zrfDeleteRequest;

// How the segments of a rewrite follow each other in the output file.
enum class zrfCompactMode : uint32_t {
  kSinglePiece = 0,  // the whole file in one segment
  kFirstPiece = 1,   // the first of several segments: the output starts empty
  kMiddlePiece = 2,  // appended
  kLastPiece = 3,    // appended
};

struct zrfCompactOutput {
  std::string path;  // UTF-8; an existing file, emptied or appended to by mode
  zrfCompactMode mode = zrfCompactMode::kSinglePiece;
  uint32_t version = 0;
  bool bigEndian = false;
};

// Writes a loaded file as one new segment: every object in file order with
// its full path, all its properties and an index for all its values (or,
// with a deletion request, the kept ones), and every channel's values in
// one contiguous block, channels in metadata order. The output is closed
// (and forced to the device) before this returns.
//
// Fails with ZRF_ERR_HAS_SKIPPED for a file loaded with skipped sub-objects; for any
// index of a channel: the type codes of an unusable data type, ZRF_ERR_MULTIDIMENSIONAL for
// a dimension of 2 or more, ZRF_ERR_VOREX_REWRITE for acquisition-device raw data, ZRF_ERR_UNCOPYABLE_INDEX
// for any other acquisition-device index, ZRF_ERR_TYPE_MISMATCH when the indexes disagree
// on the data type; the deletion request's failures; ZRF_ERR_WRITE_FAILED when writing
// and ZRF_ERR_CLOSE_FAILED when closing fails; ZRF_ERR_READ_FAILED when the file holds fewer values than
// its indexes describe.
//
// When the loaded file carries a progress receiver with weight W, nine
// tenths of W are reported in proportion to the bytes written.
void zrfWriteCompact(zrfFile& file, const zrfDeleteRequest* deletion, const zrfCompactOutput& output);
