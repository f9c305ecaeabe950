// The checks of c_header_test.c, compiled as C++: the public header, the
// error table and ZrfErrorText are valid C++ too.
#include "c_header_test.c"
