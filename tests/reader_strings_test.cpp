// Reading string values: the file's string blocks, then pending strings.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "format/zrfByteWriter.h"
#include "format/zrfStringBlock.h"
#include "reader/zrfStringRead.h"
#include "support/reader_test_support.h"

namespace {

// Places string blocks in a data file, describes them with indexes on the file's object, adds
// pending strings to the handle's object and checks what zrfReadStrings hands out. Build lays the
// strings down in the order of all_, so a run read back can be compared with a slice of it. Read
// makes the call, and TakeStrings copies the result and frees it. The last tests use damaged
// blocks, another value type or bad arguments and expect an error code.
std::vector<uint8_t> Block(const std::vector<std::string>& strings, bool bigEndian) {
  zrfStringBlockBuilder builder;
  for (const std::string& s : strings) builder.Add(s.data(), s.size());
  return builder.Build(bigEndian);
}

// The strings handed out, freed after copying; lengths from the array when
// one was asked for, else from the terminator.
std::vector<std::string> TakeStrings(char** strings, uint32_t* lengths, uint64_t count) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < count; ++i) {
    out.push_back(lengths != nullptr ? std::string(strings[i], lengths[i]) : std::string(strings[i]));
    std::free(strings[i]);
  }
  // The pointer array goes last because the loop still reads from it. A null lengths array is
  // fine, as free ignores null.
  std::free(strings);
  std::free(lengths);
  return out;
}

// One segment with two chunks of three strings (15 bytes each), another
// with one chunk of two strings, and two pending strings.
class StringReadTest : public ReaderTest {
 protected:
  // Positions 0-2 and 3-5 are the two chunks of the first segment, 6-7 the second segment, 8-9
  // pending. The empty strings sit inside one chunk and at the end of another.
  const std::vector<std::string> all_ = {"a", "", "bc", "x", "yz", "", "jk", "lmn", "p1", "p2"};

  void Build(bool bigEndian) {
    std::vector<uint8_t> bytes(8, 0xEE);
    auto add = [&](const std::vector<std::string>& strings) {
      const uint64_t at = bytes.size();
      const std::vector<uint8_t> block = Block(strings, bigEndian);
      bytes.insert(bytes.end(), block.begin(), block.end());
      bytes.insert(bytes.end(), 5, 0xEE);
      return at;
    };
    const uint64_t c0 = add({"a", "", "bc"});
    const uint64_t c1 = add({"x", "yz", ""});
    const uint64_t c2 = add({"jk", "lmn"});
    OpenData(bytes, bigEndian);

    zrfObj& fileObj = FileObj("/'g'/'s'");
    auto first = ReaderIdx(zrfTypeString, {c0, c1 - c0, 2, 3});
    first->bytesPerChunk = 15;
    auto second = ReaderIdx(zrfTypeString, {c2, 0, 1, 2});
    second->bytesPerChunk = 8 + 5;
    fileObj.Indexes().push_back(std::move(first));
    fileObj.Indexes().push_back(std::move(second));

    zrfObj& obj = ViewObj("/'g'/'s'");
    obj.Indexes().push_back(std::make_unique<zrfIdx>(zrfTypeString, 2));
    // Pending strings keep their offsets and their characters apart.
    const std::vector<uint8_t> pending = Block({"p1", "p2"}, bigEndian);
    obj.Pending().raw.assign(pending.begin(), pending.begin() + 8);
    obj.Pending().text.assign(pending.begin() + 8, pending.end());
  }

  std::vector<std::string> Read(uint64_t first, uint64_t count, bool withLengths, bool narrow = false) {
    char** strings = nullptr;
    uint32_t* lengths = nullptr;
    uint64_t n = count;
    zrfReadStrings(handleState_, ViewObj("/'g'/'s'"), &strings, withLengths ? &lengths : nullptr, first, &n,
                   true, narrow);
    EXPECT_NE(nullptr, strings);
    EXPECT_EQ(withLengths, lengths != nullptr);
    return TakeStrings(strings, lengths, n);
  }
};

TEST_F(StringReadTest, DeliversEveryRunAcrossChunksSegmentsAndPending) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    file_.model.Clear();
    handleState_.view.objects.Clear();
    Build(bigEndian);
    const uint64_t total = all_.size();
    for (uint64_t first = 0; first <= total + 1; ++first) {
      for (uint64_t count = 0; count <= total + 1; ++count) {
        const uint64_t from = std::min(first, total);
        const std::vector<std::string> expected(all_.begin() + from,
                                                all_.begin() + std::min(total, from + count));
        ASSERT_EQ(expected, Read(first, count, (first + count) % 2 == 0)) << first << " " << count;
      }
    }
  }
}

