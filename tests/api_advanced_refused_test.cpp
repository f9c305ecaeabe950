// The asynchronous I/O entry points that this platform leaves empty or
// refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "zarf.h"

#include "registry/zrfFileLockGuard.h"

namespace {

const uint64_t kBound = 0x7A7A000001ull;  // bound to a path mutex for these tests
const uint64_t kNever = 0x7A7A0000FFull;  // never opened

class AdvancedRefused : public ::testing::Test {
 protected:
  // Runs once before the tests of this class. Binding the handle is enough to get it past the
  // handle check, with no file opened. The binding has to outlast the guard, which is gone when
  // this function returns.
  static void SetUpTestSuite() {
    zrfFileLockGuard g("/tmp/advanced-refused");
    g.Bind(kBound);
  }
};

// Gives entry points with different parameters one shape: each lambda fills in the other arguments
// and takes just the handle, so one loop can call them with both handles.
struct Call {
  const char* name;
  std::function<int32_t(uint64_t)> fn;
};

}  // namespace

TEST_F(AdvancedRefused, EmptyBodiesSucceedEvenWithNulls) {
  // These calls do not check the handle: one that was never opened gets 0 here, not
  // ZRF_ERR_BAD_HANDLE.
  EXPECT_EQ(0, ZrfFileBufSetObjPathA_NT(nullptr, kNever, 0));
  EXPECT_EQ(0, ZrfFileBufSetObjPathU_NT(nullptr, kNever, 0));
  EXPECT_EQ(0, ZrfAdvWaitFreeBuffer_NT(0));
  EXPECT_EQ(0, ZrfAdvGetAsyncDataMode_NT(nullptr));
  EXPECT_EQ(0, ZrfAdvDecreaseConstBufRefNum_NT(nullptr));
  EXPECT_EQ(0, ZrfAdvGetConstCopiedBufPtr_NT(nullptr, nullptr));
  // The 99 must be overwritten: the call succeeds for a path like "/nowhere" and reports a sector
  // size of 0.
  uint64_t size = 99;
  EXPECT_EQ(0, ZrfGetDskSctrSizeFromPathU_NT("/nowhere", &size));
  EXPECT_EQ(0u, size);
}

