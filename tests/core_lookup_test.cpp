/*
 * Checks an object table, the adding of objects to a view built on that table, and the cutting of
 * a base name out of a path. The table tests follow ids and the path index through removal, reuse,
 * compaction and renaming. The view tests keep two tables, a model and a view: an add to the view
 * also finds or creates an object of the same path in the model and links the two. Refused adds
 * are checked on both sides.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "model/zrfObjLookUp.h"
#include "model/zrfPropString.h"
#include "model/zrfViewObjAdd.h"
#include "support/error_code_test_support.h"

namespace {

uint64_t AddPath(zrfObjLookUp& t, const std::string& path) {
  return t.Add(std::make_unique<zrfObj>(path));
}

TEST(ObjLookUp, IdsAreSlotsAndFreedSlotsAreReusedLowestFirst) {
  zrfObjLookUp t;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AddPath(t, "/'g" + std::to_string(i) + "'"), uint64_t(i));
  t.Remove(2);  // slot 3
  EXPECT_EQ(t.Count(), 4u);
  EXPECT_EQ(t.FindId("/'g2'"), zrfObjLookUp::npos);
  EXPECT_EQ(CodeOf([&] { t.ById(2); }), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(AddPath(t, "/'new'"), 2u);

  // Slot 3 is freed before slot 1, so reuse in the order of freeing would give 3 first. The
  // expected ids are 1, then 3, then 5, the first slot past the original 0 to 4.
  t.Remove(3);
  t.Remove(1);
  EXPECT_EQ(AddPath(t, "/'a'"), 1u);
  EXPECT_EQ(AddPath(t, "/'b'"), 3u);
  EXPECT_EQ(AddPath(t, "/'c'"), 5u);
  EXPECT_EQ(t.FindId("/'b'"), 3u);
  EXPECT_EQ(t.ById(3).Path(), "/'b'");
}

TEST(ObjLookUp, RefusesBadIdsAndDuplicatePaths) {
  zrfObjLookUp t;
  AddPath(t, "/");
  // Id 1 is just past the only used slot, 0; adding one to the largest id would wrap to 0.
  for (uint64_t id : {uint64_t(1), uint64_t(0xFFFFFFFFFFFFFFFE), uint64_t(0xFFFFFFFFFFFFFFFF)}) {
    EXPECT_EQ(CodeOf([&] { t.ById(id); }), ZRF_ERR_INVALID_OBJECT) << id;
  }
  EXPECT_EQ(CodeOf([&] { AddPath(t, "/"); }), ZRF_ERR_OBJECT_EXISTS);
  EXPECT_EQ(t.Count(), 1u);
}

TEST(ObjLookUp, CompactAndRenameKeepThePathIndex) {
  zrfObjLookUp t;
  for (const char* p : {"/'a'", "/'b'", "/'c'", "/'d'"}) AddPath(t, p);
  t.Remove(0);
  t.Remove(2);
  // The survivors move from slots 1 and 3 to 0 and 1 in their old order, so ids taken before the
  // call no longer hold.
  t.Compact();
  EXPECT_EQ(t.SlotCount(), t.Count() + 2);
  EXPECT_EQ(t.FindId("/'b'"), 0u);
  EXPECT_EQ(t.FindId("/'d'"), 1u);
  t.Rename(0, "/'z'");
  EXPECT_EQ(t.FindId("/'b'"), zrfObjLookUp::npos);
  EXPECT_EQ(t.ById(t.FindId("/'z'")).Path(), "/'z'");
  EXPECT_EQ(CodeOf([&] { t.Rename(0, "/'d'"); }), ZRF_ERR_OBJECT_EXISTS);
}

struct ViewFixture : ::testing::Test {
  zrfObjLookUp model;
  zrfObjLookUp view;
  zrfViewFileFacts facts;
  ViewFixture() {
    facts.model = &model;
    facts.version = 4713;
    facts.filePath = "/data/run1.zarf";
  }
  // The cast is unchecked, so a property stored as "name" must be a zrfPropString.
  std::string NameOf(const zrfObj& obj) {
    const uint64_t pos = obj.FindProp("name");
    if (pos == zrfObj::npos) return "<none>";
    return static_cast<const zrfPropString&>(obj.PropAt(pos)).Value();
  }
};

TEST_F(ViewFixture, LinksNewObjectsToTwinsInTheFileModel) {
  const uint64_t id = zrfViewAddObj(view, nullptr, facts, "/'g'");
  zrfObj& obj = view.ById(id);
  ASSERT_NE(obj.twin, nullptr);
  EXPECT_EQ(obj.twin, &model.ById(model.FindId("/'g'")));
  EXPECT_TRUE(obj.created);
  // The link runs both ways: a pointer from the view object, and the view's id in the twin.
  EXPECT_EQ(obj.twin->writerLink, id);
  EXPECT_EQ(obj.twin->twin, nullptr);
  EXPECT_EQ(CodeOf([&] { zrfViewAddObj(view, nullptr, facts, "/'g'"); }), ZRF_ERR_OBJECT_EXISTS);
  EXPECT_EQ(model.Count(), 1u);
}

TEST_F(ViewFixture, FileObjectOf4713FilesGetsTheBaseName) {
  const uint64_t id = zrfViewAddObj(view, nullptr, facts, "/");
  EXPECT_EQ(NameOf(view.ById(id)), "run1");
  EXPECT_NE(view.ById(id).differsFromFile, 0u);
  EXPECT_EQ(NameOf(*view.ById(id).twin), "<none>");
}

TEST_F(ViewFixture, NoDefaultNameIn4712FilesOrWhenTheTwinHasOne) {
  facts.version = 4712;
  EXPECT_EQ(NameOf(view.ById(zrfViewAddObj(view, nullptr, facts, "/"))), "<none>");

  // The first view already holds "/", so a second add there would be refused; its add also created
  // the twin looked up below.
  zrfObjLookUp otherView;
  facts.version = 4713;
  zrfObj& twin = model.ById(model.FindId("/"));
  const std::string stored = "stored";
  // The length counts the terminating zero, 7 bytes for "stored".
  zrfCursor c(stored.c_str(), stored.size() + 1);
  twin.SetProp("name", 32, c);
  EXPECT_EQ(NameOf(otherView.ById(zrfViewAddObj(otherView, nullptr, facts, "/"))), "<none>");
}

TEST_F(ViewFixture, RefusesSkippedPathsAndPendingRenamesWithoutLeavingAnything) {
  facts.isSkipped = [](const std::string& p) { return p == "/'deep'"; };
  EXPECT_EQ(CodeOf([&] { zrfViewAddObj(view, nullptr, facts, "/'deep'"); }), ZRF_ERR_SKIPPED_PATH);
  EXPECT_EQ(model.Count(), 0u);

  const uint64_t twinId = model.Add(std::make_unique<zrfObj>("/'g'"));
  model.ById(twinId).pathUpdate = 1;
  // The view has no such path yet; the twin's pending rename alone causes the refusal.
  EXPECT_EQ(CodeOf([&] { zrfViewAddObj(view, nullptr, facts, "/'g'"); }), ZRF_ERR_OBJECT_EXISTS);
  EXPECT_EQ(view.Count(), 0u);
  EXPECT_EQ(model.ById(twinId).writerLink, zrfObj::npos);
}

TEST(FileBaseName, TakesTheTextBetweenLastSlashAndLastDot) {
  struct Case {
    const char* path;
    bool inMemory;
    const char* name;
  };
  // A path without a directory part or a name without an extension keeps
  // its name: "run1.zarf" is the same file as "./run1.zarf".
  const Case cases[] = {{"/data/run1.zarf", false, "run1"}, {"/a/b.c.zarf", false, "b.c"},
                        {"run1.zarf", false, "run1"},       {"./run1.zarf", false, "run1"},
                        {"/data/run1", false, "run1"},      {"/d.x/run1", false, "run1"},
                        {"run1", false, "run1"},            {"mem.zarf", true, "mem"},
                        {"mem", true, "mem"},               {"/m/x.y", true, "/m/x"}};
  // In "/d.x/run1" the last dot belongs to the directory, so nothing is cut; in-memory "/m/x.y"
  // keeps its slashes and gives "/m/x".
  for (const Case& c : cases) EXPECT_EQ(zrfFileBaseName(c.path, c.inMemory), c.name) << c.path;
}

}  // namespace
