// Appending raw data to channels and declaring raw data layouts.
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "text/zrfNarrowString.h"
#include "base/zrfThrow.h"
#include "format/zrfFormatConstants.h"
#include "format/zrfIdx.h"
#include "writer/zrfMinBufSize.h"
#include "writer/zrfRawAppend.h"
#include "writer/zrfWriteCheck.h"
#include "model/zrfFile.h"
#include "model/zrfIdxAdd.h"
#include "model/zrfHandle.h"
#include "format/zrfTypeTable.h"
#include "registry/zrfFileLockGuard.h"
#include "registry/zrfHandleRegistry.h"
#include "zarf.h"

namespace {

// The text of one string argument: cut at `limit` bytes when given.
std::string StringArg(const char* s, const uint32_t* lengths, uint64_t i, bool narrow) {
  // Null counts as an empty text, and its entry in lengths is then not looked at.
  if (s == nullptr) return {};
  std::string text;
  if (narrow) {
    const zrfNarrowIn utf8(s);
    // Copied into text at once, because utf8 and its buffer end with this block.
    text = utf8.get();
  } else {
    text = s;
  }
  // The limit counts bytes of the UTF-8 text after conversion, and it can only shorten: "abcdef"
  // with length 4 becomes "abcd", with length 9 it stays whole.
  if (lengths != nullptr && lengths[i] < text.size()) text.resize(lengths[i]);
  return text;
}

// Collects all the texts as UTF-8 copies before it touches the channel, so a failure while
// collecting does not leave half of the strings appended.
void RawSetString(uint32_t data_type, uint64_t value_count, const char* const* strings,
                  const uint32_t* lengths, uint64_t file, uint64_t object, bool narrow) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfObj& obj = handle.view.objects.ById(object);
  // Refused even when value_count is 0, whereas ZrfObjRawSet accepts null with a count of 0.
  if (strings == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfCheckType(data_type, true);

  std::vector<std::string> texts;
  // A count from the caller is only trusted as far as memory goes.
  try {
    // Asks for the room in one step, before any string is read. Too large a count throws
    // std::length_error and a lack of memory std::bad_alloc; both derive from std::exception,
    // hence the broad catch.
    texts.reserve(static_cast<size_t>(value_count));
  } catch (const std::exception&) {
    zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
  }
  for (uint64_t i = 0; i < value_count; ++i) texts.push_back(StringArg(strings[i], lengths, i, narrow));

  zrfCheckAppendAllowed(handle);
  zrfEnterWriteMode(handle);
  // The last argument is the opposite of the file's little-endian flag, so it is true for a
  // big-endian file.
  zrfAppendStrings(obj, texts, !handle.file->format.littleEndian);
  // Set after the append, so a raise there does not announce data that was not added. ORing keeps
  // bits that are already pending.
  handle.view.pendingToc |= TOC_HAS_RAW_DATA;
}

}  // namespace

void ZrfObjRawSet(uint32_t data_type, uint64_t value_count, const void* values, uint64_t file,
                  uint64_t object) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfObj& obj = handle.view.objects.ById(object);
  // Null with a count of 0 is allowed and goes on as an append of no values.
  if (values == nullptr && value_count != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfCheckAppendAllowed(handle);
  zrfEnterWriteMode(handle);
  zrfAppendRaw(obj, data_type, value_count, values);
  handle.view.pendingToc |= TOC_HAS_RAW_DATA;
}

void ZrfObjRawSetStringA(uint32_t data_type, uint64_t value_count, const char* const* strings,
                         const uint32_t* lengths, uint64_t file, uint64_t object) {
  RawSetString(data_type, value_count, strings, lengths, file, object, true);
}

void ZrfObjRawSetStringU(uint32_t data_type, uint64_t value_count, const char* const* strings,
                         const uint32_t* lengths, uint64_t file, uint64_t object) {
  RawSetString(data_type, value_count, strings, lengths, file, object, false);
}

