// A host program of libgridkit, written the way an outside program uses it: it links the library
// and the platform layers only (exporting its symbols for the library to bind to), registers the
// control with its layout builder and feeds the grid its own table model. Geometry: the grid is
// the window's 600 x 400 at its origin; header 28, rows 28, row-number column 60, five 80 px
// columns, so row k of the first page spans y = 28 + 28k .. 56 + 28k and column c
// x = 60 + 80c .. 140 + 80c.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gridkit/grid_ctrl_ui.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/input.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "ui/grid/testing/table_model.h"
#include "win32/debug.h"

namespace {

using platform::input::Button;

// The host's layout builder knows the library's element.
class HostWindow : public duitest::MarkupWindow {
 public:
  using MarkupWindow::MarkupWindow;
  // Matches the element name exactly, case included; any other name gets null, so this host claims
  // nothing but the library's control.
  DuiLib::CControlUI* CreateControl(const wchar_t* pstrClass) override {
    return std::wcscmp(pstrClass, L"GridCtrl") == 0 ? CGridCtrlUI::CreateControl() : nullptr;
  }
};

// The host's model: the shared table with every call recorded, and counters for what the
// library's narrower contract must never ask.
class HostModel : public grid_testing::SpyModel {
 public:
  using SpyModel::SpyModel;
  bool IsMultiSelect() override {
    ++multi_select_queries;
    return true;  // were it asked, the grid would turn multi-selecting
  }
  // Counts the call, then still hands it to the base, so an unexpected custom paint is drawn as
  // usual and shows up only in the counter.
  int DrawCell(int row, int column, HDC dc, const RECT& rect, bool selected, int reserved, bool hover, int sort_state,
               HBITMAP arrow, const RECT* src, DuiLib::CPaintManagerUI* pm) override {
    ++custom_paints;
    return SpyModel::DrawCell(row, column, dc, rect, selected, reserved, hover, sort_state, arrow, src, pm);
  }
  // Both counters must still be 0 at the end of the contract test, after it has sorted, selected
  // all and repainted.
  int multi_select_queries = 0;
  int custom_paints = 0;
};

// Securities with falling prices: sorting by price ascending reverses the rows.
HostModel* MakeHostTable(int rows) {
  using grid_testing::TableCell;
  // The raw pointer is owned by nobody until SetDataModel gives it to a grid, which deletes it
  // from then on.
  auto* table = new HostModel(std::vector<grid_testing::TableColumn>{
      {L"code", 80, 0x24}, {L"price", 80}, {L"name", 80, 0x24}, {L"volume", 80}, {L"turnover", 80}});
  // Row r is built so that its number can be read back from it: row 6 has code 600006, price 47.0,
  // volume 1006 and the shared int 6 as its user data.
  for (int r = 0; r < rows; ++r) {
    std::vector<TableCell> row{TableCell::Text(std::to_wstring(600000 + r)), TableCell::Number(50.0 - r * 0.5),
                               TableCell::Text(L"stock " + std::to_wstring(r)), TableCell::Int(1000 + r),
                               TableCell::Missing()};
    table->AddRow(std::move(row), std::make_shared<int>(r));
  }
  return table;
}

// The debug sink is a plain function and cannot capture, so the target list is reached through
// this global. It is dereferenced unchecked: set it before installing the sink and clear it only
// after removing the sink.
std::vector<std::wstring>* g_host_debug_lines = nullptr;
void CollectHostDebugText(const wchar_t* text) { g_host_debug_lines->push_back(text); }

// Gives each test a fresh window with the control inside the container "box", a 60-row model and a
// spy on the paint manager's notifications. Two records result from one action: spy_ holds what
// the host would receive, model_->calls what the grid asked of the model. grid_ and model_ are
// borrowed pointers and must not be used once window_ is gone.
class GridkitHostTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window_ = std::make_unique<HostWindow>(duitest::InWindow(
        L"<VerticalLayout><VerticalLayout name=\"box\"><GridCtrl name=\"grid\"/></VerticalLayout></VerticalLayout>", 600,
        400));
    hwnd_ = window_->Open(100, 100, 600, 400);
    spy_.Attach(&window_->pm());
    grid_ = Find<CGridCtrlUI>(hwnd_, L"grid");
    ASSERT_NE(nullptr, grid_) << "the builder did not create the library's control";
    model_ = MakeHostTable(60);
    // From here the grid owns the model; model_ is kept only to look at the recorded calls.
    grid_->SetDataModel(model_);
    ::SetFocus(hwnd_);
    grid_->SetFocus();
    // Pumping comes before the two clears, so that whatever opening and focusing the window set
    // off has arrived and each test starts with empty records.
    PumpUntilIdle();
    spy_.Clear();
    model_->calls.clear();
  }
  void TearDown() override {
    // The spy is attached to the window's paint manager, so it is detached while that manager
    // still exists.
    spy_.Attach(nullptr);
    window_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }

  // Centre of a cell in client coordinates: row 2, column 3 gives (340, 98), inside x 300 .. 380
  // and y 84 .. 112. The row counts from the top of the visible page, so it equals the model row
  // only while the grid is not scrolled.
  static POINT CellPoint(int visible_row, int column) { return POINT{100 + 80 * column, 42 + 28 * visible_row}; }
  // Injected input takes screen coordinates, and the window does not sit at the screen's origin.
  POINT Screen(POINT client) const {
    ClientToScreen(hwnd_, &client);
    return client;
  }
  void ClickAtClient(POINT client, Button button = Button::kLeft, ULONG_PTR extra = 0) {
    const POINT p = Screen(client);
    platform::input::Click(p.x, p.y, button, extra);
    PumpUntilIdle();
  }
  void ClickCell(int row, int column, Button button = Button::kLeft, ULONG_PTR extra = 0) {
    ClickAtClient(CellPoint(row, column), button, extra);
  }
  // Sends both halves of the key, because the control acts on different ones: F1 and F10 count on
  // the press, Insert and Delete on the release.
  void Stroke(UINT vk) {
    platform::input::KeyDown(vk);
    platform::input::KeyUp(vk);
    PumpUntilIdle();
  }
  // Dragging row 1 to row 3 goes from client (180, 70) to (188, 70), then to (180, 126). The first
  // 8 px step stays inside the source cell and is pumped on its own, so the grid sees movement
  // with the button down before the pointer leaves the row.
  void DragRow(int from, int to) {
    const POINT start = Screen(CellPoint(from, 1));
    const POINT end = Screen(CellPoint(to, 1));
    platform::input::Move(start.x, start.y);
    platform::input::Down(Button::kLeft);
    platform::input::Move(start.x + 8, start.y);
    PumpUntilIdle();
    platform::input::Move(end.x, end.y);
    PumpUntilIdle();
    platform::input::Up(Button::kLeft);
    PumpUntilIdle();
  }
  // The grid notifications seen, as "name(wParam,lParam)"; the right click's lParam, a pointer,
  // is left out.
  std::vector<std::string> GridNotifications() const {
    std::vector<std::string> out;
    for (const auto& e : spy_.entries()) {
      // rfind with position 0 is a "starts with" test; it drops the toolkit's own notifications,
      // which the spy sees as well.
      if (e.type.rfind(L"notify_grid_", 0) != 0) continue;
      EXPECT_EQ(e.control, grid_) << "sent from another control";
      // Copying wide characters one by one into a narrow string loses nothing here, since the
      // notification names are plain ASCII.
      std::string line(e.type.begin(), e.type.end());
      line += "(" + std::to_string(static_cast<long long>(e.wParam));
      if (e.type != L"notify_grid_right_click") line += "," + std::to_string(static_cast<long long>(e.lParam));
      out.push_back(line + ")");
    }
    return out;
  }
  // Compares the whole recorded text, arguments included, at any position; it tells nothing about
  // order or how often the call was made.
  bool ModelCalled(const std::string& call) const {
    return std::find(model_->calls.begin(), model_->calls.end(), call) != model_->calls.end();
  }

  std::unique_ptr<HostWindow> window_;
  HWND hwnd_ = nullptr;
  platform::testing::NotifySpy spy_;
  CGridCtrlUI* grid_ = nullptr;
  HostModel* model_ = nullptr;
};

