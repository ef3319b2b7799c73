// The list's ID set across its growth: every ID once, however many.

#include "app/id_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::app::test {
namespace {

TEST(IdSet, KeepsEveryIdOnceAcrossGrowth) {
  std::vector<std::string> ids;
  for (int i = 0; i < 5000; ++i)
    ids.push_back("/photos/album" + std::to_string(i % 7) + "/" + std::to_string(i));
  IdSet set;
  EXPECT_FALSE(set.contains(ids.front()));
  for (const std::string& id : ids) ASSERT_TRUE(set.insert(id)) << id;
  const std::vector<std::string> again = ids;  // equal text elsewhere in memory
  for (const std::string& id : again) {
    ASSERT_TRUE(set.contains(id)) << id;
    ASSERT_FALSE(set.insert(id)) << id;
  }
  EXPECT_FALSE(set.contains("/photos/album0/5000"));
  EXPECT_EQ(set.size(), ids.size());
  set.clear();
  EXPECT_TRUE(set.insert(ids.front()));
}

}  // namespace
}  // namespace tavrin::app::test
