// Creating objects, finding them, and their properties through the interface.
#include <cstdlib>

#include "support/writer_test_support.h"

namespace {

// Exercises objects and properties through the C interface, where each call returns a code and
// hands its result out through a pointer. Objects are created in a handle's write buffer and get
// ids there; the ZrfFile calls that look up paths see them only after a flush, under ids of the
// file's own. Property ids are positions, and in version 4713 a virtual "name" takes position 0
// and pushes the stored ones up by one. Strings handed out belong to the caller, so the tests pass
// them through Take.
class ObjectsApiTest : public WriterTest {
 protected:
  static std::string Take(char* s) {
    std::string out = s ? s : "";
    std::free(s);
    return out;
  }
};

// Plain create refuses a path that is already there, while create-or-get returns the id of the
// first call. The A and U forms agree on an ASCII path.
TEST_F(ObjectsApiTest, CreatingAPathTwice) {
  const uint64_t h = Open("o.zarf");
  uint64_t first = ZRF_OBJ_NONE;
  uint64_t again = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfObjCreateU_NT("/'g'", h, &first), 0);
  EXPECT_EQ(ZrfObjCreateU_NT("/'g'", h, &again), ZRF_ERR_OBJECT_EXISTS);
  ASSERT_EQ(ZrfObjCreateOrGetU_NT("/'g'", h, &again), 0);
  EXPECT_EQ(again, first);
  ASSERT_EQ(ZrfObjCreateOrGetA_NT("/'g'", h, &again), 0);
  EXPECT_EQ(again, first);
}

