#pragma once

#include <cstdint>

#include "scaling/msrl/iScaler.h"

namespace nKXMSRL100 {

// Adds the reference count. A new scaler has a count of 0 and belongs to
// whoever created it (the scaler above it in a tree, or the object at the
// top); the count is for users who share a scaler.
class tReferenceCountingScaler : public iScaler {
 public:
  void AddRef() override { ++references_; }
  // Releasing a scaler whose count is already 0 deletes it too: that is how
  // a creator gives up a scaler that nobody else has referenced.
  uint32_t Release() override {
    if (references_ > 1) return --references_;
    references_ = 0;
    delete this;
    return 0;
  }

  uint32_t ReferenceCount() const { return references_; }

 protected:
  tReferenceCountingScaler() = default;

 private:
  uint32_t references_ = 0;
};

}  // namespace nKXMSRL100