// The steps share one window and depend on their order: the current row is 2 after the first
// click, 1 after the double click and 4 after the right click, which is why Insert and Delete
// report row 4. Moving or removing a step changes the rows expected by later ones.
TEST_F(GridkitHostTest, InputBecomesTheTenNotificationsEachWithItsRowAndColumn) {
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const Step steps[] = {
      {"click a cell", [&] { ClickCell(2, 3); }, {"notify_grid_select(2,3)"}},
      {"Enter through ProcessMsg", [&] { grid_->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0); },
       {"notify_grid_vk_return(2,0)"}},
      {"double click", [&] { ClickCell(1, 1); ClickCell(1, 1); },
       {"notify_grid_select(1,1)", "notify_grid_db_click(1,0)"}},
      {"F1", [&] { Stroke(VK_F1); }, {"notify_grid_vk_f1(1,0)"}},
      {"F10", [&] { Stroke(VK_F10); }, {"notify_grid_vk_f10(1,0)"}},
      {"right click", [&] { ClickCell(4, 2, Button::kRight); }, {"notify_grid_right_click(4)"}},
      {"Insert", [&] { Stroke(VK_INSERT); }, {"notify_grid_vk_inset(4,0)"}},
      {"Delete", [&] { Stroke(VK_DELETE); }, {"notify_grid_vk_delete(4,0)"}},
      {"tab button", [&] {
         // AddButton returns the button's index, 0 then 1, while the click reports the id, 8 for
         // the second; using different numbers keeps the two from being confused.
         ASSERT_EQ(0, grid_->AddButton(L"first", 7, 40));
         ASSERT_EQ(1, grid_->AddButton(L"second", 8, 40));
         PumpUntilIdle();
         // x = 61 is the middle of the second 40 px button, counted from 41, just past the first;
         // y = 390 is 10 px above the window's bottom edge.
         ClickAtClient(POINT{41 + 20, 390});  // the second button of the bottom strip
       }, {"notify_grid_click_tab(8,0)"}},
      {"row swap", [&] {
         // Row dragging is not among the flags the control's constructor adds, so it is switched
         // on before the drag.
         grid_->EnableSwapRow(true);
         DragRow(1, 3);
       }, {"notify_grid_swap_row(1,3)", "notify_grid_select(3,-1)"}},  // the dropped row becomes current
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    spy_.Clear();
    s.act();
    EXPECT_EQ(s.expected, GridNotifications());
  }
  // Only the spy is cleared between steps, so the model's record still covers the whole run. In
  // the right click's entry, 260 and 154 are the client point of row 4, column 2: 100 + 80 * 2 and
  // 42 + 28 * 4.
  EXPECT_TRUE(ModelCalled("OnClickTab(8)"));
  EXPECT_TRUE(ModelCalled("OnSwapRow(1,3)"));
  EXPECT_TRUE(ModelCalled("OnRightClick(4,2,260,154)")) << testing::PrintToString(model_->calls);
}

