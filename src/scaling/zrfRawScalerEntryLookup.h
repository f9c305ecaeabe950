#pragma once

#include <cstdint>
#include <memory>

namespace nKXMSRL100 {
class iScaler;
}
class zrfObj;

// The leaf of raw scale k of a device channel, built from the entry with
// scale number k in the last raw data index of the channel's twin (the
// first such entry in list order). Fails with ZRF_ERR_GENERIC when no entry carries
// k, and with ZRF_ERR_NOT_SCALABLE when the entry's raw type code has no leaf or the leaf
// would read outside the records that the index's raw widths describe (a
// buffer beyond the widths, a value past the end of the record).
std::unique_ptr<nKXMSRL100::iScaler> zrfBuildRawScaler(const zrfObj& channel, uint32_t k);
