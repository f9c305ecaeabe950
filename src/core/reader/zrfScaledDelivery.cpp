#include "core/reader/zrfScaledDelivery.h"

#include "core/zrfObj.h"

// HOOK (scaling information): scales are not located yet, so every channel
// delivers its raw values and its raw data type.
bool zrfLocateScales(const zrfObj&) { return false; }

zrfDataType zrfDeliveredType(zrfObj& obj, zrfDataType rawType) {
  if (rawType == 0 || !zrfLocateScales(obj)) return rawType;
  // HOOK (scaler chain): the chain's scaled output type goes here.
  return rawType;
}

void zrfDeliverScaled(zrfObj& obj, void*, uint64_t) {
  if (obj.scaled || !zrfLocateScales(obj)) return;
  // HOOK (scaled delivery): evaluating the built scaler chain goes here.
}
