#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bufread_test_support.h"
#include "zarf.h"

namespace {

using Names = std::vector<std::string>;

class BufListing : public BufFileTest {
 protected:
  void SetUp() override {
    BufFileTest::SetUp();
    h_ = OpenHandle();
  }

  // Puts an object into the handle's view, selected or not.
  uint64_t Hold(const std::string& path, bool selected) {
    auto obj = std::make_unique<zrfObj>(path, &file_, &Buffer(h_));
    obj->selected = selected;
    return Buffer(h_).view.objects.Add(std::move(obj));
  }

  Names List(bool channels, bool narrow) {
    char** names = nullptr;
    // A count other than 0 at the start shows that the call sets it even for an empty list;
    // otherwise the loop below would run over names that do not exist.
    uint64_t count = 99;
    const int32_t code = channels ? (narrow ? ZrfFileBufListChannelNamesA_NT(&names, &count, h_)
                                            : ZrfFileBufListChannelNamesU_NT(&names, &count, h_))
                                  : (narrow ? ZrfFileBufListGroupNamesA_NT(&names, &count, h_)
                                            : ZrfFileBufListGroupNamesU_NT(&names, &count, h_));
    EXPECT_EQ(0, code);
    Names result;
    for (uint64_t i = 0; i < count; ++i) {
      result.emplace_back(names[i]);
      // Each name is an allocation of its own and has to be freed before the array that holds its
      // pointer.
      ZrfMemFree_NT(reinterpret_cast<void**>(&names[i]));
    }
    ZrfMemFree_NT(reinterpret_cast<void**>(&names));
    return result;
  }

  std::vector<uint64_t> SelectedIds() {
    std::vector<uint64_t> ids;
    uint64_t id = 0;
    EXPECT_EQ(0, ZrfFileBufGetFirstObjId_NT(&id, h_));
    // The limit ends the walk if the functions should ever go round in circles, so the test fails
    // instead of hanging.
    while (id != ZRF_OBJ_NONE && ids.size() < 100) {
      ids.push_back(id);
      EXPECT_EQ(0, ZrfFileBufGetNextObjId_NT(&id, h_, id));
    }
    return ids;
  }

  uint64_t h_ = 0;
};

TEST_F(BufListing, WalksSelectedObjectsInIdOrderSkippingEmptySlots) {
  uint64_t count = 9;
  EXPECT_EQ(0, ZrfFileBufGetObjCnt_NT(&count, h_));
  EXPECT_EQ(0u, count);
  EXPECT_TRUE(SelectedIds().empty());

  Hold("/'g'", true);
  Hold("/'g'/'a'", false);
  const uint64_t removed = Hold("/'g'/'b'", true);
  const uint64_t last = Hold("/'h'/'a'", true);
  Buffer(h_).view.objects.Remove(removed);
  EXPECT_EQ((std::vector<uint64_t>{0, last}), SelectedIds());
  EXPECT_EQ(0, ZrfFileBufGetObjCnt_NT(&count, h_));
  EXPECT_EQ(2u, count);
  uint64_t next = 0;
  EXPECT_EQ(0, ZrfFileBufGetNextObjId_NT(&next, h_, ZRF_OBJ_NONE));
  EXPECT_EQ(ZRF_OBJ_NONE, next);

  char* path = nullptr;
  ASSERT_EQ(0, ZrfFileBufGetObjPathU_NT(&path, h_, last));
  EXPECT_STREQ("/'h'/'a'", path);
  ZrfMemFree_NT(reinterpret_cast<void**>(&path));
  ASSERT_EQ(0, ZrfFileBufGetObjPathA_NT(&path, h_, 1));
  EXPECT_STREQ("/'g'/'a'", path);
  ZrfMemFree_NT(reinterpret_cast<void**>(&path));
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfFileBufGetObjPathU_NT(&path, h_, removed));
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, ZrfFileBufGetObjPathU_NT(&path, h_, 77));
  EXPECT_EQ(nullptr, path);

  uint64_t id = 0;
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathU_NT("/'g'/'a'", h_, &id));
  EXPECT_EQ(1u, id);
  ASSERT_EQ(0, ZrfFileBufGetObjIdFromPathA_NT("/'g'/'b'", h_, &id));
  EXPECT_EQ(ZRF_OBJ_NONE, id);
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufGetObjIdFromPathU_NT(nullptr, h_, &id));
}

