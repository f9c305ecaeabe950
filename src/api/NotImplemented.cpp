// Weak stand-ins for every exported function. An entry point whose real
// definition is linked in overrides its stand-in; the others fail with
// zrfNotImplementedCode. `nm -D --defined-only libzarf.so | grep ' W '`
// lists what is still missing.
#include "zarf.h"

#include "api/zrfThrow.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

#define ZRF_FN(name, params, args) \
  __attribute__((weak)) void name params { zrfRaiseNotImplemented(); }
#define ZRF_PRED(name, params, args) \
  __attribute__((weak)) zrfBool name params { zrfRaiseNotImplemented(); }
#include "zarf_api.inc"
#undef ZRF_FN
#undef ZRF_PRED