// Enter and paging belong to the host's key handling; F5 goes to the grid, which has nothing
// to report for it.
TEST_F(GridkitHostTest, KeysTheHostMustForwardAndF5) {
  grid_->SelectRow(3, 0);
  spy_.Clear();
  model_->calls.clear();
  // The two keys stay silent for different reasons: DoEvent withholds the Enter press from the
  // grid, whereas F5 gets through but has no binding in the library's list.
  for (UINT vk : {static_cast<UINT>(VK_RETURN), static_cast<UINT>(VK_F5)}) {
    SCOPED_TRACE(vk);
    Stroke(vk);
    EXPECT_TRUE(GridNotifications().empty());
    EXPECT_EQ(3, grid_->GetCurRow());
  }
  EXPECT_FALSE(ModelCalled("OnVKReturn(3)"));
  EXPECT_FALSE(ModelCalled("OnVKF5(3)"));
  // The return value 1 is the only visible sign that the grid handled F5, as neither a
  // notification nor a model call follows.
  EXPECT_EQ(1, grid_->ProcessMsg(WM_KEYDOWN, VK_F5, 0)) << "the grid's key handling did not take F5";
  EXPECT_TRUE(GridNotifications().empty());
  EXPECT_EQ(1, grid_->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0));
  EXPECT_EQ(GridNotifications(), std::vector<std::string>{"notify_grid_vk_return(3,0)"});
  EXPECT_TRUE(ModelCalled("OnVKReturn(3)"));
  // A Page Down press the host forwards moves the current row a page on; its release comes
  // through the control and reports the new row.
  spy_.Clear();
  grid_->ProcessMsg(WM_KEYDOWN, VK_NEXT, 0);
  const int paged = grid_->GetCurRow();
  // A loose lower bound on purpose: at most 13 rows of 28 px fit below the header, and the test
  // does not tie itself to the exact page step.
  EXPECT_GT(paged, 3 + 5);
  EXPECT_TRUE(GridNotifications().empty());
  // Only the release is injected. DoEvent passes it on, although it would have dropped a press of
  // the same key.
  platform::input::KeyUp(VK_NEXT);
  PumpUntilIdle();
  EXPECT_EQ(paged, grid_->GetCurRow());
  EXPECT_EQ(GridNotifications(), std::vector<std::string>{"notify_grid_select(" + std::to_string(paged) + ",0)"});
}

