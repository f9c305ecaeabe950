#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/iScaleWriter.h"
#include "scaling/smcu/iWriteableScale.h"

namespace scaling_test {

// Records what a scale says about itself as text lines, numbering the
// scales it writes. Integers, flags and strings read the same in every
// test; how doubles and whole lines read is the test's to choose.
class tTextScaleWriter : public nZARF_22_3::nKXSMCU100::iScaleWriter {
 public:
  void WriteString(const std::string& n, const std::string& v, int32_t*) override { Put(n, v); }
  void WriteInt32(const std::string& n, int32_t v, int32_t*) override { Put(n, std::to_string(v)); }
  void WriteUInt32(const std::string& n, uint32_t v, int32_t*) override {
    Put(n, std::to_string(v));
  }
  void WriteUInt64(const std::string& n, uint64_t v, int32_t*) override {
    Put(n, std::to_string(v));
  }
  void WriteBool(const std::string& n, bool v, int32_t*) override { Put(n, v ? "true" : "false"); }
  uint32_t WriteInput(const nKXMSRL100::iScaler* input, int32_t* status) override {
    const auto* writeable = dynamic_cast<const nZARF_22_3::nKXSMCU100::iWriteableScale*>(input);
    if (writeable == nullptr) return 0xFFFFFFFF;
    writeable->WriteScale(*this, status);
    return next_++;
  }

  std::vector<std::string> lines;

 protected:
  virtual void Put(const std::string& name, const std::string& value) = 0;
  // The number the scale being written will get.
  uint32_t ScaleNumber() const { return next_; }

 private:
  uint32_t next_ = 0;
};

}  // namespace scaling_test
