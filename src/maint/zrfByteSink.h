#pragma once

#include <cstdint>
#include <functional>

// Receives bytes for the output of a rewrite, in order.
using zrfByteSink = std::function<void(const void* data, uint64_t size)>;
