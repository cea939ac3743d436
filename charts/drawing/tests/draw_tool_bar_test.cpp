// The drawing toolbar and its dialogs, headless: colours, widths and tools reaching the bound
// store, hide and show, the group menus, the confirmation and text dialogs and the messages the
// chart's context menu posts; and a look at a chart holding one object of every class.
#include "charts/drawing/draw_tool_bar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_dialogs.h"
#include "charts/drawing/draw_text_image.h"
#include "charts/drawing/tests/linear_chart.h"
#include "platform/input.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/ui_test.h"
#include "win32/wingdi.h"

namespace {

namespace fs = std::filesystem;

// A window standing in for the chart: paints a dark background and the store's objects.
struct ChartWindow {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
      auto* store = reinterpret_cast<CDrawObjMgr*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc = LinearChart::kRegion;
      HBRUSH bg = CreateSolidBrush(RGB(16, 18, 22));
      FillRect(dc, &rc, bg);
      DeleteObject(bg);
      if (store) store->Draw(dc, LinearChart::kRegion);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
};

class DrawToolBarTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &ChartWindow::Proc;
    wc.lpszClassName = L"draw_toolbar_test_chart";
    RegisterClassExW(&wc);
    chart_hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"chart", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                                  nullptr, nullptr, nullptr);
    SetWindowLongPtrW(chart_hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&store_));
    chart_.hwnd = chart_hwnd_;
    folder_ = fs::path(TempDir()) / "Draw";
    fs::create_directories(folder_);
    store_.SetOwner(&chart_);
    store_.SetFolder(folder_.wstring());
    store_.SetStockPeriod(1, L"600000", 0);
    store_.Draw(nullptr, LinearChart::kRegion);
    toolbar_ = std::make_unique<CDrawToolBar>();
    tb_ = toolbar_->CreateToolBar(chart_hwnd_);
    ASSERT_NE(nullptr, tb_);
    toolbar_->Bind(&store_);
    PumpUntilIdle();
  }
  void TearDown() override {
    SetMainDrawToolBars(nullptr, nullptr);
    toolbar_.reset();
    DestroyWindow(chart_hwnd_);
    SetDrawTextPrompt(nullptr);
    UiTest::TearDown();
  }

  // A segment from bar 10 to bar 20, drawn through the store.
  CDrawBase* AddSegment() {
    store_.SetTool(CDrawObjMgr::kModeDrawing, 21);
    store_.OnLButtonDown(105, 200);
    store_.OnMouseMove(205, 100);
    store_.OnLButtonUp(205, 100);
    store_.SetTool(CDrawObjMgr::kModeEditing, 0);
    return store_.objects().back().get();
  }
  CDrawBase* AddText(const std::wstring& text) {
    SetDrawTextPrompt([text](HWND, std::wstring* out) {
      *out = text;
      return true;
    });
    store_.SetTool(CDrawObjMgr::kModeDrawing, 54);
    store_.OnLButtonDown(305, 100);
    store_.OnLButtonUp(305, 100);
    store_.SetTool(CDrawObjMgr::kModeEditing, 0);
    InstallDrawTextPrompt();
    return store_.objects().back().get();
  }

  DuiLib::CControlUI* Ctl(HWND hwnd, const wchar_t* name) {
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd);
    return pm ? pm->FindControl(name) : nullptr;
  }
  // Router input only, so a modal window's own loop delivers it.
  void Press(HWND hwnd, const wchar_t* name) {
    DuiLib::CControlUI* c = Ctl(hwnd, name);
    ASSERT_NE(nullptr, c) << "no control " << name;
    const RECT rc = c->GetPos();
    POINT pt{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ClientToScreen(hwnd, &pt);
    platform::input::Click(pt.x, pt.y);
  }
  // Runs `action` inside the next modal loop; post it after what opens the loop is queued.
  void WhenModal(std::function<void()> action) { modal_.Post(std::move(action)); }
  // Runs a toolbar button that opens a modal window and `action` inside its loop. (A posted
  // action is fetched before router input, so the button's command is called directly here.)
  void ClickThenModal(const wchar_t* name, std::function<void()> action) {
    WhenModal(std::move(action));
    toolbar_->OnClick(name);
  }
  // Posts a message to the toolbar that opens a modal window and runs `action` inside its loop.
  void PostThenModal(UINT msg, std::function<void()> action) {
    PostMessageW(tb_, msg, 0, 0);
    WhenModal(std::move(action));
    PumpUntilIdle();
  }
  DWORD SwatchColour() { return Ctl(toolbar_->ColorBarWindow(), L"colorbtn")->GetBkColor(); }

  LinearChart chart_;
  CDrawObjMgr store_;
  fs::path folder_;
  HWND chart_hwnd_ = nullptr;
  std::unique_ptr<CDrawToolBar> toolbar_;
  HWND tb_ = nullptr;
  platform::testing::ModalAction modal_;
};

