/*
 * Owns a scaler tree through its top; the destructor is defined here because deleting an iScaler
 * needs its full type.
 */
#include "model/zrfBuiltScalers.h"

#include <utility>

#include "scaling/msrl/iScaler.h"

zrfBuiltScalers::zrfBuiltScalers() = default;
zrfBuiltScalers::~zrfBuiltScalers() = default;

void zrfBuiltScalers::Set(std::unique_ptr<nKXMSRL100::iScaler> top, std::vector<nKXMSRL100::iScaler*> all) {
  all_ = std::move(all);
  top_ = std::move(top);
}
