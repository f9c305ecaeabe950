#pragma once

#include <cstddef>
#include <string_view>

// A zero-terminated copy from malloc, for strings handed to a caller (who
// frees them with ZrfMemFree). Allocation failure raises 2.
char* zrfMallocString(std::string_view text);
