/*
 * Checks that copying a tree map node copies its whole subtree, so that changing or destroying one
 * copy leaves the others alone. Assignment is tested first, then the copy constructor on the
 * assigned node.
 */
#include "ui/controls/chart_records.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ChartRecordsTest, CopiedTreeMapNodeIsIndependentOfItsSource) {
  auto copy = std::make_unique<charts::TreeMapNode>();
  charts::TreeMapNode source;
  source.name = L"group";
  source.children.resize(2);
  source.children[1].name = L"leaf";
  source.children[1].children.resize(1);
  source.children[1].children[0].weight = -3.5;
  *copy = source;
  copy->children[1].name = L"changed";
  copy->children[1].children[0].weight = 9;
  EXPECT_EQ(source.children[1].name, L"leaf");
  EXPECT_EQ(source.children[1].children[0].weight, -3.5);
  charts::TreeMapNode kept(*copy);
  copy.reset();  // destroying the copy leaves the copies taken from it intact
  EXPECT_EQ(kept.children[1].name, L"changed");
  EXPECT_EQ(kept.children[1].children[0].weight, 9);
  // The test sets neither of these two fields, so they show that the default values survive both
  // copies.
  EXPECT_EQ(kept.color, 0xFFFFFFFFu);
  EXPECT_EQ(kept.reserved1, -1);
}

}  // namespace
