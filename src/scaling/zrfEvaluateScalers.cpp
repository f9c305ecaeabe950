/*
 * Runs an object's built scaler tree over raw records. The first function works out the record
 * layout from the twin's last index and hands it to the second, which checks the tree against that
 * layout before evaluating. The tree must have been built beforehand, since a missing one makes
 * both return without output.
 */
#include "scaling/zrfEvaluateScalers.h"

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "format/zrfVorexIdx.h"
#include "model/zrfObj.h"
#include "format/zrfTypeTable.h"
#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/smcu/iRawRecordReader.h"
#include "scaling/zrfRawTypeCode.h"

void zrfEvaluateScalers(const zrfObj& obj, void* output, const uint8_t* raw, uint64_t valuesPerChunk,
                        uint64_t count, uint64_t first) {
  if (obj.builtScalers.Top() == nullptr) return;
  std::vector<uint64_t> widths;
  const zrfIdx* last = obj.twin != nullptr ? obj.twin->LastIdx() : nullptr;
  if (last != nullptr && last->dataType == zrfTypeVorexRaw) {
    if (const auto* vorex = dynamic_cast<const zrfVorexIdx*>(last)) {
      widths.assign(vorex->rawWidths.begin(), vorex->rawWidths.end());
    }
  } else {
    // Ordinary values form records of a single buffer, so a 16-bit integer channel gives the
    // widths {2}.
    widths.push_back(zrfTypeSize(zrfChannelDataType(obj)));
  }
  zrfEvaluateScalersOver(obj, widths, output, raw, valuesPerChunk, count, first);
}

void zrfEvaluateScalersOver(const zrfObj& obj, const std::vector<uint64_t>& widths, void* output,
                            const uint8_t* raw, uint64_t valuesPerChunk, uint64_t count, uint64_t first) {
  nKXMSRL100::iScaler* top = obj.builtScalers.Top();
  if (top == nullptr) return;
  // The leaves trust the widths; the tree may have been built for other
  // records than these.
  for (const nKXMSRL100::iScaler* scaler : obj.builtScalers.All()) {
    // The whole tree is checked before Evaluate starts, so a refusal leaves the output untouched.
    if (!nZARF_22_3::nKXSMCU100::ReadsInsideRecords(*scaler, widths.data(), widths.size())) {
      zrfRaise(ZRF_ERR_NOT_SCALABLE);
    }
  }
  nKXMSRL100::Evaluate(top, output, raw, widths, valuesPerChunk, count, first);
}
