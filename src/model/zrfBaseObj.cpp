#include "model/zrfBaseObj.h"

// Out of line so that the vtable lives in one object file.
zrfBaseObj::~zrfBaseObj() = default;
