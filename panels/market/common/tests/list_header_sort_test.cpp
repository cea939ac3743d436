// The list header sort: the order of typed row values (one table, then 10,000 seeded rows of
// random kinds checked for a total, stable order), and a click on a list's header: arrows,
// direction, the rows renumbered with hidden rows skipped, the inert header items.
#include "panels/market/common/list_header_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/testing/ui_test.h"
#include "ui/controls/control_registration.h"
#include "ui/controls/list_controls_ui.h"

namespace {

using market_common::ListHeaderSort;
using market_common::ListValueOrder;

// Values that own their strings.
class Values {
 public:
  // Frees the strings made by S; VariantClear does nothing harmful to the plain numbers.
  ~Values() {
    for (VARIANT& v : store_) VariantClear(&v);
  }
  const VARIANT* I(int32_t v) { return Add(VT_I4, [&](VARIANT& x) { x.lVal = v; }); }
  const VARIANT* F(float v) { return Add(VT_R4, [&](VARIANT& x) { x.fltVal = v; }); }
  const VARIANT* S(const wchar_t* v) { return Add(VT_BSTR, [&](VARIANT& x) { x.bstrVal = SysAllocString(v); }); }

 private:
  // The type tag is set before the fill runs, and the returned pointer stays owned by this object,
  // so a Values must outlive the rows built from it.
  template <class Fill>
  const VARIANT* Add(VARTYPE type, Fill fill) {
    store_.emplace_back();
    VARIANT& v = store_.back();
    VariantInit(&v);
    v.vt = type;
    fill(v);
    return &v;
  }
  // A deque keeps its elements in place when it grows at the end. A vector could move them and
  // leave the pointers already handed out dangling.
  std::deque<VARIANT> store_;
};

// Each expected order lists source indexes by their new position. In the mixed case three of five
// values are floats, so floats are the column's type: descending gives 3, 2, 1 at indexes 4, 1, 2,
// then the text at 0 and the integer at 3 in their old order. Rows without a value of that type
// stay last in both directions.
TEST(ListValueOrderTest, TypedValuesInAStableOrderWithTheOthersLast) {
  Values v;
  const struct {
    const char* what;
    std::vector<const VARIANT*> values;
    bool ascending;
    std::vector<int> order;
  } cases[] = {
      {"integers descending", {v.I(3), v.I(-1), v.I(7)}, false, {2, 0, 1}},
      {"integers ascending", {v.I(3), v.I(-1), v.I(7)}, true, {1, 0, 2}},
      {"missing values last, in their order, ascending", {nullptr, v.I(2), nullptr, v.I(1)}, true, {3, 1, 0, 2}},
      {"missing values last, in their order, descending", {nullptr, v.I(2), nullptr, v.I(1)}, false, {1, 3, 0, 2}},
      {"other types after the column's type", {v.S(L"x"), v.F(2.f), v.F(1.f), v.I(9), v.F(3.f)}, false, {4, 1, 2, 0, 3}},
      {"floats closer than 1e-6 keep their order", {v.F(1.0000001f), v.F(1.f), v.F(0.5f)}, true, {2, 0, 1}},
      {"floats closer than 1e-6 keep their order, descending", {v.F(1.f), v.F(1.0000001f), v.F(2.f)}, false, {2, 0, 1}},
      {"floats 1e-5 apart are ordered", {v.F(1.00001f), v.F(1.f)}, true, {1, 0}},
      {"texts in pinyin order", {v.S(L"招商银行"), v.S(L"安信基金"), v.S(L"北京私募"), v.S(L"中信证券")}, true, {1, 2, 0, 3}},
      {"texts in pinyin order, descending", {v.S(L"招商银行"), v.S(L"安信基金"), v.S(L"北京私募")}, false, {0, 2, 1}},
      {"equal values keep their order", {v.I(1), v.I(1), v.I(0), v.I(1)}, false, {0, 1, 3, 2}},
      {"nothing", {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListValueOrder(c.values, c.ascending), c.order);
  }
}

// The value of a random kind: an int, a float (some 1e-7 apart), a text, or none.
const VARIANT* RandomValue(Values& v, std::mt19937& random) {
  // Each kind has few distinct values, so 10,000 rows hold many ties and the stability check has
  // plenty to work on.
  static const wchar_t* const kTexts[] = {L"中", L"安", L"北", L"招", L"a", L"B"};
  switch (random() % 4) {
    // The cast comes before the subtraction; in unsigned arithmetic a remainder of 3 minus 10
    // would wrap instead of giving -7. The range is -10 to 10.
    case 0: return v.I(static_cast<int32_t>(random() % 21) - 10);
    case 1: return v.F(static_cast<float>(random() % 5) + (random() % 2) * 1e-7f);
    case 2: return v.S(kTexts[random() % 6]);
    default: return nullptr;
  }
}

TEST(ListValueOrderTest, TenThousandRandomRowsGiveATotalStableOrder) {
  for (const bool ascending : {true, false}) {
    SCOPED_TRACE(ascending);
    Values v;
    // The fixed seed makes a failure repeatable and gives both directions the same rows.
    std::mt19937 random(20261220);
    std::vector<const VARIANT*> values;
    for (int i = 0; i < 10000; ++i) values.push_back(RandomValue(v, random));
    const std::vector<int> order = ListValueOrder(values, ascending);
    // A permutation of the rows.
    std::vector<int> sorted = order;
    // Once sorted, the result must read 0 to 9999, which rules out a lost or repeated row.
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted.size(), values.size());
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
    // The column's type is the most common one; each neighbouring pair is in order, and rows
    // that tie keep their previous order.
    int counts[9] = {};
    // The type tag is the index. The largest one used is VT_BSTR, 8, hence nine slots; rows with
    // no value are not counted.
    for (const VARIANT* x : values) {
      if (x) ++counts[x->vt];
    }
    const VARTYPE type = static_cast<VARTYPE>(std::max_element(counts, counts + 9) - counts);
    // -1 a before b, 0 a tie, 1 b before a.
    auto compare = [&](const VARIANT* a, const VARIANT* b) {
      const bool ha = a && a->vt == type, hb = b && b->vt == type;
      // This returns before the direction is applied, so rows of another type stay behind in
      // descending order too. Two such rows tie, whatever their types.
      if (!ha || !hb) return ha == hb ? 0 : (ha ? -1 : 1);
      int r = 0;
      if (type == VT_I4) r = a->lVal < b->lVal ? -1 : (a->lVal > b->lVal ? 1 : 0);
      if (type == VT_R4) {
        // Rounding to whole steps of 1e-6 makes ties transitive. A plain "closer than 1e-6" test
        // would tie 0 with 0.8e-6 and that with 1.6e-6, yet not the first with the last. Here
        // 1.0000001 and 1 both land on step 1000000, while 1.00001 lands on 1000010.
        const double x = std::round(a->fltVal / 1e-6), y = std::round(b->fltVal / 1e-6);
        r = x < y ? -1 : (x > y ? 1 : 0);
      }
      if (type == VT_BSTR) {
        // The converted bytes are compared, not the wide characters. std::string compares them as
        // unsigned, so "B" comes before "a" and both come before the Chinese texts.
        const std::string x = WideToAnsi(a->bstrVal), y = WideToAnsi(b->bstrVal);
        r = x < y ? -1 : (x > y ? 1 : 0);
      }
      return ascending ? r : -r;
    };
    // Checking neighbours is enough, because the comparison is transitive and ties must also have
    // rising row numbers.
    for (size_t i = 1; i < order.size(); ++i) {
      const int a = order[i - 1], b = order[i];
      const int r = compare(values[static_cast<size_t>(a)], values[static_cast<size_t>(b)]);
      ASSERT_LE(r, 0) << "rows " << a << " and " << b << " out of order";
      if (r == 0) {
        ASSERT_LT(a, b) << "tied rows " << a << " and " << b << " swapped";
      }
    }
  }
}

// A list with a header of containers holding "sort_img" arrows and rows of numbers and names.
class ListHeaderSortTest : public platform::testing::UiTest {
 protected:
  class Host : public DuiLib::WindowImplBase {
   public:
    // Create runs inside the constructor, but Host is the class being built, so its own overrides
    // below supply the class name and the layout.
    Host() {
      Create(nullptr, L"sort_host", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 400, 300);
      ShowWindow(true);
    }
    // The window is destroyed while Host is still whole, since DestroyWindow delivers its messages
    // before it returns.
    ~Host() override {
      if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
    }
    const wchar_t* GetWindowClassName() const override { return L"QrvlSortHost"; }
    // Returns the layout text itself rather than a file name. Every header item holds a sort_img,
    // the inert ones too, because Arrows uses the control it finds without a null check.
    DuiLib::CDuiString GetSkinFile() override {
      return L"<Window size=\"400,300\"><VerticalLayout><List name=\"list\">"
             L"<ListHeader name=\"header\">"
             L"<HorizontalLayout name=\"num_header\"><Label name=\"sort_img\"/></HorizontalLayout>"
             L"<HorizontalLayout name=\"h_name\"><Label name=\"sort_img\"/></HorizontalLayout>"
             L"<HorizontalLayout name=\"h_value\"><Label name=\"sort_img\"/></HorizontalLayout>"
             L"<HorizontalLayout name=\"operate_header\"><Label name=\"sort_img\"/></HorizontalLayout>"
             L"</ListHeader></List></VerticalLayout></Window>";
    }
    DuiLib::CPaintManagerUI& pm() { return m_PaintManager; }
  };