// The container is toggled, not the grid, so this also covers the toolkit passing the change down:
// OnNotifyThis reacts only to a message sent by the control itself.
TEST_F(GridkitHostTest, ShowingTheContainerSelectsTheFirstRowEachTime) {
  auto* box = Find<DuiLib::CControlUI>(hwnd_, L"box");
  ASSERT_NE(nullptr, box);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Row 5 is needed in every round. The selection on showing is not forced, so with row 0
    // already current there would be no notification to check.
    grid_->SelectRow(5, -1);
    ASSERT_EQ(5, grid_->GetCurRow());
    box->SetVisible(false);
    PumpUntilIdle();
    EXPECT_EQ(5, grid_->GetCurRow()) << "hiding keeps the row";
    spy_.Clear();
    box->SetVisible(true);
    PumpUntilIdle();
    EXPECT_EQ(0, grid_->GetCurRow());
    EXPECT_EQ(GridNotifications(), std::vector<std::string>{"notify_grid_select(0,-1)"});
  }
}

TEST_F(GridkitHostTest, AnInjectedRightReleaseReachesTheGrid) {
  // The click carries 10011 as its extra information, yet must give the same notification and
  // model call as a plain right click on that cell.
  ClickCell(4, 2, Button::kRight, 10011);
  EXPECT_EQ(GridNotifications(), std::vector<std::string>{"notify_grid_right_click(4)"});
  EXPECT_TRUE(ModelCalled("OnRightClick(4,2,260,154)")) << testing::PrintToString(model_->calls);
}

TEST_F(GridkitHostTest, InertCallsChangeNothingAndSelectionCallsReportAsDocumented) {
  // Starting from row 6 makes the calls below telling: a RemoveRow(6) that did anything would
  // change the row count, the current row or the model's record.
  grid_->SelectRow(6, -1);
  spy_.Clear();
  model_->calls.clear();
  int state = 0;
  grid_->OnMainFrameMiniMaxChanged(state);
  grid_->RemoveRow(6);
  grid_->SetDataModel(nullptr);
  EXPECT_EQ(model_, grid_->GetDataModel());
  EXPECT_EQ(60, model_->GetRowCount());
  EXPECT_EQ(6, grid_->GetCurRow());
  EXPECT_EQ(0, state);
  EXPECT_TRUE(model_->calls.empty()) << testing::PrintToString(model_->calls);
  EXPECT_TRUE(GridNotifications().empty());
  const std::shared_ptr<void> data = grid_->GetRowUserData(6);
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(6, *std::static_pointer_cast<int>(data));

  struct Case {
    const char* what;
    std::function<void()> act;
    int row_after;
    std::vector<std::string> expected;
  };
  // The cases run in order on one grid. The second and third need row 3 to be current already, to
  // tell the unforced selection from the forced one; 60 is the first row past the end, as the rows
  // run 0 .. 59, and leaves no current row.
  const Case cases[] = {
      {"SelectRow passes its column", [&] { grid_->SelectRow(3, 2); }, 3, {"notify_grid_select(3,2)"}},
      {"SelectRow of the current row", [&] { grid_->SelectRow(3, 4); }, 3, {}},
      {"SeleteRowFocus forces it", [&] { grid_->SeleteRowFocus(3, 4); }, 3, {"notify_grid_select(3,4)"}},
      {"SelectRow out of range", [&] { grid_->SelectRow(60, 1); }, -1, {"notify_grid_select(-1,1)"}},
      {"SetCurRow only stores", [&] { grid_->SetCurRow(7); }, 7, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spy_.Clear();
    c.act();
    EXPECT_EQ(c.row_after, grid_->GetCurRow());
    EXPECT_EQ(c.expected, GridNotifications());
  }
  // The model's record was last cleared before the cases, so this shows that SetCurRow(7) did not
  // reach the model either.
  EXPECT_FALSE(ModelCalled("OnSelect(7,-1)"));
}

TEST_F(GridkitHostTest, ResetColumnOrderingSortsWithColumnMinusOneOnlyWhenSorted) {
  // A new grid is unsorted, so the reset must stop before it touches the model or the selection.
  grid_->ResetColumnOrdering();
  EXPECT_TRUE(model_->calls.empty()) << testing::PrintToString(model_->calls);
  EXPECT_TRUE(GridNotifications().empty());

  grid_->SetDefaultSort(1, false);  // stored, not sorted
  EXPECT_TRUE(model_->calls.empty()) << testing::PrintToString(model_->calls);
  // Row 0 has to be current beforehand: only then does the notification below prove that the reset
  // forces its selection.
  ASSERT_EQ(0, grid_->GetCurRow());
  grid_->ResetColumnOrdering();
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"Sort(-1,1,0,0)", "OnSelect(0,-1)"}));
  EXPECT_EQ(GridNotifications(), std::vector<std::string>{"notify_grid_select(0,-1)"})
      << "one forced selection of row 0";
  spy_.Clear();
  model_->calls.clear();
  // The reset before this one cleared the stored sort column as well, so a repeat finds nothing to
  // undo.
  grid_->ResetColumnOrdering();  // unsorted again
  EXPECT_TRUE(model_->calls.empty());
  EXPECT_TRUE(GridNotifications().empty());
}