TEST_F(DrawToolBarTest, ColourGoesToTheSelectionOrToLaterObjects) {
  CDrawBase* first = AddSegment();
  const COLORREF before = first->Color();
  // Nothing selected: the default for later objects.
  ExpectChooseColor(0x000000FF);
  ASSERT_TRUE(Click(tb_, L"color"));
  EXPECT_EQ(0x000000FFu, store_.default_color());
  EXPECT_EQ(before, first->Color());
  EXPECT_EQ(0xFFFF0000u, SwatchColour());  // shown as 0xFFRRGGBB
  CDrawBase* second = AddSegment();
  EXPECT_EQ(0x000000FFu, second->Color());
  // With an object selected: that object only, saved at once.
  store_.SetSelected(first);
  ExpectChooseColor(0x0000FF00);
  ASSERT_TRUE(Click(tb_, L"color"));
  EXPECT_EQ(0x0000FF00u, first->Color());
  EXPECT_EQ(0x000000FFu, second->Color());
  EXPECT_EQ(0x000000FFu, store_.default_color());
  EXPECT_FALSE(store_.dirty());
  // A cancelled dialog changes nothing.
  ExpectChooseColor(std::nullopt);
  ASSERT_TRUE(Click(tb_, L"color"));
  EXPECT_EQ(0x0000FF00u, first->Color());
  EXPECT_EQ(0x000000FFu, store_.default_color());
  EXPECT_EQ(0xFF00FF00u, SwatchColour());
}

TEST_F(DrawToolBarTest, WidthMenuSetsTheSelectionsWidth) {
  CDrawBase* segment = AddSegment();
  store_.SetSelected(segment);
  ASSERT_TRUE(Click(tb_, L"linewidth"));
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(Click(menu, L"menu_width3"));
  EXPECT_EQ(3, segment->Width());
  EXPECT_EQ(1, store_.default_width());
  EXPECT_EQ(L"3", std::wstring(Ctl(toolbar_->WidthBarWindow(), L"widthbtn")->GetText().GetData()));
}

TEST_F(DrawToolBarTest, HideDisablesToolsAndLetsClicksReachTheChart) {
  AddSegment();
  ASSERT_TRUE(Click(tb_, L"hide"));
  EXPECT_FALSE(store_.shown());
  for (int g : {1, 2, 3, 5, 6, 7, 9}) EXPECT_FALSE(toolbar_->GroupButton(g)->IsEnabled()) << g;
  for (const wchar_t* name : {L"select1", L"select9", L"delete", L"delete_all"}) {
    EXPECT_FALSE(Ctl(tb_, name)->IsEnabled()) << name;
  }
  EXPECT_FALSE(Ctl(tb_, L"hide")->IsVisible());
  EXPECT_TRUE(Ctl(tb_, L"show")->IsVisible());
  EXPECT_TRUE(Repaint(chart_hwnd_).Of("line").empty());
  store_.OnLButtonDown(150, 150);  // on the segment
  EXPECT_FALSE(store_.consumed());
  EXPECT_EQ(nullptr, store_.selected());
  store_.OnLButtonUp(150, 150);

  ASSERT_TRUE(Click(tb_, L"show"));
  EXPECT_TRUE(store_.shown());
  EXPECT_TRUE(toolbar_->GroupButton(3)->IsEnabled());
  EXPECT_TRUE(Ctl(tb_, L"delete_all")->IsEnabled());
  EXPECT_FALSE(Repaint(chart_hwnd_).Of("line").empty());
  store_.OnLButtonDown(150, 150);
  EXPECT_TRUE(store_.consumed());
  EXPECT_NE(nullptr, store_.selected());
  store_.OnLButtonUp(150, 150);
}

