/*
 * Counts references with a plain integer, not an atomic, and deletes the scaler on the last
 * release.
 */
#include "scaling/msrl/tReferenceCountingScaler.h"

namespace nKXMSRL100 {

void tReferenceCountingScaler::AddRef() { ++references_; }

uint32_t tReferenceCountingScaler::Release() {
  if (references_ > 1) return --references_;
  references_ = 0;
  delete this;
  return 0;
}

}  // namespace nKXMSRL100
