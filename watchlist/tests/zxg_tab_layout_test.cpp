// The group tab row: where a dragged tab lands and what the reorder event says, and the tab
// controls the layouts build by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "watchlist/zxg_tab_layout.h"

namespace {

TEST(ZxgTabLayoutTest, MovesTheDraggedTabToTheDropNeverBeforeTheFirstGroupTab) {
  // Layout: a fixed label at 0, then group tabs for plates 0, 1 and 2 at 1 to 3; each item is
  // 50 px wide from x 0.
  const struct {
    const char* name;
    int dragged;  // layout index of the dragged tab
    int drop_x;
    bool moved;
    std::vector<int> order;  // plates after the drop, -1 the label
    std::vector<int> reorder;  // target, source
  } cases[] = {
      {"on a later tab", 1, 175, true, {-1, 1, 2, 0}, {3, 1}},
      {"on an earlier tab", 3, 60, true, {-1, 2, 0, 1}, {1, 3}},
      {"on the first group tab", 2, 55, true, {-1, 1, 0, 2}, {1, 2}},
      {"before the first group tab", 3, 10, true, {-1, 2, 0, 1}, {1, 3}},
      {"on its own place", 2, 120, false, {-1, 0, 1, 2}, {}},
      {"past every item", 1, 400, false, {-1, 0, 1, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZXGTabLayoutUI row;
    auto* label = new DuiLib::CLabelUI();
    row.Add(label);
    std::vector<CContainerzxgExUI*> tabs;
    for (int plate = 0; plate < 3; ++plate) {
      auto* tab = new CContainerzxgExUI();
      tab->SetPlate(plate, L"组" + std::to_wstring(plate), plate * 2);
      row.Add(tab);
      tabs.push_back(tab);
    }
    for (int i = 0; i < row.GetCount(); ++i) row.GetItemAt(i)->SetPos(RECT{i * 50, 0, i * 50 + 50, 20});
    std::vector<int> reorder;
    row.SetOnReorder([&](int target, int source) { reorder = {target, source}; });
    row.SetDragged(tabs[static_cast<size_t>(c.dragged - 1)]);
    EXPECT_EQ(c.moved, row.DropAt(c.drop_x, 10));
    std::vector<int> order;
    for (int i = 0; i < row.GetCount(); ++i) {
      auto* tab = dynamic_cast<CContainerzxgExUI*>(row.GetItemAt(i));
      order.push_back(tab ? tab->plate_id() : -1);
    }
    EXPECT_EQ(c.order, order);
    EXPECT_EQ(c.reorder, reorder);
    // The drag is over: a second drop moves nothing.
    EXPECT_FALSE(row.DropAt(c.drop_x, 10));
  }
}

TEST(ZxgTabLayoutTest, TheTabHoldsItsPlateWithTheOptionItsOnlyChildAndTheLayoutsBuildTheControls) {
  RegisterZxgTabControls();
  std::unique_ptr<DuiLib::CControlUI> made(
      DuiLib::CControlFactory::GetInstance()->CreateControl(L"CContainerzxgExUI"));
  auto* tab = dynamic_cast<CContainerzxgExUI*>(made.get());
  ASSERT_NE(nullptr, tab);
  tab->SetPlate(4, L"自选四", 12);
  EXPECT_EQ(4, tab->plate_id());
  EXPECT_EQ(12, tab->count());
  ASSERT_EQ(1, tab->GetCount());
  EXPECT_EQ(tab->option(), tab->GetItemAt(0));
  EXPECT_EQ(std::wstring(L"自选四"), std::wstring(tab->option()->GetText()));
  // The rename box holds the name, hidden; neither it nor the delete button is a child.
  ASSERT_TRUE(tab->edit() && tab->delete_button());
  EXPECT_EQ(std::wstring(CContainerzxgExUI::kEditName), std::wstring(tab->edit()->GetName()));
  EXPECT_EQ(std::wstring(L"自选四"), std::wstring(tab->edit()->GetText()));
  EXPECT_FALSE(tab->edit()->IsVisible());
  EXPECT_FALSE(tab->delete_button()->IsVisible());
  EXPECT_EQ(-1, tab->GetItemIndex(tab->edit()));
  EXPECT_EQ(-1, tab->GetItemIndex(tab->delete_button()));
  for (const wchar_t* name : {L"COptionExUI", L"CDelButtonExUI", L"CZXGTabLayoutUI"}) {
    std::unique_ptr<DuiLib::CControlUI> control(DuiLib::CControlFactory::GetInstance()->CreateControl(name));
    EXPECT_NE(nullptr, control) << name;
  }
}

TEST(ZxgTabLayoutTest, TheDeleteButtonReportsItsTabOnAClickWhileShownAndEnabled) {
  // The button covers x 10 to 30, y 0 to 20.
  struct Input {
    int type;
    int x;
    wchar_t key;
  };
  const struct {
    const char* name;
    bool shown, enabled;
    std::vector<Input> inputs;
    std::vector<int> deleted;  // plate ids heard
  } cases[] = {
      {"left release inside", true, true, {{DuiLib::UIEVENT_BUTTONDOWN, 20, 0}, {DuiLib::UIEVENT_BUTTONUP, 20, 0}}, {4}},
      {"left release outside", true, true, {{DuiLib::UIEVENT_BUTTONDOWN, 20, 0}, {DuiLib::UIEVENT_BUTTONUP, 40, 0}}, {}},
      {"release without a press", true, true, {{DuiLib::UIEVENT_BUTTONUP, 20, 0}}, {}},
      {"return key", true, true, {{DuiLib::UIEVENT_KEYDOWN, 0, VK_RETURN}}, {4}},
      {"hidden", false, true, {{DuiLib::UIEVENT_BUTTONDOWN, 20, 0}, {DuiLib::UIEVENT_BUTTONUP, 20, 0}}, {}},
      {"disabled", true, false, {{DuiLib::UIEVENT_BUTTONDOWN, 20, 0}, {DuiLib::UIEVENT_BUTTONUP, 20, 0}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CZXGTabLayoutUI row;
    auto* tab = new CContainerzxgExUI();
    row.Add(tab);
    tab->SetPlate(4, L"自选四", 0);
    std::vector<int> deleted;
    tab->SetOnDelete([&](CContainerzxgExUI* which) { deleted.push_back(which->plate_id()); });
    CDelButtonExUI* button = tab->delete_button();
    button->SetPos(RECT{10, 0, 30, 20});
    button->SetVisible(c.shown);
    button->SetEnabled(c.enabled);
    for (const Input& input : c.inputs) {
      DuiLib::TEventUI event;
      event.Type = input.type;
      event.ptMouse = POINT{input.x, 10};
      event.chKey = input.key;
      button->DoEvent(event);
    }
    EXPECT_EQ(c.deleted, deleted);
  }
}

}  // namespace
