#include "core/reader/zrfVorexRead.h"

#include "api/zrfThrow.h"
#include "core/format/zrfVorexFCIdx.h"
#include "core/zrfTypeTable.h"

bool zrfIsVorexRead(const zrfIdx& idx) {
  if (idx.dataType == zrfTypeVorexRaw) return true;
  const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(&idx);
  return fc != nullptr && fc->IsTypedFormatChanging();
}

// HOOK (device raw data decoding): not built yet; such channels are refused.
uint64_t zrfReadVorexData(zrfFile&, const zrfObj&, void*, uint64_t, uint64_t) {
  zrfRaise(ZRF_ERR_NOT_SUPPORTED);
}
