#include "advio/zrfAdvClearIdx.h"

#include <vector>

#include "format/zrfIdx.h"
#include "model/zrfObj.h"

void zrfAdvClearDeclaredIdx(zrfObj& obj) {
  if (obj.declaredIdxState != zrfDeclaredIdx::Declared) return;
  if (!obj.Indexes().empty()) obj.Indexes().pop_back();
  if (obj.Indexes().empty()) {
    std::vector<uint8_t>().swap(obj.pendingRaw);
    std::vector<uint8_t>().swap(obj.pendingText);
  }
  obj.declaredIdxState = zrfDeclaredIdx::Dropped;
}
