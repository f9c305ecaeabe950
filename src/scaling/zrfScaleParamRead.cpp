/*
 * Reads typed parameters of one scale from the properties of its holder. The scalar readers go
 * through Require, which turns a missing property into an error, while ScaleType and TryU32 use
 * Find and let it be absent. The array readers take a size first and then build the element names
 * one by one, so an incomplete array fails at its first missing element.
 */
#include "scaling/zrfScaleParamRead.h"

#include "base/zrfThrow.h"
#include "model/zrfObj.h"
#include "model/zrfPropNumeric.h"
#include "model/zrfPropString.h"
#include "format/zrfTypeTable.h"
#include "scaling/zrfScaleProps.h"

const zrfPropAbs* zrfScaleParamRead::Find(std::string_view param) const {
  return zrfFindScaleProp(holder_, zrfScalePropName(scale_, param));
}

const zrfPropAbs& zrfScaleParamRead::Require(std::string_view param) const {
  const zrfPropAbs* prop = Find(param);
  if (prop == nullptr) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  return *prop;
}

std::optional<std::string> zrfScaleParamRead::ScaleType() const {
  const zrfPropAbs* prop = Find(zrfScaleTypeParam);
  if (prop == nullptr) return std::nullopt;
  const auto* text = dynamic_cast<const zrfPropString*>(prop);
  if (text == nullptr) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  return text->Value();
}

uint32_t zrfScaleParamRead::U32(std::string_view param) const { return zrfPropAsU32(Require(param)); }
int32_t zrfScaleParamRead::I32(std::string_view param) const { return zrfPropAsI32(Require(param)); }
uint64_t zrfScaleParamRead::U64(std::string_view param) const { return zrfPropAsU64(Require(param)); }
double zrfScaleParamRead::Double(std::string_view param) const { return zrfPropAsDouble(Require(param)); }

bool zrfScaleParamRead::Bool(std::string_view param) const {
  const zrfPropAbs& prop = Require(param);
  // There is no conversion here: a number stored as 0 or 1 is refused.
  if (prop.GetType() != zrfTypeBool) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  bool value = false;
  prop.GetValue(&value);
  return value;
}

std::optional<uint32_t> zrfScaleParamRead::TryU32(std::string_view param) const {
  const zrfPropAbs* prop = Find(param);
  if (prop == nullptr) return std::nullopt;
  const zrfDataType t = prop->GetType();
  // The type test keeps strings and other non-numbers away from the conversion below, so they
  // count as absent instead of raising an error.
  const bool numeric = (t >= zrfTypeI8 && t <= zrfTypeF64) || t == zrfTypeF32Unit || t == zrfTypeF64Unit;
  if (!numeric) return std::nullopt;
  return zrfPropAsU32(*prop);
}

uint32_t zrfScaleParamRead::Count(std::string_view param) const {
  const uint32_t n = U32(zrfArraySizeName(param));
  // The size comes from the file, so it is held against the number of existing properties before a
  // caller reserves memory for it. A size of 1000 on a holder with 40 properties fails here.
  if (n > zrfScalePropBound(holder_)) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
  return n;
}

std::vector<double> zrfScaleParamRead::DoubleArray(std::string_view param) const {
  const uint32_t n = Count(param);
  std::vector<double> values;
  values.reserve(n);
  for (uint32_t i = 0; i < n; ++i) values.push_back(Double(zrfArrayItemName(param, i)));
  return values;
}

std::vector<std::vector<double>> zrfScaleParamRead::DoubleRows(std::string_view param) const {
  const uint32_t rows = Count(param);
  std::vector<std::vector<double>> out;
  out.reserve(rows);
  // The row name serves as an array name of its own: for "C", row 1 reads "C[1]_Size" and then
  // "C[1][0]", "C[1][1]" and so on. Rows may differ in length.
  for (uint32_t i = 0; i < rows; ++i) out.push_back(DoubleArray(zrfArrayItemName(param, i)));
  return out;
}

std::vector<std::vector<double>> zrfScaleParamRead::PairRows(std::string_view param) const {
  const uint32_t rows = Count(param);
  std::vector<std::vector<double>> out;
  out.reserve(rows);
  for (uint32_t i = 0; i < rows; ++i) {
    const std::string row = zrfArrayItemName(param, i);
    const uint32_t pairs = Count(row);
    std::vector<double> values;
    // The product is widened first, because doubling a 32-bit count can overflow.
    values.reserve(uint64_t(pairs) * 2);
    for (uint32_t j = 0; j < pairs; ++j) {
      const std::string pair = zrfArrayItemName(row, j);
      // A row of 2 pairs becomes 4 numbers in the order [0][0], [0][1], [1][0], [1][1].
      values.push_back(Double(zrfArrayItemName(pair, 0)));
      values.push_back(Double(zrfArrayItemName(pair, 1)));
    }
    out.push_back(std::move(values));
  }
  return out;
}
