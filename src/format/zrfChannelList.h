#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

// An object entry of a segment's metadata, as the channel list sees it.
struct zrfListedObject {
  std::string_view path;
  bool hasData = false;  // its index form is not IDX_NO_DATA
};

// One place of a segment's channel list: an entry of the previous segment's
// list (kept with its previous index) or an object entry of this segment.
struct zrfListSource {
  bool fromMetadata = false;
  size_t index = 0;  // into the previous list or into the object entries

  bool operator==(const zrfListSource& o) const {
    return fromMetadata == o.fromMetadata && index == o.index;
  }
};

// Builds a segment's channel list from the previous segment's list and the
// segment's object entries. With a new object list every entry with data is
// appended in order. Otherwise the previous list is merged: each entry found
// further on in the previous list takes that place (and leaves the list when
// it has no data), the previous entries before it are kept; an entry with
// data that is not found further on comes after all remaining previous
// entries; the rest of the previous list follows the last entry.
//
// Entries without data that are not in the rest of the previous list (the
// file object, groups) leave the walk alone, and no path is ever listed
// twice: an entry for a path already placed replaces it there, or removes it
// when it has no data.
std::vector<zrfListSource> zrfMergeChannelList(const std::vector<std::string_view>& previous,
                                               const std::vector<zrfListedObject>& listed,
                                               bool newObjectList);