TEST_F(DrawToolBarTest, ToolChosenFromAGroupMenuStaysTheGroupsButton) {
  EXPECT_FALSE(Ctl(tb_, L"stop")->IsEnabled());
  ASSERT_TRUE(Click(tb_, L"select3"));
  HWND menu = FindWindowW(L"QrvlMenuWnd", nullptr);
  ASSERT_NE(nullptr, menu);
  ASSERT_TRUE(Click(menu, L"menu_tb3_sx"));
  EXPECT_EQ(L"tb3_sx", std::wstring(toolbar_->GroupButton(3)->GetName().GetData()));
  EXPECT_TRUE(Ctl(tb_, L"tb3_sx")->IsVisible());
  EXPECT_FALSE(Ctl(tb_, L"tb3_zx")->IsVisible());
  EXPECT_EQ(CDrawObjMgr::kModeDrawing, store_.mode());
  EXPECT_EQ(22, store_.tool());
  EXPECT_TRUE(Ctl(tb_, L"stop")->IsEnabled());
  // Another tool and back: the group keeps showing the ray.
  ASSERT_TRUE(Click(tb_, L"tb1_spx"));
  EXPECT_EQ(1, store_.tool());
  ASSERT_TRUE(Click(tb_, L"tb3_sx"));
  EXPECT_EQ(22, store_.tool());
  ASSERT_TRUE(Click(tb_, L"stop"));
  EXPECT_EQ(CDrawObjMgr::kModeEditing, store_.mode());
  EXPECT_FALSE(Ctl(tb_, L"stop")->IsEnabled());
  EXPECT_FALSE(toolbar_->SelectFromMenu(L"menu_nothing"));
}

TEST_F(DrawToolBarTest, DeleteAllAsksFirst) {
  AddSegment();
  AddSegment();
  ASSERT_FALSE(store_.dirty());
  bool asked = false;
  ClickThenModal(L"delete_all", [&] {
    HWND box = FindWindowW(L"ConfirmDelete", nullptr);
    asked = box != nullptr;
    if (box) Press(box, L"cancel_btn");
  });
  EXPECT_TRUE(asked);
  EXPECT_EQ(2u, store_.objects().size());
  EXPECT_FALSE(store_.dirty());

  ClickThenModal(L"delete_all", [&] { Press(FindWindowW(L"ConfirmDelete", nullptr), L"ok_btn"); });
  EXPECT_TRUE(store_.objects().empty());
  EXPECT_EQ(nullptr, store_.selected());
}

TEST_F(DrawToolBarTest, TextDialogCloseButtonIsCancel) {
  CDrawBase* text = AddText(L"old");
  store_.SetSelected(text);
  WhenModal([&] {
    HWND dialog = FindWindowW(L"settext", nullptr);
    ASSERT_NE(nullptr, dialog);
    Ctl(dialog, L"text_edit")->SetText(L"new");
    Press(dialog, L"close_btn");
  });
  store_.EditSelectedText();
  EXPECT_EQ(L"old", *text->MutableText());
  EXPECT_FALSE(store_.dirty());

  WhenModal([&] {
    HWND dialog = FindWindowW(L"settext", nullptr);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"old", std::wstring(Ctl(dialog, L"text_edit")->GetText().GetData()));
    Ctl(dialog, L"text_edit")->SetText(L"line 1\nline 2");
    Press(dialog, L"ok_btn");
  });
  store_.EditSelectedText();
  EXPECT_EQ(std::wstring(L"line 1") + L'\r' + L"line 2", *text->MutableText());
}