TEST_F(BufListing, NameListsAreDistinctInOrderOfFirstAppearance) {
  for (const char* path : {"/'g'", "/'g'/'a'", "/'g'/'b'", "/'h'/'a'"}) Hold(path, false);
  // Channel a exists in both groups but is listed once. None of these objects is selected, so the
  // lists do not look at selection.
  EXPECT_EQ((Names{"a", "b"}), List(true, false));
  EXPECT_EQ((Names{"g", "h"}), List(false, false));
  EXPECT_EQ((Names{"g", "h"}), List(false, true));

  Hold("/", false);
  Hold("/'it''s'/'x'", false);
  // The file object adds an empty name, placed where the object first appears and not at the
  // front. The last group is known from its channel alone, and its name comes back with a single
  // apostrophe.
  EXPECT_EQ((Names{"g", "h", "", "it's"}), List(false, false));
  EXPECT_EQ((Names{"a", "b", "x"}), List(true, true));

  char** names = nullptr;
  uint64_t count = 0;
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufListGroupNamesU_NT(nullptr, &count, h_));
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufListChannelNamesA_NT(&names, nullptr, h_));
}

TEST_F(BufListing, FileObjectStartsTheGroupListWithTheEmptyName) {
  Hold("/", false);
  Hold("/'g'/'a'", false);
  EXPECT_EQ((Names{"", "g"}), List(false, false));
  EXPECT_EQ((Names{"a"}), List(true, false));
  Buffer(h_).view.objects.Clear();
  EXPECT_TRUE(List(false, false).empty());
}

TEST_F(BufListing, StateFlagsAndErrorSlot) {
  uint32_t value = 99;
  ASSERT_EQ(0, ZrfFileBufErrorGet_NT(&value, h_));
  EXPECT_EQ(0u, value);
  ASSERT_EQ(0, ZrfFileBufErrorSet_NT(7, h_));
  ASSERT_EQ(0, ZrfFileBufErrorGet_NT(&value, h_));
  EXPECT_EQ(7u, value);
  const uint64_t other = OpenHandle();
  ASSERT_EQ(0, ZrfFileBufErrorGet_NT(&value, other));
  EXPECT_EQ(0u, value);
  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufErrorGet_NT(nullptr, h_));

  // The twins answer 0 for true and -1 for false.
  struct Flag {
    int32_t (*query)(uint64_t);
    void (*set)(zrfHandle&, bool);
  };
  const Flag flags[] = {
      {ZrfFileBufIsOutdated_NT, [](zrfHandle& b, bool on) { b.view.outdated = on; }},
      {ZrfFileBufIsTransactionPending_NT, [](zrfHandle& b, bool on) { b.view.writeMode = on; }},
  };
  for (const Flag& f : flags) {
    EXPECT_EQ(-1, f.query(h_));
    f.set(Buffer(h_), true);
    EXPECT_EQ(0, f.query(h_));
    EXPECT_EQ(-1, f.query(other));
    f.set(Buffer(h_), false);
  }

  EXPECT_EQ(-1, ZrfFileBufHasPathUpdate_NT(h_));
  const uint64_t id = Hold("/'g'", false);
  Buffer(h_).view.objects.ById(id).renameFlags = 1;
  EXPECT_EQ(0, ZrfFileBufHasPathUpdate_NT(h_));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfFileBufHasPathUpdate_NT(0xDEAD0000ull));
}

}  // namespace
