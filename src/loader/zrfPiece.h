#pragma once

class zrfFileHandle;

// True when the data handle shows a piece of a larger file: a partial
// handle, or an in-memory handle made as a piece. A piece is cut where its
// bytes end inside a segment, where any other file is marked incomplete.
bool zrfIsPiece(const zrfFileHandle& data);
