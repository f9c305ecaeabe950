/*
 * Builds the leaf scaler for one raw scale of a device channel. The kind of the twin's last index
 * decides whether a format-changing or a digital-line leaf is created, and Checked then compares
 * the leaf with that index's raw widths before it is handed out.
 */
#include "scaling/zrfRawScalerEntryLookup.h"

#include <utility>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfObj.h"
#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/iRawRecordReader.h"
#include "scaling/smcu/tInputDigitalLineScaler.h"
#include "scaling/smcu/tInputFormatChangingScaler.h"

using nKXMSRL100::iScaler;
using namespace nZARF_22_3::nKXSMCU100;

namespace {

std::unique_ptr<iScaler> Checked(std::unique_ptr<iScaler> leaf, int32_t status,
                                 const std::vector<uint32_t>& widths) {
  // The status is tested as well as the pointer, and the null test must come before the leaf is
  // dereferenced below.
  if (leaf == nullptr || status < 0) zrfRaise(ZRF_ERR_NOT_SCALABLE);
  if (!ReadsInsideRecords(*leaf, widths.data(), widths.size())) zrfRaise(ZRF_ERR_NOT_SCALABLE);
  return leaf;
}

}  // namespace

std::unique_ptr<iScaler> zrfBuildRawScaler(const zrfObj& channel, uint32_t k) {
  const zrfIdx* last = channel.twin != nullptr ? channel.twin->LastIdx() : nullptr;
  int32_t status = 0;
  if (const auto* fc = dynamic_cast<const zrfVorexFCIdx*>(last)) {
    for (const zrfFCRecord& r : fc->records) {
      // The search goes by the stored scale number, not by list position, and returns at the first
      // match.
      if (r.scaleNumber != k) continue;
      std::unique_ptr<iScaler> leaf =
          CreateInputFormatChangingScaler(r.rawType, r.rawBuffer, r.byteOffset, r.formatBitmap, &status);
      return Checked(std::move(leaf), status, fc->rawWidths);
    }
  } else if (const auto* dl = dynamic_cast<const zrfVorexDLIdx*>(last)) {
    for (const zrfDLRecord& r : dl->records) {
      if (r.scaleNumber != k) continue;
      std::unique_ptr<iScaler> leaf =
          CreateInputDigitalLineScaler(r.rawBuffer, r.byteOffset, r.bitOffset, r.invert, &status);
      return Checked(std::move(leaf), status, dl->rawWidths);
    }
  }
  // Reached when no record matches, and also when there is no twin, no index or an index of
  // neither kind, since both casts then give null.
  zrfRaise(ZRF_ERR_GENERIC);
}
