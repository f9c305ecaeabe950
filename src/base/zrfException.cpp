#include "base/zrfException.h"

// Out of line so that the vtable and type information live in one object.
zrfException::~zrfException() = default;
