#include "base/zrfThrow.h"

#include <cerrno>

#include "base/zrfException.h"
#include "base/zrfLogger.h"

// Out of line so that the vtable and type information of the one exception
// type live in one object: a catch anywhere in the library matches it.
zrfException::~zrfException() = default;

void zrfRaise(int32_t code) {
  zrfLogFailure();
  throw zrfException(code);
}

int32_t zrfErrnoToCode(int err, int32_t siteCode) noexcept {
  switch (err) {
    case ENOENT: return ZRF_ERR_NOT_FOUND;
    case EBADF: return ZRF_ERR_BAD_POSITION;
    case ENODEV: return ZRF_ERR_INVALID_PATH;
    case EMFILE: return ZRF_ERR_TOO_MANY_OPEN_FILES;
    case EROFS: return ZRF_ERR_READ_ONLY_FS;
    default: return siteCode;
  }
}

void zrfRaiseErrno(int32_t siteCode) {
  zrfRaise(zrfErrnoToCode(errno, siteCode));
}

void zrfThrowDirect(int32_t code) {
  throw zrfException(code);
}
