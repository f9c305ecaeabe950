#include "io/zrfFileHandleFactory.h"

#include "api/zrfThrow.h"
#include "io/zrfFileExtendable.h"
#include "io/zrfFileStdBufed.h"
#include "zarf_constants.h"

namespace {

// The in-memory and partial storage classes are not built yet. This is the
// one place that makes them; until they exist, asking for one fails.
// `pieceOfLargerFile` marks an in-memory file opened as a piece (partial
// asked for as well).
std::unique_ptr<zrfFileHandle> CreateInMemory(uint64_t /*parameter*/, bool /*pieceOfLargerFile*/) {
  zrfRaise(ZRF_ERR_NOT_SUPPORTED);
}

std::unique_ptr<zrfFileHandle> CreatePartial(uint64_t /*parameter*/) {
  zrfRaise(ZRF_ERR_NOT_SUPPORTED);
}

}  // namespace

std::unique_ptr<zrfFileHandle> zrfFileHandleFactory::Create(bool extendable, bool inMemory,
                                                            bool partial, uint64_t parameter) {
  std::unique_ptr<zrfFileHandle> handle;
  uint32_t type = zrfHandleTypeStdBufed;
  if (inMemory) {
    handle = CreateInMemory(parameter, partial);
    type = zrfHandleTypeInMemory;
  } else if (partial) {
    handle = CreatePartial(parameter);
    type = zrfHandleTypePartial;
  } else if (extendable) {
    handle = std::make_unique<zrfFileExtendable>();
    type = zrfHandleTypeExtendable;
  } else {
    handle = std::make_unique<zrfFileStdBufed>();
  }
  handle->SetType(type);
  return handle;
}

std::unique_ptr<zrfFileHandle> zrfFileHandleFactory::ForOpenFlags(uint32_t flags,
                                                                  uint64_t parameter) {
  return Create((flags & ZRF_OPEN_FLAG_EXTENDABLE) != 0, (flags & ZRF_OPEN_FLAG_IN_MEMORY) != 0,
                (flags & ZRF_OPEN_FLAG_PARTIAL) != 0, parameter);
}
