/*
 * Builds the storage object behind a file and hands it to the caller as sole owner, typed but not
 * yet opened. The in-memory and partial kinds get the parameter through Configure in small
 * helpers, while the extendable and default disk kinds are made without it.
 */
#include "io/zrfFileHandleFactory.h"

#include "io/zrfFileExtendable.h"
#include "io/zrfFileInMemory.h"
#include "io/zrfFilePartial.h"
#include "io/zrfFileStdBufed.h"

namespace {

// `pieceOfLargerFile` marks an in-memory file opened as a piece (partial
// asked for as well): the loader cuts it where its bytes end.
std::unique_ptr<zrfFileHandle> CreateInMemory(uint64_t parameter, bool pieceOfLargerFile) {
  auto handle = std::make_unique<zrfFileInMemory>();
  // Must come before Open, which loads the contents from the source noted here.
  handle->Configure(parameter);
  handle->SetPiece(pieceOfLargerFile);
  return handle;
}

std::unique_ptr<zrfFileHandle> CreatePartial(uint64_t parameter) {
  auto handle = std::make_unique<zrfFilePartial>();
  handle->Configure(parameter);
  return handle;
}

}  // namespace

std::unique_ptr<zrfFileHandle> zrfFileHandleFactory::Create(bool extendable, bool inMemory,
                                                            bool partial, uint64_t parameter) {
  std::unique_ptr<zrfFileHandle> handle;
  // The last branch below sets only the handle and relies on this starting value.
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