TEST_F(StringReadTest, LengthsAndTerminators) {
  Build(false);
  char** strings = nullptr;
  uint32_t* lengths = nullptr;
  uint64_t count = UINT64_MAX;
  zrfReadStrings(handleState_, ViewObj("/'g'/'s'"), &strings, nullptr, 0, &count, true, false);
  ASSERT_EQ(all_.size(), count);
  // Without a lengths array every string ends with a zero byte.
  for (uint64_t i = 0; i < count; ++i) EXPECT_STREQ(all_[i].c_str(), strings[i]);
  TakeStrings(strings, nullptr, count);

  count = 3;
  zrfReadStrings(handleState_, ViewObj("/'g'/'s'"), &strings, &lengths, 6, &count, true, false);
  ASSERT_EQ(3u, count);
  EXPECT_EQ((std::vector<uint32_t>{2, 3, 2}), std::vector<uint32_t>(lengths, lengths + 3));
  EXPECT_EQ((std::vector<std::string>{"jk", "lmn", "p1"}), TakeStrings(strings, lengths, count));

  // Text in the locale's encoding: ASCII passes unchanged, zero-terminated.
  EXPECT_EQ((std::vector<std::string>{"x", "yz", ""}), Read(3, 3, true, true));
  EXPECT_EQ((std::vector<std::string>{"x", "yz", ""}), Read(3, 3, false, true));
}

TEST_F(StringReadTest, WithoutFromFileNothingIsRead) {
  Build(false);
  char** strings = reinterpret_cast<char**>(0x1);
  uint64_t count = 5;
  zrfReadStrings(handleState_, ViewObj("/'g'/'s'"), &strings, nullptr, 0, &count, false, false);
  EXPECT_EQ(5u, count);
  EXPECT_EQ(reinterpret_cast<char**>(0x1), strings);
}

TEST_F(ReaderTest, BrokenStringBlocksAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint32_t> ends;
    uint64_t bytesPerChunk;
    int32_t code;
  };
  // Three strings; the characters area holds 4 bytes.
  const Case cases[] = {
      {"end offset goes backwards", {2, 1, 4}, 16, ZRF_ERR_READ_FAILED},
      {"end offset beyond the block", {1, 2, 5}, 16, ZRF_ERR_READ_FAILED},
      {"table larger than the block", {1, 2, 4}, 8, ZRF_ERR_READ_FAILED},
      {"block larger than the file", {1, 2, 4}, 1u << 30, ZRF_ERR_READ_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file_.model.Clear();
    handleState_.view.objects.Clear();
    std::vector<uint8_t> bytes;
    zrfByteWriter w(bytes, false);
    for (uint32_t e : c.ends) w.u32(e);
    w.bytes("abcd", 4);
    OpenData(bytes);
    auto idx = ReaderIdx(zrfTypeString, {0, 16, 1, 3});
    idx->bytesPerChunk = c.bytesPerChunk;
    FileObj("/'g'/'s'").Indexes().push_back(std::move(idx));

    char** strings = nullptr;
    uint64_t count = 3;
    EXPECT_EQ(c.code, CodeOf([&] {
                zrfReadStrings(handleState_, ViewObj("/'g'/'s'"), &strings, nullptr, 0, &count, true, false);
              }));
    // Nothing is handed out on failure (the leak checker sees the rest).
    EXPECT_EQ(nullptr, strings);
    EXPECT_EQ(3u, count);
  }
}

TEST_F(ReaderTest, StringReadOfOtherChannelsAndArguments) {
  OpenData(std::vector<uint8_t>(16, 0));
  FileObj("/'g'/'c'").Indexes().push_back(ReaderIdx(zrfTypeI32, {0, 16, 1, 4}));
  char** strings = nullptr;
  uint64_t count = 2;
  zrfObj& obj = ViewObj("/'g'/'c'");
  EXPECT_EQ(ZRF_ERR_NOT_STRING,
            CodeOf([&] { zrfReadStrings(handleState_, obj, &strings, nullptr, 0, &count, true, false); }));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT,
            CodeOf([&] { zrfReadStrings(handleState_, obj, nullptr, nullptr, 0, &count, true, false); }));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT,
            CodeOf([&] { zrfReadStrings(handleState_, obj, &strings, nullptr, 0, nullptr, true, false); }));
  FileObj("/'g'/'c'").LastIdx()->dimension = 2;
  EXPECT_EQ(ZRF_ERR_MULTIDIMENSIONAL,
            CodeOf([&] { zrfReadStrings(handleState_, obj, &strings, nullptr, 0, &count, true, false); }));
}

}  // namespace
