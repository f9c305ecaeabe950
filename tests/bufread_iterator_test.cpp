#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bufread/zrfIterByGroup.h"
#include "bufread/zrfPropFilterElemExactMatch.h"
#include "support/bufread_test_support.h"
#include "zarf.h"

namespace {

class BufIterator : public BufFileTest {
 protected:
  // Groups first appear as /'b', /'a' (through a channel before the group
  // object), /'c' and /'g''x'.
  void SetUp() override {
    BufFileTest::SetUp();
    // Seven paths give four groups: the file object is not a group, and /'a' and /'b' each occur
    // twice but count once.
    for (const char* path : {"/", "/'b'", "/'a'/'x'", "/'b'/'y'", "/'a'", "/'c'/'z'", "/'g''x'"}) AddFileObj(path);
  }

  // Collects groups until Next raises ZRF_ERR_BAD_POSITION, which is the regular end of a walk.
  // The flags are appended to lasts, so the caller passes an empty vector.
  std::vector<std::string> Walk(zrfIterByGroup& it, std::vector<bool>* lasts) {
    std::vector<std::string> groups;
    for (;;) {
      bool last = false;
      std::string group;
      const int32_t code = CodeOf([&] { group = it.Next(&last); });
      if (code != 0) {
        EXPECT_EQ(ZRF_ERR_BAD_POSITION, code);
        return groups;
      }
      groups.push_back(group);
      lasts->push_back(last);
    }
  }

  // Returns the error as text, so that a test can compare a path or a failure in one expectation.
  std::string PeekPath(uint64_t h) {
    char* path = nullptr;
    const int32_t code = ZrfFileBufIteratorGroupPathGetU_NT(&path, h);
    if (code != 0) return "error " + std::to_string(code);
    std::string result(path);
    ZrfMemFree_NT(reinterpret_cast<void**>(&path));
    return result;
  }
};

TEST_F(BufIterator, WalksGroupsInOrderOfFirstAppearanceAndFlagsTheLast) {
  zrfHandle buffer(&file_);
  zrfIterByGroup it;
  ASSERT_EQ(0, it.Set(&buffer, nullptr));
  std::vector<bool> lasts;
  EXPECT_EQ((std::vector<std::string>{"/'b'", "/'a'", "/'c'", "/'g''x'"}), Walk(it, &lasts));
  EXPECT_EQ((std::vector<bool>{false, false, false, true}), lasts);
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, CodeOf([&] { it.PeekNext(); }));

  // A group the file gains after the end was reached is the next one.
  AddFileObj("/'d'/'w'");
  AddFileObj("/'a'/'v'");
  bool last = false;
  EXPECT_EQ("/'d'", it.Next(&last));
  EXPECT_TRUE(last);
}

TEST_F(BufIterator, StartGroupAndStayingOnTheCurrentGroup) {
  zrfHandle buffer(&file_);
  zrfIterByGroup it;
  // An unknown start group before any group was returned.
  EXPECT_EQ(ZRF_ERR_OBJECT_NOT_FOUND, CodeOf([&] { it.Set(&buffer, "/'nope'"); }));
  ASSERT_EQ(0, it.Set(&buffer, "/'c'"));
  bool last = true;
  EXPECT_EQ("/'c'", it.Next(&last));
  EXPECT_FALSE(last);

  // With a current group, an unknown start group repeats it.
  ASSERT_EQ(0, it.Set(&buffer, "/'nope'"));
  EXPECT_EQ("/'c'", it.Next(&last));

  it.SetAdvance(false);
  EXPECT_EQ("/'c'", it.Next(&last));
  EXPECT_EQ("/'c'", it.Next(&last));
  EXPECT_EQ("/'g''x'", it.PeekNext());
  it.SetAdvance(true);
  EXPECT_EQ("/'g''x'", it.Next(&last));
  EXPECT_TRUE(last);

  zrfHandle orphan(nullptr);
  EXPECT_EQ(ZRF_ERR_INVALID_OBJECT, CodeOf([&] { it.Set(&orphan, nullptr); }));
}

TEST_F(BufIterator, RenameMarkRebuildsTheGroupList) {
  zrfHandle buffer(&file_);
  zrfIterByGroup it;
  ASSERT_EQ(0, it.Set(&buffer, nullptr));
  EXPECT_EQ(4u, it.Groups().size());

  file_.model.Rename(file_.model.FindId("/'b'"), "/'e'");
  file_.model.Rename(file_.model.FindId("/'b'/'y'"), "/'e'/'y'");
  buffer.view.renameMark = true;
  EXPECT_EQ("/'e'", it.PeekNext());
  EXPECT_FALSE(buffer.view.renameMark);
  EXPECT_EQ((std::vector<std::string>{"/'e'", "/'a'", "/'c'", "/'g''x'"}), it.Groups());
}

