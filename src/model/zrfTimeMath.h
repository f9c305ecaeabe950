#pragma once

#include "format/zrfDataType.h"

// Adds a number of seconds to a timestamp. The seconds are converted to the
// timestamp's fixed-point form truncated toward zero; infinities, NaN and
// magnitudes of 2^63 s or more saturate to the largest or smallest value of
// the sign. The sum wraps modulo 2^128.
zrfTime zrfTimeAddSeconds(zrfTime t, double seconds);
