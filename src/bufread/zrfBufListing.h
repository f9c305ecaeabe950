#pragma once

#include <cstdint>
#include <string>
#include <vector>

class zrfObjLookUp;

// Walks over a handle's write-side view for the buffered listing. Every
// walk goes in id order and passes over empty slots.

// The first selected object with an id of at least `from`, or all ones.
uint64_t zrfSelectedFrom(const zrfObjLookUp& view, uint64_t from);

uint64_t zrfSelectedCount(const zrfObjLookUp& view);

// The distinct group names (or channel names) of the view's paths, in the
// order of first appearance. Group lists include the file object's empty
// name; channel lists leave empty names out.
std::vector<std::string> zrfGroupNamesOf(const zrfObjLookUp& view);
std::vector<std::string> zrfChannelNamesOf(const zrfObjLookUp& view);
