/*
 * Keeps one progress value per source path, written by the thread that rewrites and polled by
 * others, with the switch and the table guarded by one mutex. A rewrite calls Begin, then Add,
 * then Finish; Read drops an entry once it has reported it as finished.
 */
#include "maint/zrfDefragProgress.h"

#include <algorithm>

namespace {

// Values strictly inside (kDoneLow, kDoneHigh) report a finished rewrite.
constexpr double kDoneLow = 0.99999;
constexpr double kDoneHigh = 1.00001;

bool IsDone(double value) { return value > kDoneLow && value < kDoneHigh; }

}  // namespace

zrfDefragProgress& zrfDefragProgress::Instance() {
  static zrfDefragProgress instance;
  return instance;
}

void zrfDefragProgress::SetSwitch(uint32_t value) {
  zrfMutexLock lock(mutex_);
  switch_ = value;
}

bool zrfDefragProgress::IsOn() {
  zrfMutexLock lock(mutex_);
  return switch_ != 0;
}

void zrfDefragProgress::Begin(const std::string& path) {
  zrfMutexLock lock(mutex_);
  if (switch_ == 0) return;
  double* value = values_.FindOrInsert(path, 0.0);
  // A leftover 1.0 goes back to 0.0, but 0.4 stays and later additions go on top.
  if (*value >= kDoneLow) *value = 0.0;
}

void zrfDefragProgress::Add(const std::string& path, double delta) {
  zrfMutexLock lock(mutex_);
  // Negated so that NaN is turned away too; std::min would keep it in the sum.
  if (switch_ == 0 || !(delta > 0.0)) return;
  double* value = values_.FindOrInsert(path, 0.0);
  *value = std::min(*value + delta, kDoneLow);
}

void zrfDefragProgress::Finish(const std::string& path) {
  zrfMutexLock lock(mutex_);
  if (switch_ == 0) return;
  *values_.FindOrInsert(path, 0.0) = 1.0;
}

bool zrfDefragProgress::Read(const std::string& path, double* out) {
  zrfMutexLock lock(mutex_);
  if (switch_ == 0) return false;
  const double* value = values_.Find(path);
  *out = value != nullptr ? *value : 0.0;
  if (value != nullptr && IsDone(*value)) values_.Erase(path);
  return true;
}
