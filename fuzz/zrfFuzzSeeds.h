/*
 * Builds each harness's starting inputs in memory, using scratch files on disk as the intermediate
 * step. A zrfSeedWriter drives the public interface for one file, and the file functions return
 * its data and index bytes as read back from disk. HarnessSeeds then passes the data on whole, cut
 * into segments, and joined with the index, while the scaled-read descriptions come straight from
 * zrfScaleInputWriter without touching a file. A failed call does not stop the work: it raises the
 * count shared through SeedFailures, so that count means something only after the seeds have been
 * built.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format/zrfFormatConstants.h"
#include "format/zrfDataType.h"
#include "fuzz/zrfFuzzDataIndex.h"
#include "fuzz/zrfFuzzScaledRead.h"
#include "fuzz/zrfFuzzScratchDir.h"
#include "zarf.h"

// The seed corpus: small valid files written through the public interface,
// covering what the format can hold (both versions, both byte orders,
// every data type, strings, properties that change, renames, appended
// flushes, held-back channels, interleaved and aligned segments, an
// unfinished last segment, scaling information, acquisition-device raw
// data), and the inputs derived
// from them for each harness.

namespace zrfFuzz {

using zrfBytes = std::vector<uint8_t>;

struct zrfSeed {
  std::string name;
  zrfBytes bytes;
};

// A file that can't be opened gives an empty vector and no error, so a seed without an index file
// simply ends up with empty index bytes.
inline zrfBytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return zrfBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls of the seed writers that failed; a sound library leaves it at 0.
inline int& SeedFailures() {
  // A static inside an inline function is one object for the whole program, so writers used from
  // different translation units add to the same count.
  static int failures = 0;
  return failures;
}

// Writes one seed file and reports, on stderr, any call that failed.
class zrfSeedWriter {
 public:
  // The name becomes part of the scratch path, so two seeds of the same name would share one file.
  // Check only reports a failed open; the constructor still completes and later calls go on with
  // whatever handle is stored.
  zrfSeedWriter(const std::string& name, uint32_t version, uint32_t flags = 0)
      : path_(ScratchDir() + "/seed-" + name + ".zarf") {
    // Both the data file and its index go first, so a create never meets leftovers of an earlier
    // seed with this name, and Index can't return stale bytes.
    std::remove(path_.c_str());
    std::remove((path_ + "_index").c_str());
    Check(ZrfFileOpenExU_NT(path_.c_str(), ZRF_OPEN_MODE_CREATE, flags, version, &file_), "open");
  }
  // Closes only what Close has not closed already. UnfinishedFile depends on this: its bytes are
  // read while the handle is open, and the file is closed when the writer goes out of scope. The
  // result of this close is not counted.
  ~zrfSeedWriter() {
    if (file_ != ZRF_FILE_NONE) ZrfFileClose_NT(file_);
  }

  // Looks the path up again on each call and creates the object if needed, so callers can name a
  // channel or group for the first time in Values, Strings or Prop without preparing it.
  uint64_t Obj(const std::string& path) {
    uint64_t id = ZRF_OBJ_NONE;
    Check(ZrfObjCreateOrGetU_NT(path.c_str(), file_, &id), path.c_str());
    return id;
  }
  // The caller must keep T and type in step: the library gets a value count and an untyped
  // pointer, so an element size that differs from the type's would make it read the wrong bytes.
  template <typename T>
  void Values(const std::string& channel, uint32_t type, const std::vector<T>& values) {
    Check(ZrfObjRawSet_NT(type, values.size(), values.data(), file_, Obj(channel)), channel.c_str());
  }
  void Strings(const std::string& channel, const std::vector<const char*>& strings) {
    Check(ZrfObjRawSetStringU_NT(ZRF_TYPE_STRING, strings.size(), strings.data(), nullptr, file_, Obj(channel)),
          channel.c_str());
  }
  // For a string property, value is the text pointer itself; for other types it is the address of
  // the variable. Passing the address of a char pointer would store pointer bytes as text.
  void Prop(const std::string& object, const char* name, uint32_t type, const void* value) {
    Check(ZrfPropSetU_NT(name, type, value, file_, Obj(object)), name);
  }
  void Flush(uint32_t mode) { Check(ZrfFileBufFlush_NT(mode, file_), "flush"); }
  uint64_t File() const { return file_; }
  const std::string& Path() const { return path_; }

  // The data file and the index file as they are on disk now.
  zrfBytes Data() const { return ReadBytes(path_); }
  zrfBytes Index() const { return ReadBytes(path_ + "_index"); }

  // Clearing the handle keeps the destructor from closing it a second time. Data and Index still
  // work afterwards because they go by path, but calls that need the handle do not.
  void Close() {
    Check(ZrfFileClose_NT(file_), "close");
    file_ = ZRF_FILE_NONE;
  }

  void Check(int32_t rc, const char* what) const {
    if (rc == 0) return;
    ++SeedFailures();
    std::fprintf(stderr, "zarf seeds: %s: %s failed with %d\n", path_.c_str(), what, rc);
  }

 private:
  std::string path_;
  uint64_t file_ = ZRF_FILE_NONE;
};

// The name is used again by HarnessSeeds as the stem of the derived inputs' names, such as
// "scaled-segment0" and "scaled-with-index".
struct zrfSeedFile {
  std::string name;
  zrfBytes data;
  zrfBytes index;
};

// Typed properties on every level, channels of every numeric type, strings
// (empty ones among them), properties changed between flushes, a rename,
// raw data appended to the last segment, a held-back channel.
inline zrfSeedFile RichFile(const std::string& name, uint32_t version, uint32_t flags) {
  zrfSeedWriter w(name, version, flags);
  const char* title = "seed";
  w.Prop("/", "name", ZRF_TYPE_STRING, title);
  const int32_t rate = 1000;
  w.Prop("/'g'", "rate", ZRF_TYPE_I32, &rate);
  const double gain = 2.5;
  w.Prop("/'g'/'f64'", "gain", ZRF_TYPE_F64, &gain);
  const zrfTime when = {0x8000000000000000ull, 3600};
  w.Prop("/'g'", "start", ZRF_TYPE_TIMESTAMP, &when);
  const uint8_t on = 1;
  w.Prop("/'g'/'u8'", "enabled", ZRF_TYPE_BOOL, &on);
  const cmplx128 z = {1.0, -1.0};
  w.Prop("/'g'/'c128'", "z", ZRF_TYPE_COMPLEX128, &z);
  // The top bit is set, so the value lies above the signed 64-bit range. It serves both as a
  // property and as raw data, which takes it through both storage paths.
  const uint64_t big = 0xFEDCBA9876543210ull;
  w.Prop("/'g'/'u64'", "mask", ZRF_TYPE_U64, &big);

  w.Values<int8_t>("/'g'/'i8'", ZRF_TYPE_I8, {-1, 2, -3});
  w.Values<int16_t>("/'g'/'i16'", ZRF_TYPE_I16, {-300, 400});
  w.Values<int32_t>("/'g'/'i32'", ZRF_TYPE_I32, {1, 2, 3});
  w.Values<int64_t>("/'g'/'i64'", ZRF_TYPE_I64, {-5000000000ll});
  w.Values<uint8_t>("/'g'/'u8'", ZRF_TYPE_U8, {0, 255});
  w.Values<uint16_t>("/'g'/'u16'", ZRF_TYPE_U16, {65535});
  w.Values<uint32_t>("/'g'/'u32'", ZRF_TYPE_U32, {7, 8});
  w.Values<uint64_t>("/'g'/'u64'", ZRF_TYPE_U64, {big});
  w.Values<float>("/'g'/'f32'", ZRF_TYPE_F32, {0.5f, -0.25f});
  w.Values<double>("/'g'/'f64'", ZRF_TYPE_F64, {1.0, 2.0, 3.0});
  w.Values<zrfTime>("/'g'/'time'", ZRF_TYPE_TIMESTAMP, {when, when});
  w.Values<cmplx64>("/'g'/'c64'", ZRF_TYPE_COMPLEX64, {{1.0f, 2.0f}});
  w.Values<cmplx128>("/'g'/'c128'", ZRF_TYPE_COMPLEX128, {z});
  // Holds a text of length zero between others and one containing the quote character that
  // encloses names in object paths.
  w.Strings("/'g'/'text'", {"a", "", "bc", "it's"});
  w.Flush(ZRF_FLUSH_ALL);

  // Only raw data: appended to the last segment (4713) or a segment
  // without metadata (4712).
  w.Values<int32_t>("/'g'/'i32'", ZRF_TYPE_I32, {4, 5, 6});
  // No property is set and no new channel is named between the previous flush and the next one;
  // either would bring metadata into this step.
  w.Values<double>("/'g'/'f64'", ZRF_TYPE_F64, {4.0, 5.0, 6.0});
  w.Flush(ZRF_FLUSH_ALL_TO_DISK);

  // A second group, a changed property, a channel held back by its minimum
  // buffer size in a normal flush, then written by a forced one.
  const int32_t faster = 2000;
  w.Prop("/'g'", "rate", ZRF_TYPE_I32, &faster);
  // The minimum is 10. The normal flush finds three values waiting and the forced one finds four,
  // so the minimum is not reached in either case and only the kind of flush decides whether the
  // channel is written.
  w.Check(ZrfObjRawMinBufSizeSet_NT(10, w.File(), w.Obj("/'h'/'slow'")), "min buffer size");
  w.Values<int16_t>("/'h'/'slow'", ZRF_TYPE_I16, {1, 2, 3});
  // This channel has no minimum of its own set, so the normal flush has data to write while its
  // neighbour is held back.
  w.Values<int32_t>("/'h'/'fast'", ZRF_TYPE_I32, {9});
  w.Strings("/'g'/'text'", {"more"});
  w.Flush(ZRF_FLUSH_NORMAL);
  w.Values<int16_t>("/'h'/'slow'", ZRF_TYPE_I16, {4});
  w.Flush(ZRF_FLUSH_ALL_TO_DISK_ALT);

  // Renames: a channel, then its group.
  const char* renamedChannel = "fast2";
  w.Prop("/'h'/'fast'", "KX_UpdateChannelName", ZRF_TYPE_STRING, renamedChannel);
  // Flushing between the two renames puts them into separate writes, so a reader has to apply the
  // channel's new name before it meets the group's.
  w.Flush(ZRF_FLUSH_ALL);
  const char* renamedGroup = "h2";
  w.Prop("/'h'", "KX_UpdateGroupName", ZRF_TYPE_STRING, renamedGroup);
  w.Values<int32_t>("/'g'/'i32'", ZRF_TYPE_I32, {10});
  w.Flush(ZRF_FLUSH_ALL);
  // The close has to come before Data and Index, which read the disk: bytes still held by the open
  // handle would be absent from the seed.
  w.Close();
  return {name, w.Data(), w.Index()};
}

// Two channels written as one interleaved block (version 4713 only).
inline zrfSeedFile InterleavedFile() {
  zrfSeedWriter w("interleaved", ZRF_FORMAT_VERSION_4713);
  const uint64_t a = w.Obj("/'g'/'a'");
  const uint64_t b = w.Obj("/'g'/'b'");
  // Both channels need their layout before the block is handed over, since the block itself is
  // only a run of numbers. With two values per channel, the 16 bytes of rows split into 1, 2 for
  // the first channel and 10, 20 for the second.
  w.Check(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 2, 1, w.File(), a), "layout a");
  w.Check(ZrfObjSetIdx_NT(ZRF_TYPE_I32, 0, 1, 2, 1, w.File(), b), "layout b");
  const int32_t rows[] = {1, 10, 2, 20};
  w.Check(ZrfSgmtRawSet_NT(ZRF_TYPE_I32, sizeof rows, rows, w.File(), 1), "interleaved block");
  w.Flush(ZRF_FLUSH_ALL_TO_DISK);
  w.Close();
  return {"interleaved", w.Data(), w.Index()};
}

// A version 4713 file copied while its writer still has it open: the last
// segment's next segment offset is still all ones.
inline zrfSeedFile UnfinishedFile() {
  zrfSeedWriter w("unfinished", ZRF_FORMAT_VERSION_4713);
  w.Values<double>("/'g'/'c'", ZRF_TYPE_F64, {1.0, 2.0});
  w.Flush(ZRF_FLUSH_ALL_TO_DISK);
  w.Values<double>("/'g'/'c'", ZRF_TYPE_F64, {3.0});
  w.Values<int32_t>("/'g'/'d'", ZRF_TYPE_I32, {3});
  w.Flush(ZRF_FLUSH_ALL);
  // There is deliberately no Close before this line. The returned bytes are read before the
  // writer's destructor runs, so they show the file as it stands while still open.
  return {"unfinished", w.Data(), w.Index()};
}

// Scaling information stored as properties: a linear scale on the channel
// and a polynomial on the group, as the scale creators write them.
inline zrfSeedFile ScaledFile() {
  zrfSeedWriter w("scaled", ZRF_FORMAT_VERSION_4713);
  w.Values<int16_t>("/'g'/'c'", ZRF_TYPE_I16, {-2, 0, 3, 100});
  // This channel gets no scaling properties of its own, so the group's polynomial is the only
  // scaling information above it in this file.
  w.Values<int32_t>("/'g'/'d'", ZRF_TYPE_I32, {1, 2});
  // All ones as an input source means the raw data, where a small number would name another scale.
  const uint32_t one = 1, raw = 0xFFFFFFFFu, two = 2;
  // As a linear scale these turn the raw values -2, 0, 3 and 100 into -2, -1, 0.5 and 49. The
  // polynomial reuses them as coefficients 0 and 1, which is the same line when the index is the
  // power.
  const double slope = 0.5, offset = -1.0;
  w.Prop("/'g'/'c'", "KX_Scaling_Status", ZRF_TYPE_STRING, "unscaled");
  w.Prop("/'g'/'c'", "KX_Number_Of_Scales", ZRF_TYPE_U32, &one);
  w.Prop("/'g'/'c'", "KX_Scale[0]_Scale_Type", ZRF_TYPE_STRING, "Linear");
  w.Prop("/'g'/'c'", "KX_Scale[0]_Linear_Slope", ZRF_TYPE_F64, &slope);
  w.Prop("/'g'/'c'", "KX_Scale[0]_Linear_Y_Intercept", ZRF_TYPE_F64, &offset);
  w.Prop("/'g'/'c'", "KX_Scale[0]_Linear_Input_Source", ZRF_TYPE_U32, &raw);
  w.Prop("/'g'", "KX_Number_Of_Scales", ZRF_TYPE_U32, &one);
  w.Prop("/'g'", "KX_Scale[0]_Scale_Type", ZRF_TYPE_STRING, "Polynomial");
  w.Prop("/'g'", "KX_Scale[0]_Polynomial_Coefficients_Size", ZRF_TYPE_U32, &two);
  w.Prop("/'g'", "KX_Scale[0]_Polynomial_Coefficients[0]", ZRF_TYPE_F64, &offset);
  w.Prop("/'g'", "KX_Scale[0]_Polynomial_Coefficients[1]", ZRF_TYPE_F64, &slope);
  w.Prop("/'g'", "KX_Scale[0]_Polynomial_Input_Source", ZRF_TYPE_U32, &raw);
  w.Flush(ZRF_FLUSH_ALL);
  w.Close();
  return {"scaled", w.Data(), w.Index()};
}

// Acquisition-device raw data as a driver writes it: format-changing and
// digital-line raw scalers (one with a linear scale on top), raw buffer
// widths, metadata flushed to disk, then whole device buffers appended.
inline zrfSeedFile DeviceFile() {
  zrfSeedWriter w("device", ZRF_FORMAT_VERSION_4713);
  const uint64_t file = w.File();
  w.Obj("/'dev'");
  uint64_t scale = ZRF_SCALE_NUMBER_NEW;
  w.Check(ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_I16, 0, 2, 0, file, w.Obj("/'dev'/'analog'"), &scale),
          "format-changing scaler");
  uint64_t linear = 0;
  // Takes the number just returned for the format-changing scaler as its input, so it must run
  // before scale is reset for the next channel.
  w.Check(ZrfScaleCreateLinear_NT(scale, file, w.Obj("/'dev'/'analog'"), &linear, 0.5, 10), "linear scale");
  // The variable carries a number in and out. Without the reset, the next creation would be asked
  // for the number of the previous scaler instead of a new one.
  scale = ZRF_SCALE_NUMBER_NEW;
  w.Check(ZrfScaleCreateFormatChanging_NT(ZRF_RAW_TYPE_I24_BE, 1, 0, 0, file, w.Obj("/'dev'/'i24'"), &scale),
          "24-bit scaler");
  scale = ZRF_SCALE_NUMBER_NEW;
  w.Check(ZrfScaleCreateDigitalLine_NT(0, 0, 11, 1, file, w.Obj("/'dev'/'line'"), &scale), "digital line");
  // Two raw buffers with 6 and 3 bytes per sample. With the chunk size of 4, one device buffer is
  // 24 and 12 bytes, which is what the loop below allocates; changing a width or the chunk size
  // means changing both places.
  const uint32_t widths[] = {6, 3};
  w.Check(ZrfScaleSetRawWidthChunkSize_NT(widths, 2, 4, file), "raw widths");
  w.Check(ZrfFileFlushMetaData_NT(1, file), "metadata flush");
  w.Check(ZrfFileInitMultiOverlaps_NT(2, file), "buffer count");
  for (uint8_t chunk = 0; chunk < 3; ++chunk) {
    std::vector<uint8_t> b0(4 * widths[0]), b1(4 * widths[1]);
    // The pattern depends on chunk and position, so misplaced or swapped data shows. Byte 2 of
    // chunk 1 is 31 + 14 = 45. The largest values are 223 here and 89 in the second buffer, so
    // nothing wraps.
    for (size_t i = 0; i < b0.size(); ++i) b0[i] = static_cast<uint8_t>(chunk * 31 + i * 7);
    for (size_t i = 0; i < b1.size(); ++i) b1[i] = static_cast<uint8_t>(chunk * 17 + i * 5);
    void* buffers[] = {b0.data(), b1.data()};
    const uint64_t lengths[] = {b0.size(), b1.size()};
    uint64_t written = 0;
    w.Check(ZrfFileFlushRawData_NT(buffers, lengths, 0, file, &written), "device buffers");
  }
  w.Close();
  return {"device", w.Data(), w.Index()};
}

inline std::vector<zrfSeedFile> SeedFiles() {
  std::vector<zrfSeedFile> files = {
      RichFile("rich-4713", ZRF_FORMAT_VERSION_4713, 0),
      RichFile("rich-4712", ZRF_FORMAT_VERSION_4712, 0),
      RichFile("rich-4713-big-endian", ZRF_FORMAT_VERSION_4713, ZRF_OPEN_FLAG_BIG_ENDIAN),
      RichFile("rich-4713-aligned", ZRF_FORMAT_VERSION_4713, ZRF_OPEN_FLAG_EXTENDABLE),
      InterleavedFile(),
      UnfinishedFile(),
      ScaledFile(),
      DeviceFile(),
  };
  // A seed of no bytes at all: it yields no segments, and its form with an index is the separator
  // alone.
  files.push_back({"empty", {}, {}});
  return files;
}

// Each segment of a data file on its own, as the segment decoder takes it.
inline std::vector<zrfBytes> SegmentsOf(const zrfBytes& data) {
  std::vector<zrfBytes> segments;
  size_t pos = 0;
  while (pos + LEAD_IN_SIZE <= data.size()) {
    // The byte order has to be known before the offset can be read, and it is taken from a single
    // byte, so this test works the same for either order.
    const bool big = (data[pos + 4] & TOC_BIG_ENDIAN) != 0;
    uint64_t next = 0;
    for (int i = 0; i < 8; ++i) {
      // The first byte is shifted by 56 bits in big-endian data and by 0 otherwise. For example,
      // little-endian bytes 02 01 followed by zeros give 2 + 256 = 258.
      next |= uint64_t(data[pos + NEXT_SEGMENT_OFFSET_POS + i]) << (big ? 8 * (7 - i) : 8 * i);
    }
    const size_t rest = data.size() - pos - LEAD_IN_SIZE;
    // Comparing with the remaining length before adding avoids overflow. With 100 bytes left, an
    // offset of 40 ends the segment 40 bytes past the lead-in, while the all-ones offset of an
    // unfinished segment runs to the end of the data. Even an offset of 0 moves past the lead-in,
    // so the loop always ends.
    const size_t end = next > rest ? data.size() : pos + LEAD_IN_SIZE + static_cast<size_t>(next);
    segments.emplace_back(data.begin() + pos, data.begin() + end);
    pos = end;
  }
  // Trailing bytes too few for a lead-in are dropped and do not form a segment.
  return segments;
}

// Descriptions of a channel for the scaled-read harness: every scale type
// with plausible parameters, on the raw data of every type, and chains.
inline std::vector<zrfSeed> ScaledReadSeeds() {
  const uint32_t raw = 0xFFFFFFFFu;
  std::vector<zrfSeed> seeds;
  const auto add = [&seeds](const std::string& name, const zrfScaleInputWriter& w) {
    seeds.push_back({name, w.Bytes()});
  };
  // Sixteen bytes divide evenly into elements of 1, 2, 4 or 8 bytes. Read as little-endian 16-bit
  // integers they are 1, 2, 3, -1, 10000, -32768, 5 and 6, so small values, both signs and the
  // lower limit occur.
  const zrfBytes values = {1, 0, 2, 0, 3, 0, 0xFF, 0xFF, 0x10, 0x27, 0, 0x80, 5, 0, 6, 0};
  for (uint8_t t = 0; t < ScaledRawTypes().size(); ++t) {
    zrfScaleInputWriter w(t, t % 3 == 0, values);
    w.Count(1).Type(0, "Linear").Double(0, "Linear_Slope", 2.0).Double(0, "Linear_Y_Intercept", 1.0);
    w.Source(0, "Linear_Input_Source", raw);
    add("linear-type" + std::to_string(t), w);
  }
  // Doubles and words are kept apart because Param copies as many bytes as the parameter table
  // gives for the name. A name in doubles must be an 8-byte parameter there and one in words a
  // 4-byte one, and a name missing from the table must not be used.
  struct OneScale {
    const char* type;
    std::vector<std::pair<const char*, double>> doubles;
    std::vector<std::pair<const char*, uint32_t>> words;
  };
  const std::vector<OneScale> scales = {
      {"Reciprocal", {}, {{"Reciprocal_Input_Source", raw}}},
      {"Thermocouple", {}, {{"Thermocouple_Thermocouple_Type", 10073}, {"Thermocouple_Scaling_Direction", 0},
                             {"Thermocouple_Input_Source", raw}}},
      {"RTD", {{"RTD_Current_Excitation", 0.001}, {"RTD_R0_Nominal_Resistance", 100}, {"RTD_A", 3.9e-3},
               {"RTD_B", -5.8e-7}, {"RTD_C", -4.2e-12}, {"RTD_Lead_Wire_Resistance", 0}},
       {{"RTD_Resistance_Configuration", 2}, {"RTD_Input_Source", raw}}},
      {"Strain", {{"Strain_Poisson_Ratio", 0.3}, {"Strain_Gage_Resistance", 350}, {"Strain_Lead_Wire_Resistance", 0},
                  {"Strain_Initial_Bridge_Voltage", 0}, {"Strain_Gage_Factor", 2.0},
                  {"Strain_Bridge_Shunt_Calibration_Gain_Adjustment", 1}, {"Strain_Voltage_Excitation", 2.5}},
       {{"Strain_Configuration", 10183}, {"Strain_Input_Source", raw}}},
      {"Thermistor", {{"Thermistor_Excitation_Value", 1e-4}, {"Thermistor_R1_Reference_Resistance", 5000},
                      {"Thermistor_Lead_Wire_Resistance", 0}, {"Thermistor_A", 1.3e-3}, {"Thermistor_B", 2.3e-4},
                      {"Thermistor_C", 1e-7}, {"Thermistor_Temperature_Offset", 0}},
       {{"Thermistor_Resistance_Configuration", 2}, {"Thermistor_Excitation_Type", 10134},
        {"Thermistor_Input_Source", raw}}},
      {"SoftwareQuarterBridgeCompletion", {{"SoftwareQuarterBridgeCompletion_Nominal_Resistance", 350}},
       {{"SoftwareQuarterBridgeCompletion_Input_Source", raw}}},
      {"Resistance", {{"Resistance_Leakage", 0.01}}, {{"Resistance_Input_Source", raw}}},
      {"GPSOffset", {}, {{"GPSOffset_Input_Source", raw}}},
      {"PositionEncoding", {{"PositionEncoder_Position_Increment", 0.1}}, {{"PositionEncoder_Input_Source", raw}}},
      {"TEDSLinear", {{"TEDSLinear_M", 3}, {"TEDSLinear_B", -1}},
       {{"TEDSLinear_Map_Method", 0}, {"TEDSLinear_Input_Source", raw}}},
      {"RosetteStrain", {{"RosetteStrain_Gage_Orientation", 45}},
       {{"RosetteStrain_Rosette_Type", 15968}, {"RosetteStrain_Rosette_Measurement_Type", 15974},
        {"RosetteStrain_First_Input_Source", raw}, {"RosetteStrain_Second_Input_Source", raw},
        {"RosetteStrain_Third_Input_Source", raw}}},
      {"Subtract", {}, {{"Subtract_Left_Operand_Input_Source", raw}, {"Subtract_Right_Operand_Input_Source", raw}}},
      {"Add", {}, {{"Add_Left_Operand_Input_Source", raw}, {"Add_Right_Operand_Input_Source", raw}}},
      {"SampleClockedPeriod", {},
       {{"SampleClockedPeriod_First_Input_Source", raw}, {"SampleClockedPeriod_Second_Input_Source", raw}}},
      {"CounterAdding", {},
       {{"CounterAdding_Data_Type", ZRF_TYPE_I32}, {"CounterAdding_First_Input_Source", raw},
        {"CounterAdding_Second_Input_Source", raw}}},
      {"Masking", {},
       {{"Masking_Sentinel_Value", 3}, {"Masking_First_Input_Source", raw}, {"Masking_Second_Input_Source", raw}}},
      {"Dividing", {},
       {{"Dividing_Numerator_Data_Type", ZRF_TYPE_I32}, {"Dividing_Denominator_Data_Type", ZRF_TYPE_I32},
        {"Dividing_Numerator_Input_Source", raw}, {"Dividing_Denominator_Input_Source", raw}}},
  };
  for (const OneScale& s : scales) {
    // Raw type index 2 is the 32-bit signed integer, so the sixteen bytes become four values, the
    // first being 131073.
    zrfScaleInputWriter w(2, false, values);
    w.Count(1).Type(0, s.type);
    for (const auto& d : s.doubles) w.Double(0, d.first, d.second);
    for (const auto& u : s.words) w.Source(0, u.first, u.second);
    add(std::string("scale-") + s.type, w);
  }
  {
    zrfScaleInputWriter w(9, false, values);
    // The mask is a 64-bit integer, which fits neither list of OneScale, so this scale goes
    // through Param directly.
    const uint64_t mask = 0xFF;
    w.Count(1).Type(0, "CounterStatus").Param(0, "CounterStatus_Mask", &mask);
    w.Source(0, "CounterStatus_Input_Source", raw);
    add("scale-CounterStatus", w);
  }
  {
    zrfScaleInputWriter w(2, false, values);
    // Flat writes a size record of 3 and then one record for each element, describing 1 + 0.5x +
    // 0.25x² when the index is the power.
    w.Count(1).Type(0, "Polynomial").Flat(0, "Polynomial_Coefficients", {1.0, 0.5, 0.25});
    w.Source(0, "Polynomial_Input_Source", raw);
    add("scale-Polynomial", w);
  }
  {
    zrfScaleInputWriter w(2, false, values);
    // The two arrays belong together by index and so need the same length: 0, 10 and 100
    // correspond to 0, 1 and 2.
    w.Count(1).Type(0, "Table").Flat(0, "Table_Pre_Scaled_Values", {0, 10, 100});
    w.Flat(0, "Table_Scaled_Values", {0, 1, 2}).Source(0, "Table_Input_Source", raw);
    add("scale-Table", w);
  }
  {
    zrfScaleInputWriter w(2, false, values);
    // The rows differ in length on purpose. The records are an outer size of 2, then row sizes of
    // 2 and 3, each followed by its elements, and the two ranges below match the two rows.
    w.Count(1).Type(0, "PieceWisePolynomial").Rows(0, "PieceWisePolynomial_Coefficients", {{0, 1}, {1, 2, 3}}, false);
    w.Flat(0, "PieceWisePolynomial_Poly_Scale_Ranges", {0, 5}).Source(0, "PieceWisePolynomial_Input_Source", raw);
    add("scale-PieceWisePolynomial", w);
  }
  {
    zrfScaleInputWriter w(2, false, values);
    w.Count(1).Type(0, "TEDSPieceWisePolynomial");
    // With pairs set, a row's size counts pairs, so these rows have sizes 1 and 2. The second row
    // is stored as [1][0][0] = 2, [1][0][1] = 0, [1][1][0] = 1 and [1][1][1] = 1.
    w.Rows(0, "TEDSPieceWisePolynomial_Coefficients", {{1, 1}, {2, 0, 1, 1}}, true);
    w.Flat(0, "TEDSPieceWisePolynomial_Poly_Scale_Ranges", {0, 5});
    w.Source(0, "TEDSPieceWisePolynomial_Input_Source", raw);
    add("scale-TEDSPieceWisePolynomial", w);
  }
  {
    // A chain: linear on the raw data, reciprocal of it, then the sum of
    // both; and an AdvancedAPI marker that stands for the scale before it.
    zrfScaleInputWriter w(3, false, values);
    // The count includes the marker, and the input sources 0 and 1 below refer to scale numbers in
    // this chain. A raw value of 1 would give 3 from the linear scale, 1/3 from the reciprocal and
    // about 3.33 as their sum.
    w.Count(4).Type(0, "Linear").Double(0, "Linear_Slope", 2).Double(0, "Linear_Y_Intercept", 1);
    w.Source(0, "Linear_Input_Source", raw);
    w.Type(1, "Reciprocal").Source(1, "Reciprocal_Input_Source", 0);
    w.Type(2, "Add").Source(2, "Add_Left_Operand_Input_Source", 0).Source(2, "Add_Right_Operand_Input_Source", 1);
    w.Type(3, "AdvancedAPI");
    add("chain", w);
  }
  {
    // Scales on the group and on the file object, none on the channel.
    zrfScaleInputWriter w(4, false, values);
    // Place 1 adds 6 to the kind byte, making the count record 6 and the type record 7.
    // ApplyRecord divides by 6 to pick the group and takes the remainder to get the kind back.
    w.Count(1, 1).Type(0, "Reciprocal", 1);
    add("group-scale", w);
  }
  return seeds;
}

// The inputs of every harness, by harness name.
struct zrfHarnessSeeds {
  std::vector<zrfSeed> inMemOpen;
  std::vector<zrfSeed> segmentDecode;
  std::vector<zrfSeed> dataIndex;
  std::vector<zrfSeed> scaledRead;
};

inline zrfHarnessSeeds HarnessSeeds() {
  zrfHarnessSeeds seeds;
  for (const zrfSeedFile& f : SeedFiles()) {
    seeds.inMemOpen.push_back({f.name, f.data});
    const std::vector<zrfBytes> segments = SegmentsOf(f.data);
    for (size_t i = 0; i < segments.size(); ++i) {
      seeds.segmentDecode.push_back({f.name + "-segment" + std::to_string(i), segments[i]});
    }
    zrfBytes pair = f.data;
    // The separator goes in even when the index is empty, so the harness can tell a pair from the
    // plain data file added below, which has no separator appended.
    pair.insert(pair.end(), kIndexSeparator, kIndexSeparator + kIndexSeparatorSize);
    pair.insert(pair.end(), f.index.begin(), f.index.end());
    seeds.dataIndex.push_back({f.name + "-with-index", pair});
    seeds.dataIndex.push_back({f.name, f.data});
  }
  seeds.scaledRead = ScaledReadSeeds();
  return seeds;
}

}  // namespace zrfFuzz
