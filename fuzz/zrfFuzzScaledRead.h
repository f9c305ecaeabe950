#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/zrfFuzzCheck.h"
#include "fuzz/zrfFuzzReadAll.h"
#include "fuzz/zrfFuzzScratchDir.h"
#include "zarf.h"

// Scaled reads of a channel whose scaling information comes from the input.
// A byte-level mutation of a whole file hardly ever produces a coherent set
// of scaling properties, so this harness takes a compact description
// instead: the channel's raw type and values, then property records that
// name scales, scale types and parameters from the vocabulary below (or
// give free-form names). The harness writes the file through the public
// interface, reopens it and reads every value, which builds and evaluates
// the scaler chain.

namespace zrfFuzz {

struct zrfScaleParam {
  const char* name;  // after KX_Scale[n]_
  uint32_t type;
};

inline const std::vector<const char*>& ScaleTypeNames() {
  static const std::vector<const char*> names = {
      "Linear", "Polynomial", "Subtract", "Thermocouple", "Add", "RTD", "Table", "Strain",
      "Thermistor", "PieceWisePolynomial", "SoftwareQuarterBridgeCompletion", "Resistance",
      "Reciprocal", "GPSOffset", "PositionEncoding", "TEDSLinear", "TEDSPieceWisePolynomial",
      "SampleClockedPeriod", "RosetteStrain", "AdvancedAPI", "CounterAdding", "Masking",
      "CounterStatus", "Dividing", "NoSuchScale"};
  return names;
}

inline const std::vector<zrfScaleParam>& ScaleParams() {
  constexpr uint32_t D = ZRF_TYPE_F64, U = ZRF_TYPE_U32, I = ZRF_TYPE_I32;
  static const std::vector<zrfScaleParam> params = {
      {"Linear_Slope", D}, {"Linear_Y_Intercept", D}, {"Linear_Input_Source", U},
      {"Polynomial_Input_Source", U},
      {"Subtract_Left_Operand_Input_Source", U}, {"Subtract_Right_Operand_Input_Source", U},
      {"Thermocouple_Thermocouple_Type", U}, {"Thermocouple_Scaling_Direction", I},
      {"Thermocouple_Input_Source", U},
      {"Add_Left_Operand_Input_Source", U}, {"Add_Right_Operand_Input_Source", U},
      {"RTD_Current_Excitation", D}, {"RTD_R0_Nominal_Resistance", D}, {"RTD_A", D}, {"RTD_B", D},
      {"RTD_C", D}, {"RTD_Lead_Wire_Resistance", D}, {"RTD_Resistance_Configuration", I},
      {"RTD_Input_Source", U},
      {"Table_Input_Source", U},
      {"Strain_Configuration", U}, {"Strain_Poisson_Ratio", D}, {"Strain_Gage_Resistance", D},
      {"Strain_Lead_Wire_Resistance", D}, {"Strain_Initial_Bridge_Voltage", D}, {"Strain_Gage_Factor", D},
      {"Strain_Bridge_Shunt_Calibration_Gain_Adjustment", D}, {"Strain_Voltage_Excitation", D},
      {"Strain_Input_Source", U},
      {"Thermistor_Resistance_Configuration", I}, {"Thermistor_Excitation_Type", U},
      {"Thermistor_Excitatin_Type", U}, {"Thermistor_Excitation_Value", D},
      {"Thermistor_R1_Reference_Resistance", D}, {"Thermistor_Lead_Wire_Resistance", D},
      {"Thermistor_A", D}, {"Thermistor_B", D}, {"Thermistor_C", D}, {"Thermistor_Temperature_Offset", D},
      {"Thermistor_Input_Source", U},
      {"PieceWisePolynomial_Input_Source", U},
      {"SoftwareQuarterBridgeCompletion_Nominal_Resistance", D},
      {"SoftwareQuarterBridgeCompletion_Input_Source", U},
      {"Resistance_Leakage", D}, {"Resistance_Input_Source", U},
      {"Reciprocal_Input_Source", U},
      {"GPSOffset_Use_IRIG_Offset", ZRF_TYPE_BOOL}, {"GPSOffset_Input_Source", U},
      {"PositionEncoder_Position_Increment", D}, {"PositionEncoder_Input_Source", U},
      {"TEDSLinear_Map_Method", I}, {"TEDSLinear_M", D}, {"TEDSLinear_B", D}, {"TEDSLinear_Input_Source", U},
      {"TEDSPieceWisePolynomial_Input_Source", U},
      {"SampleClockedPeriod_First_Input_Source", U}, {"SampleClockedPeriod_Second_Input_Source", U},
      {"RosetteStrain_Rosette_Type", U}, {"RosetteStrain_Rosette_Measurement_Type", U},
      {"RosetteStrain_Gage_Orientation", D}, {"RosetteStrain_First_Input_Source", U},
      {"RosetteStrain_Second_Input_Source", U}, {"RosetteStrain_Third_Input_Source", U},
      {"CounterAdding_Data_Type", U}, {"CounterAdding_First_Input_Source", U},
      {"CounterAdding_Second_Input_Source", U},
      {"Masking_Sentinel_Value", I}, {"Masking_First_Input_Source", U}, {"Masking_Second_Input_Source", U},
      {"CounterStatus_Mask", ZRF_TYPE_U64}, {"CounterStatus_Input_Source", U},
      {"Dividing_Numerator_Data_Type", I}, {"Dividing_Denominator_Data_Type", I},
      {"Dividing_Numerator_Input_Source", U}, {"Dividing_Denominator_Input_Source", U},
  };
  return params;
}

// The array parameters, stored element by element.
inline const std::vector<const char*>& ScaleArrays() {
  static const std::vector<const char*> arrays = {
      "Polynomial_Coefficients", "Table_Scaled_Values", "Table_Pre_Scaled_Values",
      "PieceWisePolynomial_Coefficients", "PieceWisePolynomial_Poly_Scale_Ranges",
      "TEDSPieceWisePolynomial_Coefficients", "TEDSPieceWisePolynomial_Poly_Scale_Ranges"};
  return arrays;
}

inline const std::vector<uint32_t>& ScaledRawTypes() {
  static const std::vector<uint32_t> types = {ZRF_TYPE_I8,  ZRF_TYPE_I16, ZRF_TYPE_I32, ZRF_TYPE_I64,
                                              ZRF_TYPE_U8,  ZRF_TYPE_U16, ZRF_TYPE_U32, ZRF_TYPE_U64,
                                              ZRF_TYPE_F32, ZRF_TYPE_F64};
  return types;
}

inline uint32_t TypeWidth(uint32_t type) {
  switch (type) {
    case ZRF_TYPE_I8: case ZRF_TYPE_U8: case ZRF_TYPE_BOOL: return 1;
    case ZRF_TYPE_I16: case ZRF_TYPE_U16: return 2;
    case ZRF_TYPE_I32: case ZRF_TYPE_U32: case ZRF_TYPE_F32: return 4;
    default: return 8;
  }
}

// The kinds of records of the description.
enum zrfScaleRecord : uint8_t {
  kScaleCount = 0,  // count byte
  kScaleType = 1,   // scale byte, type name byte
  kScaleParam = 2,  // scale byte, parameter byte, value
  kArraySize = 3,   // scale byte, array byte, subscript count byte, subscripts, size byte
  kArrayItem = 4,   // scale byte, array byte, subscript count byte, subscripts, double
  kFreeName = 5,    // length byte, name bytes, type byte, value
  kRecordKinds = 6,
};

// Reads the description; missing bytes read as 0.
class zrfScaleInput {
 public:
  zrfScaleInput(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool AtEnd() const { return p_ >= end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  void Bytes(void* out, size_t n) {
    uint8_t* o = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < n; ++i) o[i] = Byte();
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// "KX_Scale[n]_" + rest, or the underscore form that readers also accept.
inline std::string ScaleName(int scale, const std::string& rest, bool underscores) {
  std::string name = "KX_Scale[" + std::to_string(scale) + "]_" + rest;
  if (underscores) {
    for (char& c : name) {
      if (c == '[' || c == ']') c = '_';
    }
  }
  return name;
}

// The name of an array element or size with 0 to 3 subscripts: P, P[i],
// P[i][j] or P[i][j][k], followed by "_Size" for a size.
inline std::string ArrayName(const char* array, zrfScaleInput& in, bool size) {
  std::string name = array;
  const int levels = in.Byte() % 4;
  for (int i = 0; i < levels; ++i) name += "[" + std::to_string(in.Byte()) + "]";
  if (size) name += "_Size";
  return name;
}

// A value of the type, taken from the description; string values are short
// texts (a scale type name when the byte picks one).
inline std::vector<uint8_t> ValueOf(uint32_t type, zrfScaleInput& in) {
  std::vector<uint8_t> value;
  if (type == ZRF_TYPE_STRING) {
    const uint8_t pick = in.Byte();
    std::string text;
    if (pick < ScaleTypeNames().size()) {
      text = ScaleTypeNames()[pick];
    } else {
      for (int n = pick % 8; n > 0; --n) text += static_cast<char>(in.Byte());
    }
    value.assign(text.begin(), text.end());
    value.push_back(0);
    return value;
  }
  value.resize(TypeWidth(type));
  in.Bytes(value.data(), value.size());
  return value;
}

inline void SetProp(uint64_t file, uint64_t object, const std::string& name, uint32_t type,
                    const std::vector<uint8_t>& value) {
  ZRF_FUZZ_CALL(ZrfPropSetU_NT(name.c_str(), type, value.data(), file, object));
}

// Applies one record of the description to the channel, its group or the
// file object (the places scaling information is looked for).
inline void ApplyRecord(uint64_t file, const uint64_t (&objects)[3], zrfScaleInput& in) {
  const uint8_t kind = in.Byte();
  const uint64_t object = objects[(kind / kRecordKinds) % 3];
  // Scale numbers above the count, negative ones and huge ones all occur.
  const auto scale = [&in] { return static_cast<int>(static_cast<int8_t>(in.Byte())); };
  switch (kind % kRecordKinds) {
    case kScaleCount: {
      std::vector<uint8_t> count(4, 0);
      count[0] = in.Byte();
      SetProp(file, object, "KX_Number_Of_Scales", ZRF_TYPE_U32, count);
      break;
    }
    case kScaleType: {
      const int n = scale();
      SetProp(file, object, ScaleName(n, "Scale_Type", kind & 0x80), ZRF_TYPE_STRING, ValueOf(ZRF_TYPE_STRING, in));
      break;
    }
    case kScaleParam: {
      const int n = scale();
      const zrfScaleParam& p = ScaleParams()[in.Byte() % ScaleParams().size()];
      // Sometimes stored as a double whatever the parameter's own type.
      const uint32_t type = (kind & 0x40) ? ZRF_TYPE_F64 : p.type;
      SetProp(file, object, ScaleName(n, p.name, kind & 0x80), type, ValueOf(type, in));
      break;
    }
    case kArraySize:
    case kArrayItem: {
      const bool size = kind % kRecordKinds == kArraySize;
      const int n = scale();
      const char* array = ScaleArrays()[in.Byte() % ScaleArrays().size()];
      const std::string name = ScaleName(n, ArrayName(array, in, size), kind & 0x80);
      std::vector<uint8_t> value(size ? 4 : 8, 0);
      if (size) {
        value[0] = in.Byte();  // sizes stay small: the file holds the elements
      } else {
        in.Bytes(value.data(), value.size());
      }
      SetProp(file, object, name, size ? ZRF_TYPE_U32 : ZRF_TYPE_F64, value);
      break;
    }
    default: {
      std::string name;
      for (int n = in.Byte() % 48; n > 0; --n) name += static_cast<char>(in.Byte());
      static const uint32_t types[] = {ZRF_TYPE_U32, ZRF_TYPE_I32, ZRF_TYPE_F64, ZRF_TYPE_STRING,
                                       ZRF_TYPE_BOOL, ZRF_TYPE_U64, ZRF_TYPE_F32, ZRF_TYPE_I16};
      const uint32_t type = types[in.Byte() % (sizeof types / sizeof types[0])];
      SetProp(file, object, name, type, ValueOf(type, in));
      break;
    }
  }
}

// Most records a description may hold; beyond that the input only costs time.
constexpr int kRecordLimit = 400;

inline void ScaledRead(const uint8_t* data, size_t size) {
  zrfScaleInput in(data, size);
  const uint8_t head = in.Byte();
  const uint32_t rawType = ScaledRawTypes()[head % ScaledRawTypes().size()];
  const uint32_t version = (head & 0x80) ? ZRF_FORMAT_VERSION_4712 : ZRF_FORMAT_VERSION_4713;
  const uint32_t valueCount = in.Byte() % 48;
  std::vector<uint8_t> values(static_cast<size_t>(valueCount) * TypeWidth(rawType));
  in.Bytes(values.data(), values.size());

  const std::string path = ScratchDir() + "/scaled.zarf";
  uint64_t file = ZRF_FILE_NONE;
  if (ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_CREATE, 0, version, &file)) != 0) return;
  uint64_t objects[3] = {ZRF_OBJ_NONE, ZRF_OBJ_NONE, ZRF_OBJ_NONE};
  ZRF_FUZZ_CALL(ZrfObjCreateOrGetU_NT("/'g'/'c'", file, &objects[0]));
  ZRF_FUZZ_CALL(ZrfObjCreateOrGetU_NT("/'g'", file, &objects[1]));
  ZRF_FUZZ_CALL(ZrfObjCreateOrGetU_NT("/", file, &objects[2]));
  if (valueCount != 0) ZRF_FUZZ_CALL(ZrfObjRawSet_NT(rawType, valueCount, values.data(), file, objects[0]));
  for (int records = 0; !in.AtEnd() && records < kRecordLimit; ++records) ApplyRecord(file, objects, in);

  // The writing handle scales from its pending state; the reopened file
  // from what the loader made of the stored properties.
  uint32_t delivered = 0;
  RawType(file, objects[0], &delivered);
  ZRF_FUZZ_CALL(ZrfFileBufFlush_NT(ZRF_FLUSH_ALL, file));
  ZRF_FUZZ_CALL(ZrfFileClose_NT(file));

  if (ZRF_FUZZ_CALL(ZrfFileOpenExU_NT(path.c_str(), ZRF_OPEN_MODE_READ_ONLY, 0, version, &file)) != 0) return;
  ReadAll(file);
  zrfFuzzExpect(ZRF_FUZZ_CALL(ZrfFileClose_NT(file)) == 0, "a read-only handle closes");
}

// Builds descriptions for the seed corpus, record by record.
class zrfScaleInputWriter {
 public:
  zrfScaleInputWriter(uint8_t rawTypeIndex, bool v4712, const std::vector<uint8_t>& rawValues) {
    bytes_.push_back(static_cast<uint8_t>(rawTypeIndex | (v4712 ? 0x80 : 0)));
    const uint32_t width = TypeWidth(ScaledRawTypes()[rawTypeIndex % ScaledRawTypes().size()]);
    bytes_.push_back(static_cast<uint8_t>(rawValues.size() / width));
    bytes_.insert(bytes_.end(), rawValues.begin(), rawValues.end());
  }
  // place: 0 channel, 1 group, 2 file object.
  zrfScaleInputWriter& Count(uint8_t n, int place = 0) { return Kind(kScaleCount, place).Put(n); }
  zrfScaleInputWriter& Type(int8_t scale, const char* typeName, int place = 0) {
    uint8_t pick = 0;
    while (pick < ScaleTypeNames().size() && std::strcmp(ScaleTypeNames()[pick], typeName) != 0) ++pick;
    return Kind(kScaleType, place).Put(static_cast<uint8_t>(scale)).Put(pick);
  }
  zrfScaleInputWriter& Param(int8_t scale, const char* name, const void* value, int place = 0) {
    uint8_t pick = 0;
    while (pick < ScaleParams().size() && std::strcmp(ScaleParams()[pick].name, name) != 0) ++pick;
    Kind(kScaleParam, place).Put(static_cast<uint8_t>(scale)).Put(pick);
    const uint8_t* v = static_cast<const uint8_t*>(value);
    bytes_.insert(bytes_.end(), v, v + TypeWidth(ScaleParams()[pick % ScaleParams().size()].type));
    return *this;
  }
  zrfScaleInputWriter& Source(int8_t scale, const char* name, uint32_t source) {
    return Param(scale, name, &source);
  }
  zrfScaleInputWriter& Double(int8_t scale, const char* name, double value) { return Param(scale, name, &value); }
  // A flat array: P_Size, then P[i].
  zrfScaleInputWriter& Flat(int8_t scale, const char* array, const std::vector<double>& items) {
    const uint8_t pick = ArrayPick(array);
    Kind(kArraySize, 0).Put(static_cast<uint8_t>(scale)).Put(pick).Put(0).Put(static_cast<uint8_t>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
      Kind(kArrayItem, 0).Put(static_cast<uint8_t>(scale)).Put(pick).Put(1).Put(static_cast<uint8_t>(i));
      Raw(&items[i], 8);
    }
    return *this;
  }
  // An array of rows (pairs: each row holds pair count * 2 doubles, stored
  // as P[i][j][0] and P[i][j][1]).
  zrfScaleInputWriter& Rows(int8_t scale, const char* array, const std::vector<std::vector<double>>& rows,
                            bool pairs) {
    const uint8_t pick = ArrayPick(array);
    const uint8_t s = static_cast<uint8_t>(scale);
    Kind(kArraySize, 0).Put(s).Put(pick).Put(0).Put(static_cast<uint8_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      const size_t n = pairs ? rows[i].size() / 2 : rows[i].size();
      Kind(kArraySize, 0).Put(s).Put(pick).Put(1).Put(static_cast<uint8_t>(i)).Put(static_cast<uint8_t>(n));
      for (size_t j = 0; j < rows[i].size(); ++j) {
        Kind(kArrayItem, 0).Put(s).Put(pick);
        if (pairs) {
          Put(3).Put(static_cast<uint8_t>(i)).Put(static_cast<uint8_t>(j / 2)).Put(static_cast<uint8_t>(j % 2));
        } else {
          Put(2).Put(static_cast<uint8_t>(i)).Put(static_cast<uint8_t>(j));
        }
        Raw(&rows[i][j], 8);
      }
    }
    return *this;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  zrfScaleInputWriter& Kind(uint8_t kind, int place) {
    return Put(static_cast<uint8_t>(kind + kRecordKinds * place));
  }
  zrfScaleInputWriter& Put(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  void Raw(const void* p, size_t n) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  static uint8_t ArrayPick(const char* array) {
    uint8_t pick = 0;
    while (pick < ScaleArrays().size() && std::strcmp(ScaleArrays()[pick], array) != 0) ++pick;
    return pick;
  }
  std::vector<uint8_t> bytes_;
};

}  // namespace zrfFuzz
