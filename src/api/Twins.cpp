// The _NT twins of every exported function, generated from the table.
#include "zarf.h"

#include "base/zrfNoThrow.h"

#define ZRF_FN(name, params, args) \
  int32_t name##_NT params { return zrfCallNoThrow([&] { name args; }); }
#define ZRF_PRED(name, params, args) \
  int32_t name##_NT params { return zrfCallNoThrowPredicate([&] { return name args; }); }
#include "zarf_api.inc"
#undef ZRF_FN
#undef ZRF_PRED
