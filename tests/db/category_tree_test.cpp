// The category tree stays two levels deep: a category with sub-categories cannot move under
// a parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/products.h"
#include "db_fixture.h"

namespace qv {
namespace {

class CategoryTreeTest : public test::DbTest {
 protected:
  int64_t add(const std::string& name, int64_t parent = 0) {
    auto id = save_category(db, Category{0, name, parent});
    EXPECT_TRUE(id) << id.error();
    return id ? *id : 0;
  }
};

TEST_F(CategoryTreeTest, AParentWithSubcategoriesCannotBeGivenAParent) {
  const int64_t food = add("Food");
  const int64_t tools = add("Tools");
  const int64_t grain = add("Grain", food);
  const auto before = rows("categories");

  auto moved = save_category(db, Category{food, "Food stuff", tools});
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error(), "Remove subcategories first.");
  EXPECT_EQ(rows("categories"), before);  // not even the new name is stored

  // Staying at the top, it can still be renamed; a category without children can move.
  EXPECT_EQ(save_category(db, Category{food, "Food stuff", 0}).value_or(0), food);
  EXPECT_EQ(save_category(db, Category{tools, "Tools", food}).value_or(0), tools);
  // A sub-category moves between parents.
  EXPECT_EQ(save_category(db, Category{grain, "Grain", tools}).value_or(0), grain);
  // Once its last sub-category has moved away, the former parent can go under another one.
  EXPECT_EQ(save_category(db, Category{food, "Food stuff", 0}).value_or(0), food);
  auto tools_under = save_category(db, Category{tools, "Tools", food});
  ASSERT_FALSE(tools_under);  // Tools now holds Grain
  EXPECT_EQ(tools_under.error(), "Remove subcategories first.");
  EXPECT_EQ(column("SELECT name || '/' || parent_id FROM categories ORDER BY id"),
            (std::vector<std::string>{"Food stuff/0", "Tools/" + std::to_string(food), "Grain/" + std::to_string(tools)}));
}

TEST_F(CategoryTreeTest, TheCheckAndTheUpdateAreOneTransaction) {
  const int64_t food = add("Food");
  const int64_t tools = add("Tools");
  add("Grain", food);
  const auto before = rows("categories");
  // A failing update leaves nothing behind, and a vanished row is still reported as such.
  abort_on("UPDATE ON categories");
  EXPECT_EQ(save_category(db, Category{tools, "Hand tools", food}).error(), "forced failure");
  stop_aborting();
  EXPECT_EQ(rows("categories"), before);
  EXPECT_EQ(save_category(db, Category{tools + 100, "Ghost", food}).error(), "Category no longer exists.");
  // Inside an open transaction the save nests, and a refusal leaves the outer one usable.
  {
    auto outer = Txn::begin(db);
    ASSERT_TRUE(outer) << outer.error();
    EXPECT_EQ(save_category(db, Category{food, "Food", tools}).error(), "Remove subcategories first.");
    EXPECT_EQ(save_category(db, Category{tools, "Hand tools", 0}).value_or(0), tools);
    ASSERT_TRUE(outer->commit());
  }
  EXPECT_EQ(column("SELECT name FROM categories WHERE id = " + std::to_string(tools)),
            std::vector<std::string>{"Hand tools"});
}

}  // namespace
}  // namespace qv