TEST_F(ObjectsApiTest, LevelsComeFromThePathOrTheCaller) {
  const uint64_t h = Open("o.zarf");
  struct Case {
    const char* path;
    bool ex;
    uint32_t level;
    uint32_t expected;
  };
  // Without Ex the level is the number of names in the path, so "/" is 0 and "/'g'/'c'" is 2. With
  // Ex the caller's level wins: "/'x'" has one name but becomes level 2.
  for (const Case& c : {Case{"/", false, 0, 0}, Case{"/'g'", false, 0, 1},
                        Case{"/'g'/'c'", false, 0, 2}, Case{"/'x'", true, 2, 2}}) {
    uint64_t id = ZRF_OBJ_NONE;
    ASSERT_EQ(c.ex ? ZrfObjCreateExU_NT(c.path, c.level, h, &id) : ZrfObjCreateU_NT(c.path, h, &id),
              0)
        << c.path;
    // 99 is no level used here, so a call that leaves the output unwritten is noticed.
    uint32_t level = 99;
    ASSERT_EQ(ZrfObjGetType_NT(&level, h, id), 0);
    EXPECT_EQ(level, c.expected) << c.path;
  }
  uint64_t id = ZRF_OBJ_NONE;
  EXPECT_EQ(ZrfObjCreateU_NT("/'a'b'", h, &id), ZRF_ERR_INVALID_OBJECT);
  // Giving the level does not get around the path check: a lone quote inside a name is refused
  // here too.
  EXPECT_EQ(ZrfObjCreateExU_NT("/'a'b'", 1, h, &id), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(ZrfObjCreateOrGetU_NT("g", h, &id), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(ZrfObjCreateU_NT(nullptr, h, &id), ZRF_ERR_INVALID_OBJECT);
  uint32_t level = 0;
  EXPECT_EQ(ZrfObjGetType_NT(&level, h, 77), ZRF_ERR_INVALID_OBJECT);
}

TEST_F(ObjectsApiTest, ObjectIsInTheFileOnceWritten) {
  const uint64_t h = Open("o.zarf");
  const uint64_t c = Channel(h);
  // Starts at 1 so that the 0 below must have been written by the call.
  zrfBool exists = 1;
  ASSERT_EQ(ZrfObjExistsU_NT("/'g'/'c'", h, &exists), 0);
  EXPECT_EQ(exists, 0);
  uint64_t id = 0;
  ASSERT_EQ(ZrfFileGetObjIdFromPathU_NT("/'g'/'c'", h, &id), 0);
  // An unknown path is not an error: the call succeeds and the id says that there is none.
  EXPECT_EQ(id, ZRF_OBJ_NONE);

  SetI32(h, c, {1});
  ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
  ASSERT_EQ(ZrfObjExistsU_NT("/'g'/'c'", h, &exists), 0);
  EXPECT_EQ(exists, 1);
  ASSERT_EQ(ZrfFileGetObjIdFromPathA_NT("/'g'/'c'", h, &id), 0);
  char* path = nullptr;
  ASSERT_EQ(ZrfFileGetObjPathU_NT(&path, h, id), 0);
  EXPECT_EQ(Take(path), "/'g'/'c'");
  uint64_t count = 0;
  ASSERT_EQ(ZrfFileGetObjCnt_NT(&count, h), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(ZrfFileGetObjPathU_NT(&path, h, 5), ZRF_ERR_INVALID_OBJECT);
}

TEST_F(ObjectsApiTest, PropertiesRoundTripWithTheVirtualName) {
  struct Case {
    uint32_t version;
    uint64_t count;      // two stored properties, plus "name" on 4713
    uint64_t firstId;    // id of the first stored property
  };
  // With 4713 the ids are name 0, gain 1, unit 2, so the count is 3. With 4712 they are gain 0,
  // unit 1, and the count is 2.
  for (const Case& c : {Case{4713, 3, 1}, Case{4712, 2, 0}}) {
    SCOPED_TRACE(c.version);
    const uint64_t h = Open("p" + std::to_string(c.version) + ".zarf", ZRF_OPEN_MODE_CREATE, c.version);
    const uint64_t ch = Channel(h);
    const double gain = 2.5;
    ASSERT_EQ(ZrfPropSetU_NT("gain", ZRF_TYPE_F64, &gain, h, ch), 0);
    ASSERT_EQ(ZrfPropSetU_NT("unit", ZRF_TYPE_STRING, "V", h, ch), 0);

    uint64_t count = 0;
    ASSERT_EQ(ZrfObjGetPropCnt_NT(&count, h, ch), 0);
    EXPECT_EQ(count, c.count);
    uint64_t id = 0;
    ASSERT_EQ(ZrfPropGetIdByNameU_NT("gain", &id, h, ch), 0);
    EXPECT_EQ(id, c.firstId);
    double read = 0;
    // The type of the property decides what is written through the pointer: a number goes into the
    // caller's variable, a string arrives as a new allocation that must be freed.
    ASSERT_EQ(ZrfPropGetU_NT(&read, h, ch, id), 0);
    EXPECT_EQ(read, 2.5);
    char* text = nullptr;
    ASSERT_EQ(ZrfPropGetA_NT(&text, h, ch, c.firstId + 1), 0);
    EXPECT_EQ(Take(text), "V");

    ASSERT_EQ(ZrfPropGetIdByNameU_NT("name", &id, h, ch), 0);
    if (c.version == 4713) {
      EXPECT_EQ(id, 0u);
      char* name = nullptr;
      uint32_t type = 0;
      ASSERT_EQ(ZrfPropGetInfoU_NT(&name, &type, h, ch, 0), 0);
      EXPECT_EQ(Take(name), "name");
      EXPECT_EQ(type, ZRF_TYPE_STRING);
      ASSERT_EQ(ZrfPropGetU_NT(&text, h, ch, 0), 0);
      // The virtual name was never set; it is the last name in the channel's path, "/'g'/'c'".
      EXPECT_EQ(Take(text), "c");
    } else {
      // In 4712 "name" is an ordinary property that nobody stored. The lookup still succeeds and
      // reports no id.
      EXPECT_EQ(id, ZRF_PROP_NONE);
    }
    char* name = nullptr;
    uint32_t type = 0;
    // Ids run from 0 to count - 1, so the count itself is the first invalid one.
    EXPECT_EQ(ZrfPropGetInfoU_NT(&name, &type, h, ch, c.count), ZRF_ERR_INVALID_PROPERTY);
    EXPECT_EQ(ZrfPropGetU_NT(&read, h, ch, c.count), ZRF_ERR_INVALID_PROPERTY);
  }
}

TEST_F(ObjectsApiTest, TypeChangeKeepsThePropertyId) {
  const uint64_t h = Open("o.zarf");
  const uint64_t g = Create(h, "/'g'");
  const int32_t i = 3;
  const double d = 3;
  ASSERT_EQ(ZrfPropSetU_NT("a", ZRF_TYPE_I32, &i, h, g), 0);
  ASSERT_EQ(ZrfPropSetU_NT("x", ZRF_TYPE_I32, &i, h, g), 0);
  ASSERT_EQ(ZrfPropSetU_NT("x", ZRF_TYPE_F64, &d, h, g), 0);
  uint64_t id = 0;
  ASSERT_EQ(ZrfPropGetIdByNameU_NT("x", &id, h, g), 0);
  // The virtual name has id 0 and "a" has 1, so "x" got 2 and keeps it when its type changes from
  // I32 to F64.
  EXPECT_EQ(id, 2u);
  char* name = nullptr;
  uint32_t type = 0;
  ASSERT_EQ(ZrfPropGetInfoU_NT(&name, &type, h, g, id), 0);
  EXPECT_EQ(Take(name), "x");
  EXPECT_EQ(type, ZRF_TYPE_F64);
}

// Version 4713 accepts these names only with string values. In 4712 they are free for any type,
// and the property gets id 0 because no virtual name comes before it.
TEST_F(ObjectsApiTest, ReservedNamesNeedStringsOnlyIn4713) {
  const int32_t seven = 7;
  const uint64_t h13 = Open("a.zarf", ZRF_OPEN_MODE_CREATE, 4713);
  for (const char* reserved : {"name", "KX_UpdateGroupName", "KX_UpdateChannelName"}) {
    EXPECT_EQ(ZrfPropSetU_NT(reserved, ZRF_TYPE_U32, &seven, h13, Channel(h13)),
              ZRF_ERR_NOT_A_STRING_PROPERTY)
        << reserved;
  }
  const uint64_t h12 = Open("b.zarf", ZRF_OPEN_MODE_CREATE, 4712);
  const uint64_t ch = Channel(h12);
  ASSERT_EQ(ZrfPropSetU_NT("KX_UpdateChannelName", ZRF_TYPE_U32, &seven, h12, ch), 0);
  uint64_t id = ZRF_PROP_NONE;
  ASSERT_EQ(ZrfPropGetIdByNameU_NT("KX_UpdateChannelName", &id, h12, ch), 0);
  EXPECT_EQ(id, 0u);
}

TEST_F(ObjectsApiTest, PropertyArgumentsAreChecked) {
  const uint64_t h = Open("o.zarf");
  const uint64_t g = Create(h, "/'g'");
  const int32_t v = 1;
  EXPECT_EQ(ZrfPropSetU_NT(nullptr, ZRF_TYPE_I32, &v, h, g), ZRF_ERR_INVALID_PROPERTY);
  EXPECT_EQ(ZrfPropSetU_NT("p", 11, &v, h, g), ZRF_ERR_EXTENDED_FLOAT);
  EXPECT_EQ(ZrfPropSetU_NT("p", 12345, &v, h, g), ZRF_ERR_UNKNOWN_TYPE);
  EXPECT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &v, h, 42), ZRF_ERR_INVALID_OBJECT);
  EXPECT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, nullptr, h, g), ZRF_ERR_INVALID_ARGUMENT);
  // A null string stands for the empty string.
  ASSERT_EQ(ZrfPropSetU_NT("s", ZRF_TYPE_STRING, nullptr, h, g), 0);
  char* text = nullptr;
  // Id 1 directly follows the virtual name, which also shows that none of the rejected calls above
  // stored a "p".
  ASSERT_EQ(ZrfPropGetU_NT(&text, h, g, 1), 0);
  EXPECT_EQ(Take(text), "");
}

