#pragma once

#include "bufread/zrfBufReadStep.h"

class zrfHandle;

// The first phase of a buffered read: marks as selected the objects already
// in the handle's view that pass its filter (and, with an iterator, belong
// to the step's group). Touches no file.
void zrfSelectBuffered(zrfHandle& handle, const zrfBufReadStep& step);
