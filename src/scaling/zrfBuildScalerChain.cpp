/*
 * Builds the tree of scalers for an object's scales and keeps it in the object's builtScalers.
 * zrfBuildScalerChain locates the scales and starts from the last one; the builder then recurses
 * through the sources each scale names until it meets the raw input or a raw scaler. The top
 * scaler is held by an owning pointer, while a flat list of plain pointers records the scalers in
 * the order they were finished. zrfScaledOutputType relies on that top scaler, so the chain has to
 * be built first.
 */
#include "scaling/zrfBuildScalerChain.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/zrfThrow.h"
#include "format/zrfIdx.h"
#include "format/zrfTypeTable.h"
#include "format/zrfVorexDLIdx.h"
#include "format/zrfVorexFCIdx.h"
#include "model/zrfBuiltScalers.h"
#include "model/zrfObj.h"
#include "scaling/msrl/ScalerEvaluation.h"
#include "scaling/msrl/iScaler.h"
#include "scaling/smcu/tInputFormatChangingScaler.h"
#include "scaling/zrfLocateScales.h"
#include "scaling/zrfRawScalerEntryLookup.h"
#include "scaling/zrfRawTypeCode.h"
#include "scaling/zrfScaleParamRead.h"
#include "scaling/zrfScaleProps.h"
#include "scaling/zrfScaleTypes.h"
#include "scaling/zrfScalerFactory.h"

using nKXMSRL100::iScaler;

// The scalers built for an object (model/zrfBuiltScalers.h): defined here,
// where the scaler types are known.
struct zrfBuiltScalers::Tree {
  std::unique_ptr<iScaler> top;
  std::vector<iScaler*> all;
};

// Constructor and destructor are defined here because destroying the held Tree needs its complete
// type.
zrfBuiltScalers::zrfBuiltScalers() = default;
zrfBuiltScalers::~zrfBuiltScalers() = default;

bool zrfBuiltScalers::Empty() const {
  return tree_ == nullptr || tree_->all.empty();
}

iScaler* zrfBuiltScalers::Top() const {
  return tree_ != nullptr ? tree_->top.get() : nullptr;
}

const std::vector<iScaler*>& zrfBuiltScalers::All() const {
  static const std::vector<iScaler*> none;
  return tree_ != nullptr ? tree_->all : none;
}

void zrfBuiltScalers::Set(std::unique_ptr<iScaler> top, std::vector<iScaler*> all) {
  if (tree_ == nullptr) tree_ = std::make_unique<Tree>();
  // The old list is replaced before the old top is destroyed, so it is not left pointing at
  // scalers that are gone.
  tree_->all = std::move(all);
  tree_->top = std::move(top);
}

namespace {

// Real scalings nest a handful of scales. A file can describe far more:
// every reference builds its own input, so shared inputs multiply.
constexpr uint32_t kMaxDepth = 64;
// Twelve two-input scales, each naming the one below it twice, already ask for 2^12 = 4096 raw
// leaves.
constexpr uint32_t kMaxScalers = 4096;

bool IsVorexRaw(const zrfObj& obj) {
  return !obj.Indexes().empty() && obj.Indexes().front()->dataType == zrfTypeVorexRaw;
}

class zrfChainBuilder {
 public:
  zrfChainBuilder(const zrfObj& obj, const zrfObj& holder) : obj_(obj), holder_(holder) {}

  std::unique_ptr<iScaler> Build(uint32_t k) {
    if (depth_ >= kMaxDepth || built_.size() >= kMaxScalers) zrfRaise(ZRF_ERR_NOT_SCALABLE);
    ++depth_;
    std::unique_ptr<iScaler> scaler = BuildScale(k);
    --depth_;
    // A scaler is recorded after its inputs, which puts inputs before their users and the top
    // scaler last.
    built_.push_back(scaler.get());
    return scaler;
  }

  std::vector<iScaler*> TakeBuilt() { return std::move(built_); }