TEST_F(BufIterator, ActivationThroughTheInterface) {
  const uint64_t h = OpenHandle();
  EXPECT_EQ("error 4", PeekPath(h));  // no iterator, no group
  EXPECT_EQ(0, ZrfFileBufIteratorGroupSetActiveStatus_NT(0, h));  // nothing to set

  // A failed start leaves no iterator active, so a retry is not ignored.
  EXPECT_EQ(ZRF_ERR_OBJECT_NOT_FOUND, ZrfFileBufIteratorSetU_NT(1, "/'nope'", h));
  EXPECT_FALSE(Buffer(h).bufRead.iterator);
  ASSERT_EQ(0, ZrfFileBufIteratorSetU_NT(1, "/'a'", h));
  EXPECT_EQ("/'a'", PeekPath(h));
  // Already active: the start path is ignored.
  ASSERT_EQ(0, ZrfFileBufIteratorSetU_NT(1, "/'c'", h));
  EXPECT_EQ("/'a'", PeekPath(h));
  // Other kinds do nothing.
  ASSERT_EQ(0, ZrfFileBufIteratorSetU_NT(2, nullptr, h));
  EXPECT_TRUE(Buffer(h).bufRead.iterator);

  bool last = false;
  Buffer(h).bufRead.iterator->Next(&last);
  ASSERT_EQ(0, ZrfFileBufIteratorGroupSetActiveStatus_NT(0x100, h));  // low byte 0: stay
  EXPECT_EQ("/'a'", Buffer(h).bufRead.iterator->Next(&last));
  EXPECT_EQ("/'c'", PeekPath(h));

  // Deactivating parks the iterator; reactivating restarts it at the first
  // group, advancing again.
  ASSERT_EQ(0, ZrfFileBufIteratorSet_NT(0, nullptr, h));
  EXPECT_FALSE(Buffer(h).bufRead.iterator);
  EXPECT_TRUE(Buffer(h).bufRead.parkedIterator);
  EXPECT_EQ("error 4", PeekPath(h));
  ASSERT_EQ(0, ZrfFileBufIteratorSetA_NT(1, nullptr, h));
  EXPECT_FALSE(Buffer(h).bufRead.parkedIterator);
  EXPECT_EQ("/'b'", PeekPath(h));
  EXPECT_EQ("/'b'", Buffer(h).bufRead.iterator->Next(&last));
  EXPECT_EQ("/'a'", Buffer(h).bufRead.iterator->Next(&last));

  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufIteratorGroupPathGetU_NT(nullptr, h));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfFileBufIteratorSetU_NT(1, nullptr, 0xDEAD0000ull));
}

TEST_F(BufIterator, FilterElementsThroughTheInterface) {
  const uint64_t h = OpenHandle();
  ASSERT_EQ(0, ZrfFileBufFilterAddU_NT("a", 2, h));
  ASSERT_EQ(0, ZrfFileBufFilterAddA_NT("/'x'", 7, h));  // accepted, adds nothing
  ASSERT_EQ(0, ZrfFileBufFilterAddU_NT(nullptr, 5, h));
  const char* names[] = {"unit", nullptr, "rate"};
  ASSERT_EQ(0, ZrfFileBufPropFilterAddU_NT("/'b'/'y'", names, 3, h));
  ASSERT_EQ(0, ZrfFileBufPropFilterAddA_NT("/'c'/'z'", names, 0, h));
  const auto& e = Buffer(h).bufRead.filter.Elements();
  ASSERT_EQ(4u, e.size());
  EXPECT_EQ("/'a'", e[0]->Pattern());
  EXPECT_EQ(5u, e[1]->Kind());
  EXPECT_EQ((std::vector<std::string>{"unit", "rate"}),
            static_cast<const zrfPropFilterElemExactMatch&>(*e[2]).PropertyNames());
  EXPECT_TRUE(static_cast<const zrfPropFilterElemExactMatch&>(*e[3]).PropertyNames().empty());
  ASSERT_EQ(0, ZrfFileBufFilterClear_NT(h));
  EXPECT_TRUE(Buffer(h).bufRead.filter.Empty());
}

}  // namespace
