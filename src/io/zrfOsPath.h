#pragma once

#include <string>

// The name under which the operating system knows a library path (UTF-8):
// the path in the locale's narrow encoding. A path that the locale cannot
// represent exactly, or that is not valid UTF-8, is passed on as its bytes,
// since substituting characters would name a different file.
std::string zrfOsPath(const std::string& utf8);
