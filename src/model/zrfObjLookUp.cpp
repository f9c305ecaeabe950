#include "model/zrfObjLookUp.h"

// Out of line so that the vtable lives in one object file.
zrfObjLookUp::~zrfObjLookUp() = default;
