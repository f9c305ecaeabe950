#pragma once

#include <cstdint>

class zrfVorexFCIdx;
class zrfVorexIdx;
struct zrfVorexLayout;

// Copies `take` values of typed format-changing data out of chunks read
// back to back from `chunks` into `out`: from record `first` of the first
// chunk on, then from record 0 of each later one. Each value keeps the
// size of the index's data type; values of a big-endian file are turned
// into memory order (complex values half by half).
void zrfVorexUnscaledCopy(const zrfVorexIdx& idx, const zrfVorexLayout& layout, const uint8_t* chunks,
                          uint64_t first, uint64_t take, bool bigEndian, uint8_t* out);

// Bytes reversed in place for the raw value of a raw type code when the
// file is big-endian; 0 leaves the value as stored.
uint32_t zrfVorexSwapWidth(uint32_t rawType);

// Turns the raw values that the entries of a format-changing index name,
// in `chunkCount` chunks read from a big-endian file, into the order the
// leaves read: every record of every buffer, and in it the value of each
// entry of that buffer, reversed over its swap width. Entries whose value
// would not lie inside the record are left alone.
void zrfVorexSwapEntries(const zrfVorexFCIdx& idx, uint64_t chunkBytes, uint8_t* chunks, uint64_t chunkCount);
