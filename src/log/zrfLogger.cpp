#include "log/zrfLogger.h"

void zrfLogFailure() noexcept {}
