#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bufread_test_support.h"
#include "zarf.h"

namespace {

using Paths = std::vector<std::string>;

class BufRead : public BufFileTest {
 protected:
  // The file object, two groups with channels, and the group g'x whose path
  // begins with the bytes of /'g'.
  void SetUp() override {
    // The base class goes first because it sets file_.dataPath, which OpenHandle uses to find the
    // file's lock.
    BufFileTest::SetUp();
    for (const char* path : {"/", "/'g'", "/'g'/'a'", "/'g'/'b'", "/'g''x'", "/'g''x'/'a'", "/'h'", "/'h'/'a'"}) {
      AddFileObj(path);
    }
    h_ = OpenHandle();
  }

  int32_t Read(uint32_t flags, uint32_t* status = nullptr, bool extended = false) {
    uint32_t ignored = 0;
    // The exported calls refuse a null status pointer, so callers that don't care about the status
    // get a local one.
    uint32_t* out = status != nullptr ? status : &ignored;
    return extended ? ZrfFileBufReadEx_NT(flags, out, h_) : ZrfFileBufRead_NT(flags, out, h_);
  }

  uint64_t h_ = 0;
};

TEST_F(BufRead, WithoutFilterEveryObjectIsTakenInAndSelected) {
  ASSERT_EQ(0, Read(0));
  const Paths all{"/", "/'g'", "/'g'/'a'", "/'g'/'b'", "/'g''x'", "/'g''x'/'a'", "/'h'", "/'h'/'a'"};
  EXPECT_EQ(all, SelectedPaths(h_));
  // Taken-in objects are the file's objects' write-side twins.
  const zrfObj& a = Buffer(h_).view.objects.ById(Buffer(h_).view.objects.FindId("/'g'/'a'"));
  EXPECT_EQ(&file_.model.ById(file_.model.FindId("/'g'/'a'")), a.twin);
  EXPECT_EQ(&Buffer(h_), a.handle);
  // Reading again adds nothing and keeps the marks.
  ASSERT_EQ(0, Read(0));
  EXPECT_EQ(all, SelectedPaths(h_));
  EXPECT_EQ(all.size(), Buffer(h_).view.objects.Count());
}

TEST_F(BufRead, StopAfterOneWalksTheFileOneObjectPerRead) {
  Paths seen;
  for (int i = 0; i < 10; ++i) {
    const uint64_t before = Buffer(h_).view.objects.Count();
    ASSERT_EQ(0, Read(ZRF_READ_STOP_AFTER_ONE));
    const uint64_t after = Buffer(h_).view.objects.Count();
    ASSERT_LE(after, before + 1);
    if (after == before) break;
    seen.push_back(Buffer(h_).view.objects.At(after - 1)->Path());
  }
  EXPECT_EQ((Paths{"/", "/'g'", "/'g'/'a'", "/'g'/'b'", "/'g''x'", "/'g''x'/'a'", "/'h'", "/'h'/'a'"}), seen);
}

TEST_F(BufRead, ChannelsOnlyTakesInGroupsWithoutSelectingThem) {
  ASSERT_EQ(0, Read(ZRF_READ_CHANNELS_ONLY));
  EXPECT_EQ((Paths{"/'g'/'a'", "/'g'/'b'", "/'g''x'/'a'", "/'h'/'a'"}), SelectedPaths(h_));
  EXPECT_EQ(8u, Buffer(h_).view.objects.Count());
}

TEST_F(BufRead, FiltersDecideWhatIsTakenIn) {
  struct Case {
    // The number says how the string is matched: 0 takes one object by its path, 2 a group with
    // its channels, 3 the channels of that name in any group, 4 a group's channels without the
    // group itself.
    std::vector<std::pair<std::string, uint32_t>> elements;
    bool extended;
    Paths selected;
  };
  const Case cases[] = {
      {{{"/'h'/'a'", 0}}, false, {"/'h'/'a'"}},
      {{{"/'none'", 0}}, false, {}},
      {{{"a", 3}}, false, {"/'g'/'a'", "/'g''x'/'a'", "/'h'/'a'"}},
      // A byte prefix: the group g'x counts as beginning with /'g'.
      {{{"g", 2}}, false, {"/'g'", "/'g'/'a'", "/'g'/'b'", "/'g''x'", "/'g''x'/'a'"}},
      // The extended read takes the group and its own channels.
      {{{"g", 2}}, true, {"/'g'", "/'g'/'a'", "/'g'/'b'"}},
      // Elements are taken in their order.
      {{{"h", 4}, {"", 5}}, true, {"/'h'/'a'", "/'g'", "/'g''x'", "/'h'"}},
      {{{"/'h'", 0}, {"b", 3}}, true, {"/'h'", "/'g'/'b'"}},
  };
  for (const Case& c : cases) {
    // Filter elements add up on a handle, so each case needs its own.
    const uint64_t h = OpenHandle();
    for (const auto& e : c.elements) ASSERT_EQ(0, ZrfFileBufFilterAddU_NT(e.first.c_str(), e.second, h));
    // Starts at 7 so that the check for 0 proves the call wrote it.
    uint32_t status = 7;
    ASSERT_EQ(0, c.extended ? ZrfFileBufReadEx_NT(0, &status, h) : ZrfFileBufRead_NT(0, &status, h));
    EXPECT_EQ(0u, status);
    // Selected paths come in id order, which is the order of taking in: the element for h puts
    // /'h'/'a' before the groups.
    EXPECT_EQ(c.selected, SelectedPaths(h)) << c.elements[0].first << " extended " << c.extended;
  }
}

TEST_F(BufRead, PropertiesAreCopiedWholeOrAsListed) {
  zrfObj& fileChannel = file_.model.ById(file_.model.FindId("/'h'/'a'"));
  SetStringProp(fileChannel, "unit", "V");
  SetStringProp(fileChannel, "rate", "fast");
  SetStringProp(fileChannel, "note", "n");

  const char* names[] = {"rate", "missing"};
  ASSERT_EQ(0, ZrfFileBufPropFilterAddU_NT("/'h'/'a'", names, 2, h_));
  ASSERT_EQ(0, Read(0, nullptr, true));
  zrfObj& held = Buffer(h_).view.objects.ById(Buffer(h_).view.objects.FindId("/'h'/'a'"));
  ASSERT_EQ(1u, held.PropCount());
  EXPECT_EQ("rate", held.PropAt(0).GetName());

  // Without a list a later read adds what the object lacks, keeping its own.
  ASSERT_EQ(0, ZrfFileBufFilterClear_NT(h_));
  SetStringProp(held, "rate", "slow");
  ASSERT_EQ(0, Read(0));
  ASSERT_EQ(3u, held.PropCount());
  char* rate = nullptr;
  held.PropAt(held.FindProp("rate")).GetValue(&rate);
  EXPECT_STREQ("slow", rate);
  free(rate);
  EXPECT_NE(zrfObj::npos, held.FindProp("note"));
}

TEST_F(BufRead, DataTypeListBringsCompleteScalingInformation) {
  struct Case {
    int32_t scales;
    std::vector<const char*> names;
    Paths props;
  };
  const Case cases[] = {
      {2, {"KX_DataType"}, {"KX_DataType", "KX_Number_Of_Scales", "KX_Scale[0]_Scale_Type", "unit"}},
      {0, {"KX_DataType"}, {"KX_DataType", "KX_Number_Of_Scales"}},
      {2, {"KX_DataType", "unit"}, {"KX_DataType", "unit"}},
  };
  zrfObj& f = file_.model.ById(file_.model.FindId("/'h'/'a'"));
  SetStringProp(f, "KX_DataType", "DT_DOUBLE");
  SetStringProp(f, "KX_Scale[0]_Scale_Type", "Linear");
  SetStringProp(f, "unit", "V");
  for (const Case& c : cases) {
    zrfCursor count(&c.scales, sizeof c.scales);
    f.SetProp("KX_Number_Of_Scales", zrfTypeI32, count);
    const uint64_t h = OpenHandle();
    ASSERT_EQ(0, ZrfFileBufPropFilterAddU_NT("/'h'/'a'", c.names.data(), static_cast<int32_t>(c.names.size()), h));
    uint32_t status = 0;
    ASSERT_EQ(0, ZrfFileBufReadEx_NT(0, &status, h));
    const zrfObj& held = Buffer(h).view.objects.ById(Buffer(h).view.objects.FindId("/'h'/'a'"));
    Paths props;
    for (uint64_t i = 0; i < held.PropCount(); ++i) props.push_back(held.PropAt(i).GetName());
    EXPECT_EQ(c.props, props) << c.scales << " scales, " << c.names.size() << " names";
  }
}

TEST_F(BufRead, IteratorSelectsOneGroupPerReadAndReportsTheLast) {
  ASSERT_EQ(0, ZrfFileBufIteratorSetU_NT(1, nullptr, h_));
  const Paths expected[] = {{"/'g'/'a'", "/'g'/'b'"}, {"/'g''x'/'a'"}, {"/'h'/'a'"}};
  Paths selected;
  for (size_t i = 0; i < 3; ++i) {
    uint32_t status = 0;
    ASSERT_EQ(0, Read(0, &status));
    EXPECT_EQ(i == 2 ? 1u : 0u, status);
    // Only channels are taken in, and only those of the step's group.
    for (const auto& p : expected[i]) selected.push_back(p);
    EXPECT_EQ(selected, SelectedPaths(h_));
  }
  EXPECT_EQ(ZRF_ERR_BAD_POSITION, Read(0));
  EXPECT_EQ(4u, Buffer(h_).view.objects.Count());
}

TEST_F(BufRead, WideIteratorAlsoTakesInTheGroupAndTheFileObject) {
  ZrfSetAPIFlags(ZRF_API_FLAG_WIDE_ITERATOR);
  ASSERT_EQ(0, ZrfFileBufIteratorSetU_NT(1, "/'h'", h_));
  // Kept in a variable so that the flag is cleared before a failing ASSERT can leave the test.
  const int32_t code = Read(0);
  ZrfSetAPIFlags(0);
  ASSERT_EQ(0, code);
  EXPECT_EQ((Paths{"/", "/'h'", "/'h'/'a'"}), SelectedPaths(h_));
}

TEST_F(BufRead, RenamesAndWritesAreRespected) {
  file_.model.ById(file_.model.FindId("/'g'/'b'")).pathUpdate = 1;
  ASSERT_EQ(0, Read(0));
  EXPECT_EQ(zrfObj::npos, Buffer(h_).view.objects.FindId("/'g'/'b'"));

  // Another handle holds a rename not yet written.
  const uint64_t other = OpenHandle();
  uint32_t status = 0;
  ASSERT_EQ(0, ZrfFileBufRead_NT(0, &status, other));
  zrfObjLookUp& theirs = Buffer(other).view.objects;
  theirs.ById(theirs.FindId("/'h'")).renameFlags = 1;
  EXPECT_EQ(ZRF_ERR_RENAME_PENDING, Read(0));
  theirs.ById(theirs.FindId("/'h'")).renameFlags = 0;

  // Reading while this handle writes, when the API flags forbid it.
  Buffer(h_).view.writeMode = true;
  EXPECT_EQ(0, Read(0));
  ZrfSetAPIFlags(ZRF_API_FLAG_NO_READ_WHILE_WRITING);
  EXPECT_EQ(ZRF_ERR_WRITE_PENDING, Read(0));
  ZrfSetAPIFlags(0);
  Buffer(h_).view.writeMode = false;

  EXPECT_EQ(ZRF_ERR_INVALID_ARGUMENT, ZrfFileBufRead_NT(0, nullptr, h_));
  EXPECT_EQ(ZRF_ERR_BAD_HANDLE, ZrfFileBufRead_NT(0, &status, 0xDEAD0000ull));
}

}  // namespace
