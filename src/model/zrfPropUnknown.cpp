/*
 * Stands in for a property whose value cannot be held. The failure code is chosen once, at
 * construction, and raised by each method that would need the value, while cloning and comparing
 * still work.
 */
#include "model/zrfPropUnknown.h"

#include "base/zrfThrow.h"
#include "format/zrfTypeTable.h"

zrfPropUnknown::zrfPropUnknown(std::string name, zrfDataType type)
    : zrfPropAbs(std::move(name), type),
      code_(type == zrfTypeF80 ? ZRF_ERR_EXTENDED_FLOAT : ZRF_ERR_UNKNOWN_TYPE) {}

zrfPropUnknown::~zrfPropUnknown() = default;

zrfPropUnknown* zrfPropUnknown::DoClone() const { return new zrfPropUnknown(*this); }

void zrfPropUnknown::GetValue(void*) const { zrfRaise(code_); }

bool zrfPropUnknown::UpdateValue(zrfCursor&, bool, bool) { zrfRaise(code_); }

void zrfPropUnknown::Serialize(bool) { zrfRaise(code_); }

// Equality rests on name and type code alone, so two placeholders can be equal although their
// skipped values differed.
bool zrfPropUnknown::IsEqual(const zrfPropAbs& other) const {
  return IsSameName(other) && other.GetType() == GetType();
}

uint64_t zrfPropUnknown::EncodedValueSize() const { zrfRaise(code_); }

void zrfPropUnknown::EncodeValue(uint8_t*, bool) const { zrfRaise(code_); }
