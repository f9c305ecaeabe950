#include "scaling/zrfEvaluateScalers.h"

#include <vector>

#include "core/format/zrfIdx.h"
#include "core/format/zrfVorexIdx.h"
#include "core/zrfObj.h"
#include "core/zrfTypeTable.h"
#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/zrfRawTypeCode.h"

void zrfEvaluateScalers(const zrfObj& obj, void* output, const uint8_t* raw, uint64_t valuesPerChunk,
                        uint64_t count, uint64_t first) {
  nKXMSRL100::iScaler* top = obj.builtScalers.Top();
  if (top == nullptr) return;
  std::vector<uint64_t> widths;
  const zrfIdx* last = obj.twin != nullptr ? obj.twin->LastIdx() : nullptr;
  if (last != nullptr && last->dataType == zrfTypeVorexRaw) {
    if (const auto* vorex = dynamic_cast<const zrfVorexIdx*>(last)) {
      widths.assign(vorex->rawWidths.begin(), vorex->rawWidths.end());
    }
  } else {
    widths.push_back(zrfTypeSize(zrfChannelDataType(obj)));
  }
  nKXMSRL100::Evaluate(top, output, raw, widths, valuesPerChunk, count, first);
}