TEST_F(AdvancedRefused, GuardedEntryPoints) {
  // The lambdas capture these outputs by reference, so they have to live as long as both tables.
  // Their contents are not checked; the test looks at the returned status.
  uint64_t u = 0;
  zrfBool b = 0;
  void* p = nullptr;
  // Entry points that check the handle and then succeed without further demands. Null pointers in
  // the other arguments do not make them fail.
  const std::vector<Call> guardOnly = {
      {"ZrfAdvRecordBuf", [&](uint64_t f) { return ZrfAdvRecordBuf_NT(nullptr, f, 0); }},
      {"ZrfAdvFetchCompletedRead", [&](uint64_t f) { return ZrfAdvFetchCompletedRead_NT(&p, f, &u); }},
      {"ZrfAdvSetAsyncReadTotalSize", [&](uint64_t f) { return ZrfAdvSetAsyncReadTotalSize_NT(1, f); }},
      {"ZrfAdvGetTotalOverlaps", [&](uint64_t f) { return ZrfAdvGetTotalOverlaps_NT(&u, &u, f); }},
      {"ZrfAdvRegisteAutoDelFunc", [&](uint64_t f) { return ZrfAdvRegisteAutoDelFunc_NT(nullptr, nullptr, f); }},
      {"ZrfLoanGetRawSizeToRead", [&](uint64_t f) { return ZrfLoanGetRawSizeToRead_NT(&u, f); }},
      {"ZrfAdvMTGetRawSizeToRead", [&](uint64_t f) { return ZrfAdvMTGetRawSizeToRead_NT(&u, f); }},
      {"ZrfLoanRegisterUnlockFunc", [&](uint64_t f) { return ZrfLoanRegisterUnlockFunc_NT(nullptr, nullptr, f); }},
      {"ZrfLoanRegisterReleaseFunc", [&](uint64_t f) { return ZrfLoanRegisterReleaseFunc_NT(nullptr, nullptr, f); }},
      {"ZrfLoanReadRawData", [&](uint64_t f) { return ZrfLoanReadRawData_NT(&p, 1, 0, nullptr, f); }},
      {"ZrfLoanReleaseDataRefIfNotPending",
       [&](uint64_t f) { return ZrfLoanReleaseDataRefIfNotPending_NT(nullptr, nullptr, 0, &b, f); }},
      {"ZrfLoanWriteRawData", [&](uint64_t f) { return ZrfLoanWriteRawData_NT(nullptr, 0, 0, nullptr, f); }},
      {"ZrfFileBufDump", [&](uint64_t f) { return ZrfFileBufDump_NT(f); }},
      {"ZrfFileDiskPropSet(0)", [&](uint64_t f) { return ZrfFileDiskPropSet_NT(0, nullptr, f); }},
  };
  // Entry points that refuse even a bound handle. ZrfFileDiskPropSet_NT stands in both tables
  // because its first argument decides: 0 is accepted and 1 is refused, each with a null value.
  const std::vector<Call> refused = {
      {"ZrfAdvMTGetCallbackThreadId", [&](uint64_t f) { return ZrfAdvMTGetCallbackThreadId_NT(f, &u); }},
      {"ZrfAdvStopAsyncRead", [&](uint64_t f) { return ZrfAdvStopAsyncRead_NT(f); }},
      {"ZrfAdvStartAsyncRead", [&](uint64_t f) { return ZrfAdvStartAsyncRead_NT(f); }},
      {"ZrfAdvGetFinishedOpsNum", [&](uint64_t f) { return ZrfAdvGetFinishedOpsNum_NT(&u, &u, f); }},
      {"ZrfAdvGetPendingOpsNum", [&](uint64_t f) { return ZrfAdvGetPendingOpsNum_NT(&u, &u, f); }},
      {"ZrfAdvMTGetPendingOpsNum", [&](uint64_t f) { return ZrfAdvMTGetPendingOpsNum_NT(&u, &u, f); }},
      {"ZrfLoanGetPendingOpsNum", [&](uint64_t f) { return ZrfLoanGetPendingOpsNum_NT(&u, &u, f); }},
      {"ZrfAdvIsAsyncReadInProcess", [&](uint64_t f) { return ZrfAdvIsAsyncReadInProcess_NT(&b, f); }},
      {"ZrfAdvMTReadRawData", [&](uint64_t f) { return ZrfAdvMTReadRawData_NT(&p, 1, 0, nullptr, f); }},
      {"ZrfAdvMTWriteRawData", [&](uint64_t f) { return ZrfAdvMTWriteRawData_NT(nullptr, 1, 0, nullptr, f); }},
      {"ZrfLoanRegisterDataRefContext", [&](uint64_t f) { return ZrfLoanRegisterDataRefContext_NT(nullptr, 0, f); }},
      {"ZrfAdvConfigAsyncRead", [&](uint64_t f) { return ZrfAdvConfigAsyncRead_NT(1, 1, 1, f); }},
      {"ZrfAdvMTConfigAsyncRead", [&](uint64_t f) { return ZrfAdvMTConfigAsyncRead_NT(1, 1, f); }},
      {"ZrfLoanConfigAsyncRead", [&](uint64_t f) { return ZrfLoanConfigAsyncRead_NT(1, 1, f); }},
      {"ZrfAdvConfigAsyncWrite", [&](uint64_t f) { return ZrfAdvConfigAsyncWrite_NT(1, 1, 1, f); }},
      {"ZrfAdvMTConfigAsyncWrite", [&](uint64_t f) { return ZrfAdvMTConfigAsyncWrite_NT(1, 1, f); }},
      {"ZrfLoanConfigAsyncWrite", [&](uint64_t f) { return ZrfLoanConfigAsyncWrite_NT(1, 1, f); }},
      {"ZrfAdvMTIsAsyncIOConfigured", [&](uint64_t f) { return ZrfAdvMTIsAsyncIOConfigured_NT(&b, &b, f); }},
      {"ZrfFileDiskPropGet", [&](uint64_t f) { return ZrfFileDiskPropGet_NT(0, nullptr, f); }},
      {"ZrfFileDiskPropSet(1)", [&](uint64_t f) { return ZrfFileDiskPropSet_NT(1, nullptr, f); }},
  };
  for (const Call& c : guardOnly) {
    // The handle is checked although the body has nothing else to do, so a caller still learns of
    // a bad one.
    EXPECT_EQ(ZRF_ERR_BAD_HANDLE, c.fn(kNever)) << c.name;
    EXPECT_EQ(0, c.fn(kBound)) << c.name;
  }
  for (const Call& c : refused) {
    // The order of the checks matters: a handle that was never opened gives ZRF_ERR_BAD_HANDLE,
    // and ZRF_ERR_NOT_SUPPORTED is returned only after the handle has passed.
    EXPECT_EQ(ZRF_ERR_BAD_HANDLE, c.fn(kNever)) << c.name;
    EXPECT_EQ(ZRF_ERR_NOT_SUPPORTED, c.fn(kBound)) << c.name;
  }
}

TEST_F(AdvancedRefused, QueriesAnswerNo) {
  // Both answers start at 1, so a 0 found later must have been written by the call. `a` is set
  // back to 1 before each further query for the same reason.
  zrfBool a = 1, b = 1;
  uint64_t size = 7;
  // The query fails for a handle that was never opened, so its answer is not looked at.
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfAdvIsFileUnbufed_NT(&a, kNever));
  ASSERT_EQ(0, ZrfAdvIsFileUnbufed_NT(&a, kBound));
  EXPECT_EQ(0, a);
  a = 1;
  ASSERT_EQ(0, ZrfAdvIsFileAsync_NT(&a, kBound));
  EXPECT_EQ(0, a);
  a = 1;
  // One call gives two answers, and both have to be no.
  ASSERT_EQ(0, ZrfAdvIsLoanAsyncIOConfigured_NT(&a, &b, kBound));
  EXPECT_EQ(0, a);
  EXPECT_EQ(0, b);
  // The size starts at 7 and becomes 0. The call succeeds, so a caller must be ready for a sector
  // size of 0 and not divide by it.
  ASSERT_EQ(0, ZrfGetDiskSectorSize_NT(&size, kBound));
  EXPECT_EQ(0u, size);
}
