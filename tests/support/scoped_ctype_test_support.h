#pragma once

#include <clocale>
#include <string>

// Switches LC_CTYPE for the scope of a test.
class ScopedCType {
 public:
  explicit ScopedCType(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~ScopedCType() { std::setlocale(LC_CTYPE, old_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_ = false;
};