// The library's grid uses the narrower model contract: every cell through the standard
// painter, no multi-selection query, and sorting without the selected rows even after Ctrl+A.
TEST_F(GridkitHostTest, TheGridKeepsToTheLibraryModelContract) {
  // Client point (180, 14) is the middle of column 1's header. The second number in the recorded
  // sort is the ascending flag, so this first click sorts descending.
  ClickAtClient(POINT{100 + 80 * 1, 14});  // the "price" header
  EXPECT_EQ(model_->calls, (std::vector<std::string>{"SetSortColumn(1,0)", "Sort(1,0,0,0)", "OnSortChanged(1)"}));
  // Ctrl+A fills the grid's selection; the model's sort still gets none.
  platform::input::KeyDown(VK_CONTROL);
  platform::input::Key('A');
  platform::input::KeyUp(VK_CONTROL);
  PumpUntilIdle();
  // Emptied so that index 0 below is the sort made by the reset; the selection calls that may
  // follow it are not compared.
  model_->calls.clear();
  grid_->ResetColumnOrdering();
  ASSERT_FALSE(model_->calls.empty());
  EXPECT_EQ("Sort(-1,1,0,0)", model_->calls[0]);

  // Taken right before the repaint, so that the comparison after it covers the painting alone.
  const int live_before = platform::gdi::LiveObjects();
  const platform::gdi::DrawOps ops = Repaint(hwnd_);
  EXPECT_EQ(live_before, platform::gdi::LiveObjects()) << "painting left GDI objects behind";
  SavePng(hwnd_, "gridkit_host");
  const std::vector<std::wstring> texts = ops.Texts();
  // A header caption and a cell's text among the drawing operations show that the grid really
  // painted, which the zero counters below could not show by themselves.
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"price"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), L"600000"), texts.end());
  EXPECT_EQ(0, model_->custom_paints);
  EXPECT_EQ(0, model_->multi_select_queries);
  Stroke(VK_F5);
  EXPECT_FALSE(ModelCalled("OnVKF5(0)"));
}

TEST(GridkitClassTest, TestWritesALineBreakThenItsName) {
  std::vector<std::wstring> lines;
  g_host_debug_lines = &lines;
  platform::SetDebugOutputSink(&CollectHostDebugText);
  Gridkit::ClassTest probe;
  Gridkit::ClassTest other;
  // Assigning calls the library's exported operator, so the test also fails to link if that symbol
  // goes missing.
  probe = other;
  probe.Test();
  // The sink goes first and the pointer second; in the other order, debug output in between would
  // be written through null.
  platform::SetDebugOutputSink(nullptr);
  g_host_debug_lines = nullptr;
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"\n", L"Gridkit::ClassTest::Test"}));
}

// ---- the built file ----

std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> out;
  FILE* pipe = popen(command.c_str(), "r");
  // A pipe that cannot be opened gives an empty list, the same as a command without output, so
  // callers have to check that they got something.
  if (!pipe) return out;
  char buffer[4096];
  std::string pending;
  while (fgets(buffer, sizeof(buffer), pipe)) {
    // fgets returns at most 4095 characters, and a demangled name can be longer; the pieces are
    // joined until one ends in a line break.
    pending += buffer;
    if (!pending.empty() && pending.back() == '\n') {
      pending.pop_back();
      out.push_back(pending);
      pending.clear();
    }
  }
  if (!pending.empty()) out.push_back(pending);
  // A command that ends with a non-zero status fails the test, even if it printed usable lines
  // first.
  EXPECT_EQ(0, pclose(pipe)) << command;
  return out;
}

