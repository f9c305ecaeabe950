#pragma once

#include <cstdint>
#include <functional>

class zrfIdx;
class zrfObj;

// The part of one chunk that a run of values covers: values [head, head +
// taken) of chunk `chunk` of `idx`.
struct zrfRunChunk {
  const zrfIdx* idx;
  uint64_t chunk;
  uint64_t head;
  uint64_t taken;
};

// Visits, in file order, the chunks that hold values [first, first + count)
// of the object's indexes; indexes without values are passed over. Fails
// with ZRF_ERR_READ_FAILED when the indexes hold fewer values than the run names.
void zrfForEachRunChunk(const zrfObj& obj, uint64_t first, uint64_t count,
                        const std::function<void(const zrfRunChunk&)>& visit);
