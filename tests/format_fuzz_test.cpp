/*
 * Builds well-formed segments in memory, damages copies of them and hands them to the segment
 * decoder. Seeds supplies the starting segments, Mutate applies a few random edits, and Feed runs
 * the decoder and adds library exceptions to the caller's counter. The tests first show that the
 * undamaged seeds decode, then cut them at successive lengths, then damage them at random. The
 * generator starts from a fixed state, so a failing variant comes up again on the next run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format/zrfLeadIn.h"
#include "format/zrfMetadataEncoder.h"
#include "format/zrfStringBlock.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "support/format_test_support.h"
#include "fuzz/zrfFuzzSegmentDecode.h"

// Feeds damaged segments to the decoders: every one must either decode or
// fail with a library error code, and never read outside its buffer (the
// sanitizer build checks that).

namespace {

// Deterministic on every platform, unlike the standard distributions.
class XorShift {
 public:
  // The seed must not be zero: shifting and xoring a zero state leaves it zero, and Next would
  // then return 0 for ever.
  explicit XorShift(uint64_t seed) : s_(seed) {}
  uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  // n must be above zero, since it is the divisor.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t s_;
};

// A segment with one entry of every kind: the file object with typed
// properties, a renamed group, string, numeric and device channels, and an
// entry that refers to the previous segment.
std::vector<uint8_t> RichSegment(bool bigEndian, bool interleaved) {
  zrfMetadataEncoder encoder(bigEndian);
  const bool be = bigEndian;
  std::vector<std::vector<uint8_t>> fileProps = {
      PropEntry("name", 32, StringValue("run", be), be),
      PropEntry("count", 3, {0, 0, 0, 7}, be),
      PropEntry("when", 68, std::vector<uint8_t>(16, 1), be),
      PropEntry("ext", 11, std::vector<uint8_t>(10, 2), be),
      PropEntry("wide", 0x30001, {1, 2, 3}, be),
  };
  std::vector<zrfByteSpan> spans;
  for (const auto& p : fileProps) spans.push_back({p.data(), p.size()});
  encoder.AddObject("/", nullptr, nullptr, spans);

  std::vector<uint8_t> rename = PropEntry("KX_UpdateGroupName", 32, StringValue("h", be), be);
  encoder.AddObject("/'g'", nullptr, nullptr, {{rename.data(), rename.size()}});

  zrfIdx text(32, 3);
  // Has to agree with the string block built below from "a", "" and "bc", so a change to those
  // strings means a change here.
  text.bytesPerChunk = 15;
  std::vector<uint8_t> channelRename = PropEntry("KX_UpdateChannelName", 32, StringValue("t2", be), be);
  encoder.AddObject("/'g'/'t'", &text, nullptr, {{channelRename.data(), channelRename.size()}});

  zrfIdx shorts(2, 3);
  encoder.AddObject("/'g'/'s'", &shorts, nullptr, {});

  zrfIdx same(3, 3);
  // Passing the index as its own predecessor makes the encoder write the short form that refers to
  // the previous segment.
  encoder.AddObject("/'g'/'c'", &same, &same, {});

  zrfVorexFCIdx fc;
  fc.dataType = 2;
  fc.valuesPerChunk = 2;
  fc.records.push_back({3, 0, 2, 0x10, 1});
  fc.rawWidths = {4};
  encoder.AddObject("/'g'/'fc'", &fc, nullptr, {});

  zrfVorexDLIdx dl;
  dl.valuesPerChunk = 2;
  dl.records.push_back({0, 1, 3, 1, 2});
  dl.rawWidths = {4};
  encoder.AddObject("/'g'/'dl'", &dl, nullptr, {});

  std::vector<uint8_t> metadata = encoder.Finish();
  zrfStringBlockBuilder strings;
  for (const char* s : {"a", "", "bc"}) strings.Add(s, std::strlen(s));
  std::vector<uint8_t> raw = strings.Build(be);
  // 3 * 2 bytes for 's', 3 * 4 for 'c', and 8 that match two device values at a raw width of 4.
  for (int i = 0; i < 3 * 2 + 3 * 4 + 8; ++i) raw.push_back(static_cast<uint8_t>(i));

  const uint32_t toc = 0x0E | (be ? TOC_BIG_ENDIAN : 0) | (interleaved ? TOC_INTERLEAVED : 0);
  std::vector<uint8_t> segment(LEAD_IN_SIZE);
  zrfEncodeLeadIn(segment.data(), toc, 4713, LEAD_IN_SIZE + metadata.size() + raw.size(),
                  metadata.size());
  segment.insert(segment.end(), metadata.begin(), metadata.end());
  segment.insert(segment.end(), raw.begin(), raw.end());
  return segment;
}

// Runs one variant in a buffer of exactly its size.
void Feed(const std::vector<uint8_t>& bytes, size_t* failures) {
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  // The check keeps memcpy away from the null pointer that an empty vector may return.
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  try {
    zrfFuzz::DecodeSegment(exact.get(), bytes.size());
  } catch (const zrfException&) {
    // A library exception is an accepted outcome and is only counted; the calling test decides how
    // many there may be.
    ++*failures;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unexpected exception: " << e.what();
  }
}

// Works on its own copy and makes one to three edits, which may hit the same place twice. The
// input must not be empty, because its size is passed to Below.
std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, XorShift& rng) {
  const uint32_t interesting[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE,
                                  static_cast<uint32_t>(bytes.size()), 4713, 4714, 32};
  const int edits = 1 + static_cast<int>(rng.Below(3));
  for (int i = 0; i < edits; ++i) {
    const size_t at = rng.Below(bytes.size());
    // Half of the edits flip a single bit; so do those with fewer than four bytes left, where a
    // 32-bit store would run past the end.
    if (rng.Below(2) == 0 || at + 4 > bytes.size()) {
      bytes[at] ^= static_cast<uint8_t>(1u << rng.Below(8));
    } else {
      const uint32_t v = interesting[rng.Below(sizeof interesting / sizeof interesting[0])];
      // The byte order is drawn separately from the segment's own, so a value may land in a field
      // as it is or byte-swapped.
      zrfStoreU32(&bytes[at], v, rng.Below(2) == 0);
    }
  }
  return bytes;
}

std::vector<std::vector<uint8_t>> Seeds() {
  return {ExampleSegment(), ExampleSegmentBigEndian(), RichSegment(false, false),
          RichSegment(true, false), RichSegment(false, true)};
}

TEST(FormatFuzz, SeedsDecode) {
  for (const auto& seed : Seeds()) {
    size_t failures = 0;
    Feed(seed, &failures);
    EXPECT_EQ(0u, failures);
  }
}

TEST(FormatFuzz, TruncatedSegments) {
  for (const auto& seed : Seeds()) {
    size_t failures = 0;
    for (size_t n = 0; n < seed.size(); ++n) {
      Feed(std::vector<uint8_t>(seed.begin(), seed.begin() + n), &failures);
    }
    // Asks for one failure per seed, not one per length, so a cut segment that still decodes is
    // accepted.
    EXPECT_GT(failures, 0u);
  }
}

TEST(FormatFuzz, DamagedSegments) {
  // One generator runs through the seeds in turn, so adding a seed or another draw changes the
  // variants that come after it.
  XorShift rng(0x5EED5EED12345678ull);
  size_t failures = 0;
  size_t variants = 0;
  for (const auto& seed : Seeds()) {
    for (int i = 0; i < 1000; ++i, ++variants) Feed(Mutate(seed, rng), &failures);
  }
  // Together the two bounds catch a decoder that accepts all the variants as well as one that
  // rejects them all.
  EXPECT_GT(failures, 0u);
  EXPECT_LT(failures, variants);
}

}  // namespace