// Takes no object id, as the block belongs to the handle's whole view. A second call replaces the
// block and does not add to it. Without copy only the pointer is kept, so the caller must keep the
// memory alive and unchanged as long as the view refers to it.
void ZrfSgmtRawSet(uint32_t data_type, uint64_t block_size, const void* block, uint64_t file,
                   uint32_t copy) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  if (zrfVersionOf(*handle.file) < kVersionWithDirectLayouts) zrfRaise(ZRF_ERR_NEEDS_4713);
  // zrfCheckType with these arguments lets strings pass, as PropSet relies on, so they need a test
  // of their own here.
  if (data_type == zrfTypeString) zrfRaise(ZRF_ERR_SGMT_STATE);
  zrfCheckType(data_type, true);
  if (block == nullptr && block_size != 0) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  zrfCheckInterleavedAllowed(handle);
  zrfEnterWriteMode(handle);

  const auto* bytes = static_cast<const uint8_t*>(block);
  // With block_size 0 there is nothing to copy, and the caller's pointer is kept beside a length
  // of 0.
  if ((copy & 0xFF) != 0 && block_size != 0) {
    try {
      // assign() reuses the owned block when it is large enough.
      handle.view.ownedInterleavedBlock.assign(bytes, bytes + block_size);
    } catch (const std::exception&) {
      zrfRaise(ZRF_ERR_OUT_OF_MEMORY);
    }
    // Fetched after assign(), which may have moved the owned block to a new address.
    bytes = handle.view.ownedInterleavedBlock.data();
  }
  handle.view.interleavedBlock = bytes;
  handle.view.interleavedLength = block_size;
  handle.view.pendingToc |= TOC_HAS_RAW_DATA | TOC_INTERLEAVED;
}

// Declares a layout without supplying data, so TOC_HAS_RAW_DATA is not set here.
void ZrfObjSetIdx(uint32_t data_type, uint32_t /*reserved*/, uint32_t dimension,
                  uint64_t values_per_chunk, uint32_t interleaved, uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfObj& obj = handle.view.objects.ById(object);
  if (zrfVersionOf(*handle.file) < kVersionWithDirectLayouts) zrfRaise(ZRF_ERR_NEEDS_4713);
  zrfCheckType(data_type, true);
  zrfRaiseIfMultiDim(dimension);
  const zrfIndexLayout layout =
      (interleaved & 0xFF) != 0 ? zrfIndexLayout::Interleaved : zrfIndexLayout::Contiguous;
  // Once a layout is set, later declarations on this handle must use the same one. After one
  // contiguous channel, an interleaved one is refused before anything is changed.
  if (handle.view.indexLayoutMode != zrfIndexLayout::NotSet && handle.view.indexLayoutMode != layout) {
    zrfRaise(ZRF_ERR_NEEDS_4713);
  }
  if (layout == zrfIndexLayout::Interleaved) zrfCheckInterleavedAllowed(handle);
  zrfEnterWriteMode(handle);

  zrfIdx idx(data_type, values_per_chunk);
  idx.dimension = dimension;
  idx.interleaved = layout == zrfIndexLayout::Interleaved;
  zrfAddIdx(obj, idx, true);
  // This state and the view's layout are set only after zrfAddIdx has returned, so an index that
  // raises there fixes neither.
  obj.declaredIdxState = zrfDeclaredIdx::Declared;
  handle.view.indexLayoutMode = layout;
  if (layout == zrfIndexLayout::Interleaved) handle.view.pendingToc |= TOC_INTERLEAVED;
}

void ZrfObjRawMinBufSizeGet(uint64_t* out_size, uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  const zrfObj& obj = handle.view.objects.ById(object);
  if (out_size == nullptr) zrfRaise(ZRF_ERR_INVALID_ARGUMENT);
  *out_size = obj.twin ? zrfEffectiveMinBufSize(*handle.file, *obj.twin) : 0;
}

void ZrfObjRawMinBufSizeSet(uint64_t size, uint64_t file, uint64_t object) {
  zrfFileLockGuard guard(file);
  zrfHandle& handle = *zrfRegistry().Find(file);
  zrfObj& obj = handle.view.objects.ById(object);
  // The size is set on the twin, so without one there is nothing to set it on. The getter answers
  // 0 in the same case.
  if (obj.twin == nullptr) zrfRaise(ZRF_ERR_INVALID_OBJECT);
  zrfEnterWriteMode(handle);
  zrfSetMinBufSize(*handle.file, *obj.twin, size);
}
