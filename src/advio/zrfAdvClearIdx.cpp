/*
 * Takes back the last raw data index of an object in state Declared and sets the state to Dropped,
 * so a repeated call changes nothing.
 */
#include "advio/zrfAdvClearIdx.h"

#include <vector>

#include "format/zrfIdx.h"
#include "model/zrfObj.h"

void zrfAdvClearDeclaredIdx(zrfObj& obj) {
  if (obj.declaredIdxState != zrfDeclaredIdx::Declared) return;
  if (!obj.Indexes().empty()) obj.Indexes().pop_back();
  if (obj.Indexes().empty()) {
    if (obj.PendingIfAny() != nullptr) {
      // Swapping with an empty temporary gives the memory back, which clear() does not promise.
      std::vector<uint8_t>().swap(obj.Pending().raw);
      std::vector<uint8_t>().swap(obj.Pending().text);
    }
  }
  obj.declaredIdxState = zrfDeclaredIdx::Dropped;
}