 private:
  std::unique_ptr<iScaler> BuildScale(uint32_t k) {
    // A marker stands for the scale before it; the one below 0 is the raw
    // input.
    uint32_t code = zrfScaleUnknown;
    for (;;) {
      // Tested before TypeOf, so that the raw input's number, whether passed in or reached by
      // stepping down over markers, is not looked up as a scale.
      if (k == zrfRawInputSource) return RawInput();
      code = TypeOf(k);
      if (code != zrfScaleAdvancedAPI) break;
      --k;
    }
    if (code == zrfScaleDigitalLine || code == zrfScaleFormatChanging) return RawScaler(k);

    const zrfScaleParamRead params(holder_, k);
    const bool swapTable = IsVorexRaw(obj_) || (obj_.twin != nullptr && IsVorexRaw(*obj_.twin));
    const auto inputs = [this, k](const std::vector<uint32_t>& sources) {
      for (uint32_t source : sources) {
        // Sources must lie below k, which rules out cycles and makes the recursion end: scale 3
        // may read scales 0 to 2 or the raw input, but not itself or scale 4. The whole list is
        // checked before the first input is built.
        if (source != zrfRawInputSource && source >= k) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
      }
      std::vector<std::unique_ptr<iScaler>> built;
      for (uint32_t source : sources) built.push_back(Build(source));
      return built;
    };
    return zrfConstructScaler(code, params, swapTable, inputs);
  }

  uint32_t TypeOf(uint32_t k) const {
    const std::optional<std::string> stored = zrfScaleParamRead(holder_, k).ScaleType();
    if (stored) return zrfScaleTypeCodeOf(*stored);
    // Without a Scale_Type the scale is one of the raw scalers of a device
    // raw channel's index.
    const zrfIdx* last = obj_.twin != nullptr ? obj_.twin->LastIdx() : nullptr;
    if (last == nullptr || last->dataType != zrfTypeVorexRaw) zrfRaise(ZRF_ERR_NOT_CONVERTIBLE);
    // Both kinds of raw index carry the same data type, so the class of the index tells them
    // apart.
    if (dynamic_cast<const zrfVorexDLIdx*>(last) != nullptr) return zrfScaleDigitalLine;
    return zrfScaleFormatChanging;
  }

  // The leaf over the channel's own values: one value per record, the
  // record being one value.
  std::unique_ptr<iScaler> RawInput() const {
    const std::optional<uint32_t> rawType = zrfRawTypeCodeOf(zrfChannelDataType(obj_));
    if (!rawType) zrfRaise(ZRF_ERR_NOT_SUPPORTED);
    return Checked(nZARF_22_3::nKXSMCU100::CreateInputFormatChangingScaler, *rawType, 0, 0, 0);
  }

  std::unique_ptr<iScaler> RawScaler(uint32_t k) const { return zrfBuildRawScaler(obj_, k); }

  template <typename Factory, typename... Args>
  static std::unique_ptr<iScaler> Checked(Factory factory, Args... args) {
    // Both results are checked because a factory can return a scaler and still report a failure
    // through its status.
    int32_t status = 0;
    std::unique_ptr<iScaler> scaler = factory(args..., &status);
    if (scaler == nullptr || status < 0) zrfRaise(ZRF_ERR_NOT_SCALABLE);
    return scaler;
  }

  const zrfObj& obj_;
  // The scale properties are read from the holder, which may be another object than obj_; obj_
  // supplies the channel's data type and the raw scalers. Both must outlive the builder.
  const zrfObj& holder_;
  uint32_t depth_ = 0;
  std::vector<iScaler*> built_;
};

}  // namespace

void zrfBuildScalerChain(zrfObj& obj) {
  // An object that already has scalers keeps them, so repeated calls do not rebuild the tree.
  if (!obj.builtScalers.Empty()) return;
  const zrfScaleInfo info = zrfLocateScales(obj);
  if (!info.Found() || info.count == 0) return;
  zrfChainBuilder builder(obj, *info.holder);
  // With three scales this starts at scale 2; scales it does not reach through its sources are not
  // built. The object is changed after Build has succeeded, so a failure leaves it without
  // scalers.
  std::unique_ptr<iScaler> top = builder.Build(info.count - 1);
  obj.builtScalers.Set(std::move(top), builder.TakeBuilt());
}

zrfDataType zrfScaledOutputType(const zrfObj& obj) {
  return nKXMSRL100::ScaledOutputType(obj.builtScalers.Top());
}
