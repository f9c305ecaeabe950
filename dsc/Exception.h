#pragma once

#include <cstdint>
#include <exception>

namespace kx {
namespace dsc {
namespace exception {

// Base of the text conversion failures. It records where it was raised;
// nothing reads that location, it is there for a debugger.
class Exception : public std::exception {
 public:
  Exception(int32_t line, const char* file) noexcept : line_(line), file_(file) {}
  ~Exception() override;

  const char* what() const noexcept override;
  virtual int32_t status() const noexcept;

  int32_t line() const noexcept { return line_; }
  const char* file() const noexcept { return file_; }

 private:
  int32_t line_;
  const char* file_;
};

// Malformed UTF-8 input.
class InvalidSequence : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t status() const noexcept override;
};

// A conversion pass produced more than its counting pass allowed for.
class BufferOverflow : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t status() const noexcept override;
};

// A size computation would overflow.
class OutOfRange : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t status() const noexcept override;
};

// The character set named for an iconv conversion is unknown.
class InvalidLocale : public Exception {
 public:
  using Exception::Exception;
  const char* what() const noexcept override;
  int32_t status() const noexcept override;
};

}  // namespace exception
}  // namespace dsc
}  // namespace kx

// Throws the named kx::dsc::exception class with the raising source location.
#define KX_DSC_THROW(Type) throw ::kx::dsc::exception::Type(__LINE__, __FILE__)
