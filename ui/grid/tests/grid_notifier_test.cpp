// Grid events as named notifications through a host's own table: only the bound events are
// sent, with their values untouched, and an unknown event id binds nothing.
#include "ui/grid/grid_notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/grid/tests/grid_fixture.h"

namespace {

struct Sent {
  std::wstring name;
  WPARAM wparam;
  LPARAM lparam;
};

class RecordingSink : public grid_notify::ISink {
 public:
  void SendGridNotify(const wchar_t* name, WPARAM wparam, LPARAM lparam) override {
    sent.push_back(Sent{name, wparam, lparam});
  }
  std::vector<Sent> sent;
};

class GridNotifierTest : public grid_test::GridTest {};

TEST_F(GridNotifierTest, SendsTheBoundEventsUnderTheHostsNames) {
  // A host that spells Insert its own way, names the page scroll and binds nothing else.
  const grid_notify::Binding table[] = {
      {GridCtrl::kEventVkInsert, L"notify_grid_vk_inset"},
      {grid_notify::kPageScrolled, L"scrolled"},
      {99, L"never"},
  };
  Bind(40);
  RecordingSink sink;
  grid_notify::Bind(*grid_, sink, table, 3);
  grid_->SelectRow(4, -1, false);  // the select event is not bound
  EXPECT_TRUE(sink.sent.empty());
  KeyUp(VK_INSERT);
  Wheel(-120);
  ASSERT_EQ(2u, sink.sent.size());
  EXPECT_EQ(L"notify_grid_vk_inset", sink.sent[0].name);
  EXPECT_EQ(4u, sink.sent[0].wparam);
  EXPECT_EQ(0, sink.sent[0].lparam);
  EXPECT_EQ(L"scrolled", sink.sent[1].name);
  EXPECT_EQ(0u, sink.sent[1].wparam);
  EXPECT_EQ(0, sink.sent[1].lparam);
}

TEST_F(GridNotifierTest, TheWrappersTableCoversEveryEventTheyBindOnce) {
  std::vector<int> events;
  for (const grid_notify::Binding& b : grid_notify::kWrapperBindings) events.push_back(b.event);
  std::sort(events.begin(), events.end());
  EXPECT_EQ(events.end(), std::adjacent_find(events.begin(), events.end()));
  EXPECT_EQ(grid_notify::kPageScrolled, grid_notify::kWrapperBindings[grid_notify::kWrapperBindingCount - 1].event);
}

}  // namespace