// "nm -D" lines end in the (demangled) name, after the address and the kind.
std::string SymbolName(const std::string& line) {
  std::istringstream in(line);
  std::string first, second;
  in >> first >> second;
  // Without an address the kind letter comes first, and the name starts two characters after it:
  // "U foo" gives "foo". A line that fits neither form gives an empty string.
  if (second.size() != 1) return first.size() == 1 ? line.substr(line.find(first) + 2) : "";
  std::string rest;
  // Names can contain blanks, as in "vtable for CGridCtrlUI", so the rest of the line is taken
  // whole and only the separating blank is cut off.
  std::getline(in, rest);
  return rest.empty() ? "" : rest.substr(1);
}

TEST(GridkitFileTest, ExportsOnlyTheControlTheProbeAndTheModelContract) {
  const std::vector<std::string> lines =
      CommandLines(std::string("nm -D --defined-only --demangle '") + GRIDKIT_FILE + "'");
  // Without this check, an empty listing would pass the loop over unexpected exports without
  // testing anything.
  ASSERT_FALSE(lines.empty());
  const char* const allowed[] = {
      "CGridCtrlUI::", "typeinfo for CGridCtrlUI", "typeinfo name for CGridCtrlUI", "vtable for CGridCtrlUI",
      "Gridkit::ClassTest::", "GridListDataModel::", "typeinfo for GridListDataModel",
      "typeinfo name for GridListDataModel", "vtable for GridListDataModel", "GRIDKIT_1"};
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    const std::string name = SymbolName(line);
    names.push_back(name);
    // Matching is by prefix, so new members of the listed classes need no change here. A line
    // without a readable name yields an empty string, matches no prefix and fails.
    const bool ok = std::any_of(std::begin(allowed), std::end(allowed),
                                [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
    EXPECT_TRUE(ok) << "exported beyond the interface: " << line;
  }
  // The opposite direction: what a host links against must be present. Demangled names show the
  // underlying types, hence unsigned int, unsigned long and long for UINT, WPARAM and LPARAM.
  for (const char* needed : {"CGridCtrlUI::CreateControl()", "Gridkit::ClassTest::Test()",
                             "vtable for GridListDataModel", "vtable for CGridCtrlUI",
                             "CGridCtrlUI::ProcessMsg(unsigned int, unsigned long, long)"}) {
    const bool found = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return n.rfind(needed, 0) == 0; });
    EXPECT_TRUE(found) << needed << " is not exported";
  }
}

TEST(GridkitFileTest, NeedsNoLoggingOrSignalsAndLeavesTheToolkitToTheHost) {
  const std::vector<std::string> needed = CommandLines(std::string("readelf -d '") + GRIDKIT_FILE + "'");
  int libraries = 0;
  for (const std::string& line : needed) {
    // Only NEEDED entries name libraries that the loader has to bring in; the other lines of the
    // dynamic section are skipped.
    if (line.find("(NEEDED)") == std::string::npos) continue;
    ++libraries;
    EXPECT_EQ(std::string::npos, line.find("log")) << line;
    EXPECT_EQ(std::string::npos, line.find("platform")) << line;
  }
  // Guards against a listing with no such entries, for which the two checks in the loop would
  // never run.
  EXPECT_GT(libraries, 0);
  const std::vector<std::string> undefined =
      CommandLines(std::string("nm -D --undefined-only --demangle '") + GRIDKIT_FILE + "'");
  bool uses_toolkit = false;
  for (const std::string& line : undefined) {
    // It may log through the platform's sink but never installs one: that is the host's.
    for (const char* banned : {"fw::log", "log4cplus", "logmgr", "sigslot", "SetLogSink"}) {
      EXPECT_EQ(std::string::npos, line.find(banned)) << line;
    }
    // The control's DoEvent calls the toolkit's base version, so that name must be among the
    // undefined symbols; if the toolkit were linked into the library, it would be defined there
    // instead. An empty listing fails here too.
    uses_toolkit = uses_toolkit || line.find("DuiLib::CControlUI::DoEvent") != std::string::npos;
  }
  EXPECT_TRUE(uses_toolkit) << "the toolkit should bind to the host's copy";
}

}  // namespace
