#pragma once

#include <cstdint>

class zrfFile;
class zrfObj;

// Where a channel's values lie in the data file. Only values already in
// the file count: those that the raw data indexes of the file's own object
// of the channel describe (the end of the object's twin chain).

// The number of the channel's values in the file.
uint64_t zrfValuesInFile(const zrfObj& channel);

// The byte position of value `k` of the channel: for k equal to the number
// of values, the end of the data file's running length; beyond that, 4.
// Inside an index the position is its chunk's block of the channel plus k's
// place in the chunk: value stride apart for interleaved data, raw buffer
// sample width apart for device raw data, else value width apart. Runs
// under the file's I/O lock.
uint64_t zrfSamplePosition(zrfFile& file, const zrfObj& channel, uint64_t k);