  void SetUp() override {
    UiTest::SetUp();
    // The controls are registered before the window that parses the layout is made.
    RegisterCommonControls();
    host_ = std::make_unique<Host>();
    PumpUntilIdle();
    list_ = static_cast<DuiLib::CListUI*>(host_->pm().FindControl(L"list"));
    ASSERT_NE(list_, nullptr);
    const struct {
      const wchar_t* name;
      int32_t value;
      bool visible;
    } rows[] = {{L"中信", 5, true}, {L"安信", 9, true}, {L"北信", 1, false}, {L"招商", 7, true}};
    for (const auto& r : rows) {
      auto* row = new CListContainerElementExUI;
      row->SetName(r.name);
      // The cells are number, name and value, in header order. The number cell starts empty, which
      // is why the first expected rows read "中信:" with nothing after the colon.
      for (int column = 0; column < 3; ++column) row->Add(new DuiLib::CLabelUI);
      row->SetVisible(r.visible);
      row->SetItemText(1, r.name);
      row->SetItemValue(2, MakeIntVariant(r.value));
      list_->Add(row);
    }
    PumpUntilIdle();
  }
  void TearDown() override {
    host_.reset();
    UiTest::TearDown();
  }
  // Hands the notification straight to the sorter, with no mouse input, and returns whether it
  // sorted.
  bool Click(const wchar_t* header_item) {
    DuiLib::TNotifyUI msg;
    msg.sType = DUI_MSGTYPE_HEADERCLICK;
    msg.pSender = host_->pm().FindControl(header_item);
    return sort_.OnHeaderClick(msg);
  }
  // "name:number" of each row in list order; hidden rows show "-" for their number.
  std::vector<std::wstring> Rows() const {
    std::vector<std::wstring> out;
    for (int i = 0; i < list_->GetCount(); ++i) {
      auto* row = static_cast<DuiLib::CContainerUI*>(list_->GetItemAt(i));
      out.push_back(row->GetName().str() + L":" + (row->IsVisible() ? row->GetItemAt(0)->GetText().str() : L"-"));
    }
    return out;
  }
  // Which header items show an arrow, and its image.
  std::vector<std::wstring> Arrows() const {
    std::vector<std::wstring> out;
    DuiLib::CContainerUI* header = list_->GetHeader();
    for (int i = 0; i < header->GetCount(); ++i) {
      // The search starts from one header item because the arrows share a name; a search of the
      // whole window could not tell them apart.
      DuiLib::CControlUI* arrow = host_->pm().FindSubControlByName(header->GetItemAt(i), L"sort_img");
      out.push_back(arrow->IsVisible() ? std::wstring(arrow->GetBkImage()) : L"");
    }
    return out;
  }

