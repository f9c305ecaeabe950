#pragma once

#include <cstdint>

class zrfHandle;

// A buffered read of a handle: selects the view's objects that pass the
// filter (limited to the next group when an iterator is active), then takes
// in and selects the file's objects that pass it. Stores the status bits
// (1: the iterator's last group was used) through `status`.
//
// The extended read takes the filter's elements one by one, using the
// file's channel list of a group for group elements and honouring the
// property lists of property elements; the plain read walks the file's
// object table once against the whole filter.
//
// Fails with ZRF_ERR_WRITE_PENDING while the handle writes (when the API flags ask for
// it), ZRF_ERR_RENAME_PENDING while another handle of the file holds renames not yet
// written, ZRF_ERR_ITERATOR_PREPARE when the iterator refuses the read and ZRF_ERR_BAD_POSITION
// after its last group. Objects taken in before a failure stay in the view.
void zrfBufRead(zrfHandle& handle, uint32_t flags, uint32_t* status, bool extended);
