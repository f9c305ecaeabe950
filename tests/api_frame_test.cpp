// The calling convention of the exported functions and the library-wide
// entry points.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "zarf.h"

#include "base/zrfException.h"
#include "base/zrfNoThrow.h"
#include "base/zrfThrow.h"
#include "api/zrfVersionRecord.h"

// A raised code comes back unchanged whatever its sign, and other exceptions become the generic
// code. The thrown int shows that this holds for types outside std::exception too.
TEST(NoThrowTwin, TurnsOutcomesIntoCodes) {
  EXPECT_EQ(0, zrfCallNoThrow([] {}));
  EXPECT_EQ(-2587, zrfCallNoThrow([] { zrfRaise(-2587); }));
  EXPECT_EQ(7, zrfCallNoThrow([] { zrfRaise(7); }));
  EXPECT_EQ(ZRF_ERR_GENERIC, zrfCallNoThrow([] { throw std::runtime_error("x"); }));
  EXPECT_EQ(ZRF_ERR_GENERIC, zrfCallNoThrow([] { throw 42; }));
}

// True becomes 0 and false -1, so the result must not be used as a bool. A raised code takes the
// place of both answers.
TEST(NoThrowTwin, PredicatesAnswerZeroOrMinusOne) {
  EXPECT_EQ(0, zrfCallNoThrowPredicate([] { return true; }));
  EXPECT_EQ(-1, zrfCallNoThrowPredicate([] { return false; }));
  // The return type is spelled out because a lambda without a return statement would be deduced as
  // void.
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, zrfCallNoThrowPredicate([]() -> bool { zrfRaise(ZRF_ERR_BAD_HANDLE); }));
}

TEST(Thrower, VariantsAndErrnoTranslation) {
  EXPECT_NO_THROW(zrfRaiseIfNonzero(0));
  EXPECT_EQ(5, zrfCallNoThrow([] { zrfRaiseIfNonzero(5); }));
  EXPECT_NO_THROW(zrfRaiseIfMultiDim(1));
  EXPECT_EQ(ZRF_ERR_MULTIDIMENSIONAL, zrfCallNoThrow([] { zrfRaiseIfMultiDim(2); }));

  struct Case { int err; int32_t code; } cases[] = {
      {ENOENT, 7}, {EBADF, 4}, {ENODEV, 118}, {EMFILE, 11}, {EROFS, 8}, {EACCES, -2505}, {ENOSPC, -2505}};
  // The second argument is the fallback: EACCES and ENOSPC have no code of their own and give
  // -2505 back.
  for (const Case& c : cases) EXPECT_EQ(c.code, zrfErrnoToCode(c.err, -2505)) << c.err;
}

TEST(Version, HandsOutTheFileVersionValue) {
  char* v = nullptr;
  ASSERT_EQ(0, ZrfGetDllVersion_NT(&v));
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(zrfVersionFromEntry(zrfFileVersionEntry), std::string(v));
  // Only the part after the equals sign is handed out, not the key.
  EXPECT_EQ(std::string::npos, std::string(v).find('='));
  // The string was allocated by the library, so it goes back through the library's free, which
  // also sets the pointer to null.
  ZrfMemFree_NT(reinterpret_cast<void**>(&v));
  EXPECT_EQ(nullptr, v);
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfGetDllVersion_NT(nullptr));
}

TEST(Version, EntryParsing) {
  // With a key, the value stops before the " debug build" suffix and may be empty. Without an
  // equals sign the entry comes back whole, suffix included.
  struct Case { const char* entry; const char* value; } cases[] = {
      {"nKXVersion_FileVersion=1.2.3f4", "1.2.3f4"},
      {"nKXVersion_FileVersion=1.2.3d4 debug build", "1.2.3d4"},
      {"nKXVersion_FileVersion=", ""},
      {"no key here", "no key here"},
      {"no key here debug build", "no key here debug build"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, zrfVersionFromEntry(c.entry)) << c.entry;
}

TEST(Memory, AllocAndFree) {
  void* p = nullptr;
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfMemAlloc_NT(nullptr, 8));
  ASSERT_EQ(0, ZrfMemAlloc_NT(&p, 64));
  ASSERT_NE(nullptr, p);
  // Takes the address of the pointer so that it can set it to null, which is what makes a second
  // free harmless.
  EXPECT_EQ(0, ZrfMemFree_NT(&p));
  EXPECT_EQ(nullptr, p);
  // Freeing again, or freeing through a null argument, does nothing.
  EXPECT_EQ(0, ZrfMemFree_NT(&p));
  EXPECT_EQ(0, ZrfMemFree_NT(nullptr));
}

TEST(Settings, SetOSRefusesOnlyCodeOne) {
  EXPECT_EQ(ZRF_ERR_OS_REFUSED, ZrfSetOS_NT(1));
  EXPECT_EQ(0, ZrfSetOS_NT(0));
  EXPECT_EQ(0, ZrfSetOS_NT(2));
  EXPECT_EQ(0, ZrfSetAPIFlags_NT(0xFFFF0000u));
  EXPECT_EQ(0, ZrfSetAPIFlags_NT(0));
  EXPECT_EQ(0, ZrfDbgDump_NT());
}