  std::unique_ptr<Host> host_;
  DuiLib::CListUI* list_ = nullptr;
  ListHeaderSort sort_;
};

// The steps build on each other, so their order matters. The first click on h_value sorts
// descending, 9, 7, 5, 1, and the second reverses it; the first click on h_name sorts ascending.
// The hidden row takes its sorted place but uses up no number: by name it is second, and the row
// after it is still numbered 2.
TEST_F(ListHeaderSortTest, HeaderClicksSortArrowAndRenumber) {
  // Both arrows sit side by side in one image, each 7 wide and 9 high; only the horizontal range
  // differs.
  const std::wstring up = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
  const std::wstring down = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";
  using Rows_ = std::vector<std::wstring>;
  const struct {
    const wchar_t* click;
    bool sorts;
    Rows_ rows;
    Rows_ arrows;
  } steps[] = {
      {L"num_header", false, {L"中信:", L"安信:", L"北信:-", L"招商:"}, {L"", L"", L"", L""}},
      {L"h_value", true, {L"安信:1", L"招商:2", L"中信:3", L"北信:-"}, {L"", L"", down, L""}},
      {L"h_value", true, {L"北信:-", L"中信:1", L"招商:2", L"安信:3"}, {L"", L"", up, L""}},
      {L"h_name", true, {L"安信:1", L"北信:-", L"招商:2", L"中信:3"}, {L"", up, L"", L""}},
      {L"operate_header", false, {L"安信:1", L"北信:-", L"招商:2", L"中信:3"}, {L"", up, L"", L""}},
      {L"h_name", true, {L"中信:1", L"招商:2", L"北信:-", L"安信:3"}, {L"", down, L"", L""}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(WideToUtf8(s.click));
    EXPECT_EQ(Click(s.click), s.sorts);
    EXPECT_EQ(Rows(), s.rows);
    if (s.sorts) {
      EXPECT_EQ(Arrows(), s.arrows);
      // Row 0 is selected; a hidden row 0 cannot be.
      EXPECT_EQ(list_->GetCurSel(), list_->GetItemAt(0)->IsVisible() ? 0 : -1);
    }
  }
}

}  // namespace
