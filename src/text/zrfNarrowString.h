#pragma once

#include <memory>
#include <string>

// Boundary helpers of the entry points that exchange text in the locale's
// narrow encoding (the A variants) or in UTF-8 (the U variants). Inside the
// library every string is UTF-8.

// One narrow input string, converted to UTF-8 for the length of the call.
// A null input stays null, so that the entry point's own argument checks
// still see it. Characters the locale rejects become "?".
class zrfNarrowIn {
 public:
  explicit zrfNarrowIn(const char* narrow);

  zrfNarrowIn(const zrfNarrowIn&) = delete;
  zrfNarrowIn& operator=(const zrfNarrowIn&) = delete;

  // The UTF-8 copy, or null when the input was null. Lives as long as this.
  const char* get() const noexcept { return utf8_.get(); }

 private:
  std::unique_ptr<char[]> utf8_;
};

// Hands out a UTF-8 result to an A caller: converts it to the locale's
// narrow encoding and stores a malloc'ed copy through `out`, which the
// caller frees with ZrfMemFree. The text ends at its first zero byte.
// Fails with ZRF_ERR_INVALID_ARGUMENT for a null `out`, ZRF_ERR_TOO_LARGE when the length plus one
// exceeds 0xFFFFFFFF, ZRF_ERR_OUT_OF_MEMORY when malloc fails; `out` is left alone on failure.
void zrfHandOutNarrow(const std::string& utf8, char** out);

// Hands out a UTF-8 result to a U caller unchanged, as a malloc'ed copy.
// Fails with ZRF_ERR_INVALID_ARGUMENT for a null `out`, ZRF_ERR_OUT_OF_MEMORY when malloc fails.
void zrfHandOutUtf8(const std::string& utf8, char** out);
