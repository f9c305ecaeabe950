#pragma once

#include <string>

// The secret that every request to `zarf view` must carry: 128 bits from
// /dev/urandom as 32 hexadecimal digits. Throws a CliError when the system's
// random source cannot be read.
std::string RandomToken();

// Whether `given` equals `token`, compared in a time that does not depend
// on where they first differ.
bool SameToken(const std::string& given, const std::string& token);
