#pragma once

#include <cstdint>

// The one exception type of the library. Every internal failure leaves as a
// zrfException thrown by value; the _NT twins turn it into its code.
class zrfException {
 public:
  explicit zrfException(int32_t c) noexcept : code(c) {}
  virtual ~zrfException();

  int32_t code;
};
