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
// Contiguous chunks cost one positioned read each, interleaved values one
// per span of 64 KiB; the data file's stream position is left alone, and
// the file's lock A is held shared throughout, so that threads read at
// once. A first beyond the values delivers none. Reading stops early where
// the data file ends; read errors raise.
uint64_t zrfGetRawDataAll(zrfFile& file, const zrfObj& obj, void* out, uint64_t first, uint64_t count);
