#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class zrfObj;
class zrfPropAbs;

// Reads the parameters of scale `scale` from the object that holds its
// scaling information. A parameter is named after the scale's
// "KX_Scale[n]_" prefix (zrfFindScaleProp finds it). Numbers convert from
// any numeric type; a missing parameter, or one stored with a type that
// cannot serve, fails with ZRF_ERR_NOT_CONVERTIBLE.
class zrfScaleParamRead {
 public:
  zrfScaleParamRead(const zrfObj& holder, uint32_t scale) : holder_(holder), scale_(scale) {}

  // The stored Scale_Type, which may be absent; ZRF_ERR_NOT_CONVERTIBLE when it is not a
  // string.
  std::optional<std::string> ScaleType() const;

  uint32_t U32(std::string_view param) const;
  int32_t I32(std::string_view param) const;
  uint64_t U64(std::string_view param) const;
  double Double(std::string_view param) const;
  bool Bool(std::string_view param) const;
  // The number, or nothing when the parameter is missing or not a number.
  std::optional<uint32_t> TryU32(std::string_view param) const;

  // A flat array: param_Size, then param[i].
  std::vector<double> DoubleArray(std::string_view param) const;
  // Rows: param_Size rows, row i of param[i]_Size elements param[i][j].
  std::vector<std::vector<double>> DoubleRows(std::string_view param) const;
  // Rows of pairs: row i of param[i]_Size pairs param[i][j][0] and
  // param[i][j][1], kept one after the other in the row.
  std::vector<std::vector<double>> PairRows(std::string_view param) const;

 private:
  const zrfPropAbs* Find(std::string_view param) const;
  const zrfPropAbs& Require(std::string_view param) const;
  // A count of elements that must all exist; one that the holder's
  // properties cannot hold fails as missing, before anything is allocated.
  uint32_t Count(std::string_view param) const;

  const zrfObj& holder_;
  uint32_t scale_;
};
