#pragma once

#include <cstdint>
#include <vector>

class zrfFile;
class zrfHeaderWindow;

// Tells an index file that describes another data file (one copied over
// the data file, say, with the same layout but other property values) from
// the index file of this data file. For a bounded sample of the segments an
// index walk meets (the first, the last, and up to kSpread spread evenly
// over the index file in between) it compares the index file's copy of the
// segment's lead-in and metadata, byte for byte after the tag, with the
// bytes the data file holds where the index file says that segment starts.
// Segments outside the sample, and raw data, are not compared. A file
// opened for writing compares every segment: the writer builds on what the
// index file says, and a sample that misses a segment now may meet it once
// the file has grown, after which the file would no longer open.
class zrfIndexSample {
 public:
  static constexpr uint64_t kSpread = 8;

  zrfIndexSample(zrfFile& file, zrfHeaderWindow& index, uint64_t indexSize, uint64_t dataSize, bool everySegment);

  // A segment of the walk: its start in the index file and in the data file,
  // the length of its lead-in and metadata, and its whole length in the data
  // file (all ones when unknown). False when it belongs to the sample and
  // the two files differ.
  bool Segment(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength, uint64_t segmentLength);
  // Segments starting before this in the index file do not belong to the
  // sample (0 when every segment does): Skipped() may take them.
  uint64_t NextCheck() const { return everySegment_ ? 0 : nextCheck_; }
  // Segment() of the last of segments that start before NextCheck(): it is
  // the one Finish() compares unless another comes.
  void Skipped(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength, uint64_t segmentLength) {
    last_ = {indexPos, dataPos, headerLength, segmentLength, true, false};
  }
  // After the walk: compares the last segment unless it was compared.
  bool Finish();

 private:
  bool Matches(uint64_t indexPos, uint64_t dataPos, uint64_t headerLength, uint64_t segmentLength);
  // The data file's bytes [start, start + length): from the block of the
  // data file read last when it holds them, else from a new block (of many
  // segments when they are short) or from the buffer.
  const uint8_t* DataBytes(uint64_t start, uint64_t length, uint64_t segmentLength);

  zrfFile& file_;
  zrfHeaderWindow& index_;
  const uint64_t indexSize_;
  const uint64_t dataSize_;
  const bool everySegment_;
  uint64_t nextCheck_ = 0;  // the next segment starting at or after this is compared
  uint64_t checksDone_ = 0;
  struct {
    uint64_t indexPos, dataPos, headerLength, segmentLength;
    bool seen, compared;
  } last_ = {0, 0, 0, 0, false, false};
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> block_;
  uint64_t blockStart_ = 0;
};
