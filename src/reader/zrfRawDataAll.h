#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// Reads up to `count` values from value `first` on into `out`, as the
// indexes of the object's twin (of the object itself when it has none)
// place them in the data file, and returns how many it delivered. `out`
// must hold `count` values of the indexes' element size. Values of a
// big-endian file are delivered in memory order.
//
// Contiguous chunks cost one seek and one read each, interleaved values
// one seek and one read per value; the file's lock A is held around the
// reads of each index. A first beyond the values delivers none. Reading
// stops early where the data file ends; read errors raise.
uint64_t zrfGetRawDataAll(zrfFile& file, const zrfObj& obj, void* out, uint64_t first, uint64_t count);