TEST_F(DrawToolBarTest, ContextMenuMessagesOpenTheirDialogs) {
  CDrawBase* text = AddText(L"note");
  ExpectChooseColor(std::nullopt);
  PostMessageW(tb_, CDrawToolBar::kMsgChooseColor, 0, 0);
  PumpUntilIdle();
  VerifyDialogs();

  bool confirm_seen = false;
  PostThenModal(CDrawToolBar::kMsgConfirmDeleteAll, [&] {
    HWND box = FindWindowW(L"ConfirmDelete", nullptr);
    confirm_seen = box != nullptr;
    if (box) Press(box, L"cancel_btn");
  });
  EXPECT_TRUE(confirm_seen);
  EXPECT_EQ(1u, store_.objects().size());

  store_.SetSelected(text);
  bool text_seen = false;
  PostThenModal(CDrawToolBar::kMsgEditText, [&] {
    HWND dialog = FindWindowW(L"settext", nullptr);
    text_seen = dialog != nullptr;
    if (dialog) Press(dialog, L"cancel_btn");
  });
  EXPECT_TRUE(text_seen);
}

TEST_F(DrawToolBarTest, CloseButtonTellsTheChartAndTheToolBarStaysHidden) {
  ShowWindow(tb_, SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  ASSERT_TRUE(toolbar_->IsToolBarVisible());
  ASSERT_TRUE(Click(tb_, L"tb3_zxd"));
  ASSERT_TRUE(Click(tb_, L"close_btn"));
  EXPECT_FALSE(toolbar_->IsToolBarVisible());
  EXPECT_EQ(1, chart_.closed_codes);
  Advance(1000);
  EXPECT_FALSE(toolbar_->IsToolBarVisible());
  // A press on the chart with the toolbar hidden leaves no tool active.
  store_.OnLButtonDown(105, 200);
  store_.OnLButtonUp(105, 200);
  EXPECT_EQ(CDrawObjMgr::kModeEditing, store_.mode());
  EXPECT_TRUE(store_.objects().empty());
}

TEST_F(DrawToolBarTest, ClosedChartsAreForgottenByTheToolBarAndItByThem) {
  // A second chart takes the toolbar over, then goes: the toolbar reaches neither it nor the
  // first chart's store through stale pointers.
  auto other = std::make_unique<CDrawObjMgr>();
  other->SetOwner(&chart_);
  toolbar_->Bind(other.get());
  EXPECT_EQ(toolbar_.get(), store_.toolbar());  // the first store keeps it
  other.reset();
  EXPECT_EQ(nullptr, toolbar_->store());
  ASSERT_TRUE(Click(tb_, L"hide"));  // nothing bound: nothing to hide
  EXPECT_TRUE(store_.shown());
  ExpectChooseColor(0x00FF0000);
  ASSERT_TRUE(Click(tb_, L"color"));
  EXPECT_EQ(0xFF0000FFu, SwatchColour());
  // The toolbar goes before the first store: the store forgets it.
  toolbar_.reset();
  EXPECT_EQ(nullptr, store_.toolbar());
  store_.OnLButtonDown(105, 200);  // would ask the toolbar whether it is shown
  store_.OnLButtonUp(105, 200);
  EXPECT_FALSE(store_.consumed());
}

TEST_F(DrawToolBarTest, AChartAttachesTheMainToolBarToItsStore) {
  EXPECT_EQ(nullptr, AttachMainDrawToolBar(&store_, true));  // no main window toolbars yet
  CDrawToolBarFS second;
  ASSERT_NE(nullptr, second.CreateToolBar(chart_hwnd_));
  SetMainDrawToolBars(toolbar_.get(), &second);
  CDrawObjMgr other;
  other.SetOwner(&chart_);
  ShowWindow(second.GetHWND(), SW_SHOW);
  SetActiveWindow(chart_hwnd_);
  PumpUntilIdle();
  ASSERT_EQ(chart_hwnd_, GetActiveWindow());
  EXPECT_EQ(toolbar_.get(), AttachMainDrawToolBar(&other, true));
  PumpUntilIdle();
  EXPECT_EQ(&other, toolbar_->store());
  EXPECT_EQ(toolbar_.get(), other.toolbar());
  EXPECT_TRUE(IsWindowVisible(tb_));
  EXPECT_FALSE(IsWindowVisible(second.GetHWND()));
  EXPECT_EQ(chart_hwnd_, GetActiveWindow());  // shown without taking the activation
  AttachMainDrawToolBar(&store_, false);
  EXPECT_FALSE(IsWindowVisible(tb_));
  EXPECT_EQ(&store_, toolbar_->store());
}

TEST_F(DrawToolBarTest, ASegmentDrawnWithTheToolBarIsKeptPerSecurityAndPeriod) {
  ASSERT_TRUE(toolbar_->SelectFromMenu(L"menu_tb3_zxd"));  // "segment" from group 3's menu
  ASSERT_EQ(21, store_.tool());
  ShowWindow(tb_, SW_SHOWNOACTIVATE);
  store_.OnLButtonDown(105, 200);  // two clicks: bar 10 at 20, bar 30 at 30
  store_.OnLButtonUp(105, 200);
  store_.OnMouseMove(305, 100);
  store_.OnLButtonDown(305, 100);
  store_.OnLButtonUp(305, 100);
  ASSERT_EQ(1u, store_.objects().size());
  // In its file at once.
  std::ifstream in(folder_ / "1_600000_0.draw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::wstring text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2) text.push_back(static_cast<wchar_t>(bytes[i] & 0xFF));
  EXPECT_NE(std::wstring::npos, text.find(L"ot3_segment")) << bytes.size();
  EXPECT_NE(std::wstring::npos, text.find(std::to_wstring(LinearChart::Key(30)))) << bytes.size();
  // Another period and back, then a new store binding the pair: drawn on the same pixels.
  store_.SetStockPeriod(1, L"600000", 5);
  EXPECT_TRUE(store_.objects().empty());
  store_.SetStockPeriod(1, L"600000", 0);
  ASSERT_EQ(1u, store_.objects().size());
  auto line_of = [](const platform::gdi::DrawOps& ops) {
    const auto lines = ops.Of("line");
    return lines.size() == 1 ? std::vector<POINT>(lines[0].points) : std::vector<POINT>();
  };
  const std::vector<POINT> drawn = line_of(Repaint(chart_hwnd_));
  ASSERT_EQ(2u, drawn.size());
  EXPECT_EQ(105, drawn[0].x);
  EXPECT_EQ(200, drawn[0].y);
  EXPECT_EQ(305, drawn[1].x);
  EXPECT_EQ(100, drawn[1].y);
  CDrawObjMgr fresh;
  fresh.SetOwner(&chart_);
  fresh.SetFolder(folder_.wstring());
  ASSERT_TRUE(fresh.SetStockPeriod(1, L"600000", 0));
  ASSERT_EQ(1u, fresh.objects().size());
  EXPECT_EQ(store_.objects()[0]->Anchor(1).time, fresh.objects()[0]->Anchor(1).time);
  EXPECT_DOUBLE_EQ(30, fresh.objects()[0]->Anchor(1).price);
}

TEST_F(DrawToolBarTest, ChartWithOneObjectOfEveryClass) {
  // The golden file's objects on the chart window, and the toolbar beside it.
  std::ifstream in(fs::path(SourceDir()) / "charts/drawing/tests/golden/one_of_each.draw", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(folder_ / "1_600001_0.draw", std::ios::binary) << bytes;
  ASSERT_TRUE(store_.SetStockPeriod(1, L"600001", 0));
  ASSERT_EQ(17u, store_.objects().size());
  const auto ops = Repaint(chart_hwnd_);
  EXPECT_GT(ops.Of("line").size(), 50u);
  EXPECT_EQ(1u, ops.Of("ellipse").size());
  SavePng(chart_hwnd_, "drawing_objects_on_chart");
  ShowWindow(tb_, SW_SHOWNOACTIVATE);
  PumpUntilIdle();
  SavePng(tb_, "drawing_toolbar");
}

}  // namespace