// Setting another text succeeds, but a read gives "scaled" whatever was passed in, so callers
// cannot read their own value back.
TEST_F(ObjectsApiTest, ScalingStatusAlwaysReadsScaled) {
  const uint64_t h = Open("o.zarf");
  const uint64_t ch = Channel(h);
  ASSERT_EQ(ZrfPropSetU_NT("KX_Scaling_Status", ZRF_TYPE_STRING, "unscaled", h, ch), 0);
  uint64_t id = 0;
  ASSERT_EQ(ZrfPropGetIdByNameU_NT("KX_Scaling_Status", &id, h, ch), 0);
  char* text = nullptr;
  ASSERT_EQ(ZrfPropGetU_NT(&text, h, ch, id), 0);
  EXPECT_EQ(Take(text), "scaled");
}

TEST_F(ObjectsApiTest, ReadOnlyHandleReadsButDoesNotWrite) {
  {
    // The first handle must flush and close before the file is opened again read-only, so that the
    // property is read from disk.
    const uint64_t h = Open("o.zarf");
    const uint64_t g = Create(h, "/'g'");
    const int32_t v = 9;
    ASSERT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &v, h, g), 0);
    ASSERT_EQ(ZrfFileBufFlush_NT(1, h), 0);
    Close(h);
  }
  const uint64_t h = Open("o.zarf", ZRF_OPEN_MODE_READ_ONLY);
  uint32_t status = 0;
  // Reading fills the buffer of the read-only handle; the buffer's object and property calls below
  // depend on it.
  ASSERT_EQ(ZrfFileBufRead_NT(0, &status, h), 0);
  uint64_t g = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfFileBufGetFirstObjId_NT(&g, h), 0);
  uint64_t id = 0;
  ASSERT_EQ(ZrfPropGetIdByNameU_NT("p", &id, h, g), 0);
  int32_t read = 0;
  ASSERT_EQ(ZrfPropGetU_NT(&read, h, g, id), 0);
  EXPECT_EQ(read, 9);
  const int32_t v = 1;
  EXPECT_EQ(ZrfPropSetU_NT("p", ZRF_TYPE_I32, &v, h, g), ZRF_ERR_READ_ONLY);
  uint64_t model = ZRF_OBJ_NONE;
  ASSERT_EQ(ZrfFileGetObjIdFromPathU_NT("/'g'", h, &model), 0);
  ASSERT_EQ(ZrfFilePropGetIdByNameU_NT("p", &id, h, model), 0);
  // The file's own object has an id separate from the buffer's, but its properties are numbered
  // alike: "p" comes after the virtual name.
  EXPECT_EQ(id, 1u);
}

