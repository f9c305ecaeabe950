#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nKXMSRL100 {
class iScaler;
}

namespace nZARF_22_3 {
namespace nKXSMCU100 {

// Receives the description of one scale as scale properties. A name is the
// part after the scale's "KX_Scale[n]_" prefix, for example "Linear_Slope";
// the writer chooses n and the property layout of the arrays. Like the
// scalers' operations, its operations do nothing while *status is negative.
class iScaleWriter {
 public:
  virtual ~iScaleWriter() = default;

  virtual void WriteString(const std::string& name, const std::string& value, int32_t* status) = 0;
  virtual void WriteDouble(const std::string& name, double value, int32_t* status) = 0;
  virtual void WriteInt32(const std::string& name, int32_t value, int32_t* status) = 0;
  virtual void WriteUInt32(const std::string& name, uint32_t value, int32_t* status) = 0;
  virtual void WriteUInt64(const std::string& name, uint64_t value, int32_t* status) = 0;
  virtual void WriteBool(const std::string& name, bool value, int32_t* status) = 0;
  virtual void WriteDoubleArray(const std::string& name, const std::vector<double>& values,
                                int32_t* status) = 0;
  virtual void WriteDoubleRows(const std::string& name,
                               const std::vector<std::vector<double>>& rows, int32_t* status) = 0;

  // Describes `input` (as a scale of its own, unless it reads the channel's
  // raw data) and returns the scale number that names it as an input source.
  virtual uint32_t WriteInput(const nKXMSRL100::iScaler* input, int32_t* status) = 0;
};

}  // namespace nKXSMCU100
}  // namespace nZARF_22_3
