/*
 * Tells from the data handle's type, or an in-memory handle's own flag, whether it is a piece.
 */
#include "loader/zrfPiece.h"

#include "io/zrfFileHandleFactory.h"
#include "io/zrfFileInMemory.h"

bool zrfIsPiece(const zrfFileHandle& data) {
  if (data.type() == zrfHandleTypePartial) return true;
  const auto* memory = dynamic_cast<const zrfFileInMemory*>(&data);
  return memory != nullptr && memory->isPiece();
}