TEST_F(ObjectsApiTest, SkippedSubObjectQueries) {
  const uint64_t h = Open("o.zarf");
  zrfBool skipped = 1;
  ASSERT_EQ(ZrfFileIsSubObjSkippedU_NT("/", &skipped, h), 0);
  EXPECT_EQ(skipped, 0);
  // Marks a path as skipped directly in the file's map, reached through the registry, so no file
  // with such an object is needed.
  zrfRegistry().Find(h)->file->skippedSubObjects["/'g'/'c'"] = 1;
  ASSERT_EQ(ZrfFileIsSubObjSkippedU_NT("/", &skipped, h), 0);
  // The root answers for the whole file: it reports 1 as soon as anything was skipped, though "/"
  // is not in the map itself. The group below gets no such treatment and stays 0 although its
  // channel was skipped.
  EXPECT_EQ(skipped, 1);
  ASSERT_EQ(ZrfFileIsSubObjSkippedA_NT("/'g'/'c'", &skipped, h), 0);
  EXPECT_EQ(skipped, 1);
  ASSERT_EQ(ZrfFileIsSubObjSkippedU_NT("/'g'", &skipped, h), 0);
  EXPECT_EQ(skipped, 0);
  uint64_t id = 0;
  // A skipped path can be neither created nor fetched, so a caller cannot write to an object whose
  // content was left out.
  EXPECT_EQ(ZrfObjCreateU_NT("/'g'/'c'", h, &id), ZRF_ERR_SKIPPED_PATH);
  EXPECT_EQ(ZrfObjCreateOrGetU_NT("/'g'/'c'", h, &id), ZRF_ERR_SKIPPED_PATH);
  // A null out-argument returns before the handle is even looked up.
  EXPECT_EQ(ZrfFileIsSubObjSkippedU_NT("/", nullptr, 12345), 0);
  EXPECT_EQ(ZrfFileIsSubObjSkippedU_NT("/", &skipped, 12345), ZRF_ERR_BAD_HANDLE);
}

// Nothing sets a name here. The root has no name in its path, so its virtual name comes from the
// file: "run1.zarf" without the extension.
TEST_F(ObjectsApiTest, FileObjectOf4713GetsItsBaseName) {
  const uint64_t h = Open("run1.zarf");
  const uint64_t root = Create(h, "/");
  uint64_t id = ZRF_PROP_NONE;
  ASSERT_EQ(ZrfPropGetIdByNameU_NT("name", &id, h, root), 0);
  char* text = nullptr;
  ASSERT_EQ(ZrfPropGetU_NT(&text, h, root, id), 0);
  EXPECT_EQ(Take(text), "run1");
}

}  // namespace
