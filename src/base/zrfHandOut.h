#pragma once

#include <string>

// Copies bytes into a zero-terminated block from malloc and stores it
// through `out`; the caller frees it with ZrfMemFree. Allocation failure: 2.
void zrfHandOutBytes(const std::string& bytes, char** out);
