/*
 * Collects object entries in one growing buffer whose first four bytes are held back for the
 * object count. Both AddObject forms end in the same append, and Finish fills in the count, hands
 * the buffer over and sets up an empty one.
 */
#include "format/zrfMetadataEncoder.h"

#include "base/zrfThrow.h"
#include "format/zrfByteWriter.h"
#include "format/zrfFormatConstants.h"

zrfMetadataEncoder::zrfMetadataEncoder(bool bigEndian) : bigEndian_(bigEndian), bytes_(4, 0) {}

void zrfMetadataEncoder::AddObject(const std::string& path, zrfIdx* idx, const zrfIdx* previous,
                                   const std::vector<zrfByteSpan>& props) {
  // Lives in this frame because `form` only points at it; the bytes are copied out before the call
  // below returns.
  uint8_t noData[4];
  zrfStoreU32(noData, IDX_NO_DATA, bigEndian_);
  zrfByteSpan form{noData, sizeof noData};
  if (idx != nullptr) {
    idx->Encode(previous, bigEndian_);
    form = zrfByteSpan{idx->EncodedData(), idx->EncodedSize()};
  }
  AddObject(path, form, props);
}

void zrfMetadataEncoder::AddObject(const std::string& path, zrfByteSpan idxForm,
                                   const std::vector<zrfByteSpan>& props) {
  if (path.size() > UINT32_MAX || props.size() > UINT32_MAX || count_ >= UINT32_MAX) {
    zrfRaise(ZRF_ERR_TOO_LARGE);
  }
  // Every index form begins with a u32, so fewer than four bytes cannot be one.
  if (idxForm.data == nullptr || idxForm.size < 4) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfByteWriter out(bytes_, bigEndian_);
  out.u32(static_cast<uint32_t>(path.size()));
  out.bytes(path.data(), path.size());
  out.bytes(idxForm.data, idxForm.size);
  out.u32(static_cast<uint32_t>(props.size()));
  for (const zrfByteSpan& prop : props) {
    if (prop.data == nullptr && prop.size != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
    out.bytes(prop.data, prop.size);
  }
  ++count_;
}

std::vector<uint8_t> zrfMetadataEncoder::Finish() {
  std::vector<uint8_t> done;
  // Without entries the buffer holds just the four reserved bytes, which are not returned, so the
  // caller sees an empty vector instead of a zero count.
  if (count_ != 0) {
    zrfStoreU32(bytes_.data(), static_cast<uint32_t>(count_), bigEndian_);
    done.swap(bytes_);
  }
  bytes_.assign(4, 0);
  count_ = 0;
  return done;
}
