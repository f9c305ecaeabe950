/*
 * Checks how a filter decides which object paths it lets through. A table pairs an element of kind
 * 0 to 5 with a path and the expected answer, and each row gets a fresh filter so that rows cannot
 * affect one another. The other tests cover the stored patterns, several elements together,
 * clearing, and the element of kind 6 that carries property names. Adding returns the element's
 * index, or npos for a kind it does not take; a path passes if one element matches it or the
 * filter is empty.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/zrfFilter.h"
#include "bufread/zrfPropFilterElemExactMatch.h"

namespace {

// The kind decides how the argument is read: a path for 0 and 1, a plain name with single
// apostrophes for 2, 3 and 4, and nothing at all for 5.
struct MatchCase {
  uint32_t kind;
  std::string argument;
  std::string path;
  bool expected;
};

// Paths include names with apostrophes (g'x is stored as 'g''x') and the
// prefix cases that a byte comparison makes.
const MatchCase kCases[] = {
    {0, "/'a'/'c'", "/'a'/'c'", true},
    {0, "/'a'/'c'", "/'a'/'cc'", false},
    {0, "/'a'/'c'", "/'A'/'c'", false},
    {0, "", "", true},
    {0, "", "/", false},
    {1, "", "/", false},
    {1, "", "/'a'", false},
    {1, "/'a'", "/'a'", true},
    {1, "/'a'", "/'a'/'x'", true},
    {1, "/'a'", "/'A'", false},
    {1, "/'a", "/'ab'", true},
    {2, "a", "/'a'", true},
    {2, "a", "/'a'/'x'", true},
    {2, "a", "/'b'/'a'", false},
    {2, "g", "/'g''x'", true},
    {2, "g", "/'g''x'/'c'", true},
    {2, "g'x", "/'g''x'/'c'", true},
    {2, "g'x", "/'g'", false},
    {2, "", "/'a'", false},
    {3, "c", "/'a'/'c'", true},
    {3, "c", "/'b'/'c'", true},
    {3, "c", "/'a'/'cc'", false},
    {3, "c", "/'c'", false},
    {3, "c'", "/'a'/'c'''", true},
    {3, "", "/'a'", true},
    {3, "", "/", true},
    {3, "", "/'a'/'c'", false},
    {4, "a", "/'a'/'x'", true},
    {4, "a", "/'a'", false},
    {4, "a", "/'b'/'x'", false},
    {4, "", "/'a'/'x'", false},
    {5, "", "/'a'", true},
    {5, "ignored", "/'b'", true},
    {5, "", "/", false},
    {5, "", "/'a'/'c'", false},
    {5, "", "", false},
};

TEST(BufFilter, ElementKindsMatchTheirPaths) {
  for (const MatchCase& c : kCases) {
    zrfFilter filter;
    // The first element of a new filter has index 0. Stopping here matters, since a filter left
    // empty would match every path.
    ASSERT_EQ(0u, filter.Add(c.argument, c.kind));
    EXPECT_EQ(c.expected, filter.Match(c.path))
        << "kind " << c.kind << " argument \"" << c.argument << "\" path \"" << c.path << "\"";
  }
}

TEST(BufFilter, GroupKindsStoreTheGroupPath) {
  zrfFilter filter;
  filter.Add("g'x", 2);
  filter.Add("a", 4);
  filter.Add("", 2);
  filter.Add("c", 3);
  const auto& e = filter.Elements();
  ASSERT_EQ(4u, e.size());
  EXPECT_EQ("/'g''x'", e[0]->Pattern());
  EXPECT_EQ("/'a'", e[1]->Pattern());
  // An empty group name stays empty and does not become a quoted empty name.
  EXPECT_EQ("", e[2]->Pattern());
  EXPECT_EQ("c", e[3]->Pattern());
  EXPECT_EQ(4u, e[1]->Kind());
}

TEST(BufFilter, EmptyFilterMatchesEverythingAndUnknownKindsAddNothing) {
  zrfFilter filter;
  EXPECT_TRUE(filter.Match("/"));
  EXPECT_TRUE(filter.Match("/'any'/'thing'"));
  // Kind 6 exists but cannot be added this way, as it needs property names as well; nothing is
  // stored, so the filter stays empty.
  EXPECT_EQ(zrfFilter::npos, filter.Add("/'a'", 6));
  EXPECT_EQ(zrfFilter::npos, filter.Add("/'a'", 7));
  EXPECT_TRUE(filter.Empty());

  // Elements are alternatives; duplicates are kept in order.
  EXPECT_EQ(0u, filter.Add("/'a'", 0));
  EXPECT_EQ(1u, filter.Add("b", 2));
  EXPECT_EQ(2u, filter.Add("/'a'", 0));
  EXPECT_EQ(3u, filter.Elements().size());
  EXPECT_TRUE(filter.Match("/'a'"));
  EXPECT_TRUE(filter.Match("/'b'/'c'"));
  EXPECT_FALSE(filter.Match("/'c'"));

  filter.Clear();
  EXPECT_TRUE(filter.Empty());
  // The same path was refused just before, so it passes now only because the filter is empty
  // again.
  EXPECT_TRUE(filter.Match("/'c'"));
}

TEST(BufFilter, PropertyElementMatchesItsPathExactlyAndKeepsItsNames) {
  zrfFilter filter;
  EXPECT_EQ(0u, filter.AddWithProperties("/'g'/'c'", {"unit", "rate"}));
  // The cast is not checked at run time; it holds because the only element was added with
  // properties.
  const auto& e = static_cast<const zrfPropFilterElemExactMatch&>(*filter.Elements()[0]);
  EXPECT_EQ(6u, e.Kind());
  EXPECT_EQ((std::vector<std::string>{"unit", "rate"}), e.PropertyNames());
  EXPECT_TRUE(filter.Match("/'g'/'c'"));
  EXPECT_FALSE(filter.Match("/'g'/'cc'"));
  EXPECT_FALSE(filter.Match("/'g'"));
}

}  // namespace
