/*
 * Runs the dialog that edits the sort rules, with the row controls themselves as the only store of
 * what is being edited. ShowConditions builds the rows from a rule list and CollectConditions
 * reads them back; deleting goes through both. Typing, stepping and changing the kind update the
 * message line and the step buttons of one row, while confirming checks all rows before the
 * handler is told. Handlers reach their row by climbing from the sender, so they depend on how
 * deep each control sits in the row layout.
 */
#include "panels/market/longhubang/compound/zxsb_filter_frame.h"

#include <windows.h>

#include <cwchar>
#include <set>

namespace longhubang {
namespace {

// The constructor's two patterns spell the same limits by digit count, up to four digits and up to
// two, so bounds and patterns must change together.
constexpr int kWideBound = 9999;
constexpr int kNarrowBound = 99;

// Kinds 0 and 1 count rows; anything else, including a combo with no selection (-1), gets the
// percentage bound.
int BoundOf(int kind) { return kind == 0 || kind == 1 ? kWideBound : kNarrowBound; }

// Searches below |row| only, because every row uses the same control names. A null row gives null,
// so a failed climb to the row needs no check of its own.
DuiLib::CControlUI* Child(DuiLib::CControlUI* row, const wchar_t* name) {
  if (!row) return nullptr;
  DuiLib::CPaintManagerUI* pm = row->GetManager();
  return pm ? pm->FindSubControlByName(row, name) : nullptr;
}
// Null both when the control is absent and when it is of another class.
template <class T>
T* ChildAs(DuiLib::CControlUI* row, const wchar_t* name) {
  return dynamic_cast<T*>(Child(row, name));
}

// The text as a decimal number; 0 when it is none.
int NumberOf(const std::wstring& text) {
  wchar_t* end = nullptr;
  const long n = std::wcstol(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  // Leading digits count, so "12a" gives 12. The clamp keeps the narrowing to int and a later step
  // of one from overflowing.
  return n > 1000000 ? 1000000 : n < -1000000 ? -1000000 : static_cast<int>(n);
}

DuiLib::CControlUI* Up(DuiLib::CControlUI* c, int levels) {
  for (int i = 0; i < levels && c; ++i) c = c->GetParent();
  return c;
}

}  // namespace

// The row buttons carry the same name in every row, so one handler serves them all and finds its
// row from the sender.
DUI_BEGIN_MESSAGE_MAP(ZxsbFilterFrame, duilib_base::FrameBase)
DUI_ON_CLICK_CTRNAME(L"zxsb_filter_close_btn", ZxsbFilterFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"default_btn", ZxsbFilterFrame::OnDefault)
DUI_ON_CLICK_CTRNAME(L"cancel_btn", ZxsbFilterFrame::OnCloseClick)
DUI_ON_CLICK_CTRNAME(L"ok_btn", ZxsbFilterFrame::OnOk)
DUI_ON_CLICK_CTRNAME(L"add_con_btn", ZxsbFilterFrame::OnAdd)
DUI_ON_CLICK_CTRNAME(L"del_con_btn", ZxsbFilterFrame::OnDelete)
DUI_ON_CLICK_CTRNAME(L"minus_val_btn", ZxsbFilterFrame::OnStepDown)
DUI_ON_CLICK_CTRNAME(L"add_val_btn", ZxsbFilterFrame::OnStepUp)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_ITEMSELECT, L"sort_combo", ZxsbFilterFrame::OnSortKind)
DUI_ON_MSGTYPE(DUI_MSGTYPE_TEXTCHANGED, ZxsbFilterFrame::OnTextChanged)
DUI_END_MESSAGE_MAP()

ZxsbFilterFrame::ZxsbFilterFrame(bool has_own_conditions)
    : defaults_{{1, 0, 50}, {4, 0, 30}, {3, 0, 20}},
      has_own_(has_own_conditions),
      wide_range_(L"^[1-9][0-9]{0,3}$"),
      narrow_range_(L"^([1-9][0-9]{0,1})$") {}

HWND ZxsbFilterFrame::CreateOver(HWND owner) {
  HWND hwnd = Create(owner, L"复合排序", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME,
                     WS_EX_LEFT, 0, 0, kWidth, kHeight);
  CenterWindow();
  return hwnd;
}

// Either control may be missing from the layout and stays null then; the methods that use list_ or
// tip_ test for that.
void ZxsbFilterFrame::InitWindow() {
  list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"list_filter_condition"));
  tip_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"tip_label"));
  if (list_) list_->OnNotify.Add(this, [this](void* param) { return OnListNotify(param); });
  ShowConditions(has_own_ ? own_ : defaults_);
}

void ZxsbFilterFrame::SetTip(const std::wstring& text) {
  if (tip_) tip_->SetText(text.c_str());
}

// Needs list_ to be set, which the callers check. |position| counts from zero and the label from
// one: position 0 is shown as 第1排序.
DuiLib::CControlUI* ZxsbFilterFrame::MakeRow(const ZxsbSortRule& condition, int position) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* row = builder.Create(kRowLayout, nullptr, nullptr, &m_PaintManager, nullptr);
  if (!row) return nullptr;
  // In the list first: its children are found through the window then.
  list_->Add(row);
  wchar_t text[32];
  std::swprintf(text, 32, L"第%d排序", position + 1);
  if (DuiLib::CControlUI* index = Child(row, L"index")) index->SetText(text);
  // The combos' item indexes are the rule's column and kind values, here and in CollectConditions,
  // so the options in the layout must keep the order of ZxsbSortRule.
  if (auto* combo = ChildAs<DuiLib::CComboUI>(row, L"select_condition_combo")) combo->SelectItem(condition.column);
  if (auto* combo = ChildAs<DuiLib::CComboUI>(row, L"sort_combo")) combo->SelectItem(condition.kind);
  std::swprintf(text, 32, L"%d", condition.count);
  if (DuiLib::CControlUI* edit = Child(row, L"value_edit")) edit->SetText(text);
  if (DuiLib::CControlUI* del = Child(row, L"del_con_btn")) {
    // OnDelete reads the tag as the index of the condition to drop. The button stays hidden until
    // OnListNotify sees its row selected.
    del->SetTag(static_cast<UINT_PTR>(position));
    del->SetVisible(false);
  }
  return row;
}

void ZxsbFilterFrame::ShowConditions(const std::vector<ZxsbSortRule>& conditions) {
  if (!list_) return;
  list_->RemoveAll();
  for (size_t i = 0; i < conditions.size(); ++i) MakeRow(conditions[i], static_cast<int>(i));
}

// Does no range check: text that is no number comes out as 0, so OnOk runs CheckAll first. A row
// lacking one of the three controls is left out.
std::vector<ZxsbSortRule> ZxsbFilterFrame::CollectConditions() const {
  std::vector<ZxsbSortRule> out;
  if (!list_) return out;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    auto* what = ChildAs<DuiLib::CComboUI>(row, L"select_condition_combo");
    auto* kind = ChildAs<DuiLib::CComboUI>(row, L"sort_combo");
    DuiLib::CControlUI* edit = Child(row, L"value_edit");
    if (!what || !kind || !edit) continue;
    out.push_back({what->GetCurSel(), kind->GetCurSel(), NumberOf(edit->GetText().str())});
  }
  return out;
}

int ZxsbFilterFrame::CheckValue(int kind, const std::wstring& text) const {
  const int bound = BoundOf(kind);
  // The whole text must match, without sign, blank or leading zero. With kind 2, "99" gives 0 and
  // "100" gives 99; with kind 0, "050" gives 9999.
  return std::regex_match(text, bound == kWideBound ? wide_range_ : narrow_range_) ? 0 : bound;
}

void ZxsbFilterFrame::ShowRangeText(DuiLib::CControlUI* row, int bound) {
  DuiLib::CControlUI* index = Child(row, L"index");
  wchar_t text[96];
  std::swprintf(text, 96, L"*%ls中,N值请输入%d-%d的整数", index ? index->GetText().GetData() : L"", 1, bound);
  SetTip(text);
}

// Stops at the first bad row from the top, so the message names that one.
bool ZxsbFilterFrame::CheckAll() {
  if (!list_) return true;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    auto* kind = ChildAs<DuiLib::CComboUI>(row, L"sort_combo");
    DuiLib::CControlUI* edit = Child(row, L"value_edit");
    if (!Child(row, L"index") || !kind || !edit) continue;
    if (const int bound = CheckValue(kind->GetCurSel(), edit->GetText().str())) {
      ShowRangeText(row, bound);
      return false;
    }
    SetTip(L"");
  }
  return true;
}

void ZxsbFilterFrame::CheckRow(DuiLib::CControlUI* row) {
  auto* kind = ChildAs<DuiLib::CComboUI>(row, L"sort_combo");
  DuiLib::CControlUI* edit = Child(row, L"value_edit");
  DuiLib::CControlUI* down = Child(row, L"minus_val_btn");
  DuiLib::CControlUI* up = Child(row, L"add_val_btn");
  if (!Child(row, L"index") || !kind || !edit || !down || !up) return;
  const std::wstring text = edit->GetText().str();
  if (const int bound = CheckValue(kind->GetCurSel(), text)) {
    ShowRangeText(row, bound);
    // With both buttons off, Step cannot start from text that is out of range or no number.
    down->SetEnabled(false);
    up->SetEnabled(false);
    return;
  }
  SetTip(L"");
  const int n = NumberOf(text);
  const int bound = BoundOf(kind->GetCurSel());
  // At either end only the way back stays open: for a percentage, 99 leaves just the down button
  // and 1 just the up button.
  up->SetEnabled(n != bound);
  down->SetEnabled(n == bound || n != 1);
}

void ZxsbFilterFrame::OnCloseClick(DuiLib::TNotifyUI&) { Close(0); }

void ZxsbFilterFrame::OnDefault(DuiLib::TNotifyUI&) {
  SetTip(L"");
  ShowConditions(defaults_);
}

void ZxsbFilterFrame::OnOk(DuiLib::TNotifyUI&) {
  if (!tip_ || !CheckAll()) return;
  const std::vector<ZxsbSortRule> conditions = CollectConditions();
  std::set<int32_t> indicators;
  for (const ZxsbSortRule& c : conditions) {
    // Only the column is compared, so the largest 50 and the smallest 20 of one quantity still
    // count as duplicates.
    if (!indicators.insert(c.column).second) {
      SetTip(kDuplicateText);
      return;
    }
  }
  // The handler runs while the window is still open; the refusals above return before it and keep
  // the dialog up.
  if (handler_) handler_->OnFilterConditions(conditions);
  Close(0);
}

void ZxsbFilterFrame::OnAdd(DuiLib::TNotifyUI&) {
  SetTip(L"");
  if (!list_) return;
  if (list_->GetCount() >= kMostConditions) {
    SetTip(kTooManyText);
    return;
  }
  // The count before adding is the new row's zero-based position: with two rows present it gets
  // position 2 and the label 第3排序.
  MakeRow({0, 0, 50}, list_->GetCount());
}

void ZxsbFilterFrame::OnDelete(DuiLib::TNotifyUI& msg) {
  SetTip(L"");
  if (!list_) return;
  if (list_->GetCount() <= 1) {
    SetTip(kLastOneText);
    return;
  }
  // Reading the rows back keeps the user's edits, and rebuilding them all renumbers the labels and
  // tags, which would otherwise be stale below the removed row.
  std::vector<ZxsbSortRule> conditions = CollectConditions();
  // Without a sender the index equals the size, so nothing is erased.
  const size_t at = msg.pSender ? static_cast<size_t>(msg.pSender->GetTag()) : conditions.size();
  if (at < conditions.size()) conditions.erase(conditions.begin() + static_cast<std::ptrdiff_t>(at));
  ShowConditions(conditions);
}

void ZxsbFilterFrame::Step(DuiLib::TNotifyUI& msg, int by) {
  SetTip(L"");
  // The step buttons sit three levels below the row, the edit two (OnTextChanged) and the kind
  // combo one (OnSortKind); a change of nesting in the row layout must be followed in all three.
  DuiLib::CControlUI* row = Up(msg.pSender, 3);
  DuiLib::CControlUI* edit = Child(row, L"value_edit");
  auto* kind = ChildAs<DuiLib::CComboUI>(row, L"sort_combo");
  DuiLib::CControlUI* up = Child(row, L"add_val_btn");
  DuiLib::CControlUI* down = Child(row, L"minus_val_btn");
  if (!edit || !kind || !up || !down) return;
  const int n = NumberOf(edit->GetText().str()) + by;
  wchar_t text[32];
  std::swprintf(text, 32, L"%d", n);
  edit->SetText(text);
  // The buttons are set from the new number to stop the next step at the ends: 98 percent stepped
  // up gives 99 and switches the up button off.
  up->SetEnabled(n < BoundOf(kind->GetCurSel()));
  down->SetEnabled(n > 1);
}

void ZxsbFilterFrame::OnStepDown(DuiLib::TNotifyUI& msg) { Step(msg, -1); }
void ZxsbFilterFrame::OnStepUp(DuiLib::TNotifyUI& msg) { Step(msg, 1); }

// This is mapped for text changes of any control; where the climb does not end at a row, CheckRow
// misses its controls and returns.
void ZxsbFilterFrame::OnTextChanged(DuiLib::TNotifyUI& msg) { CheckRow(Up(msg.pSender, 2)); }

void ZxsbFilterFrame::OnSortKind(DuiLib::TNotifyUI& msg) {
  SetTip(L"");
  // A new kind can change the bound under an unchanged number: 500 fits kind 0 but is refused once
  // kind 2 is chosen.
  CheckRow(msg.pSender ? msg.pSender->GetParent() : nullptr);
}

bool ZxsbFilterFrame::OnListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  // Selections in the combos inside the rows raise the same message type, so the sender must be
  // the list itself.
  if (!msg || !list_ || msg->sType != DUI_MSGTYPE_ITEMSELECT || msg->pSender != list_) return true;
  const int selected = static_cast<int>(msg->wParam);
  for (int i = 0; i < list_->GetCount(); ++i)
    if (DuiLib::CControlUI* del = Child(list_->GetItemAt(i), L"del_con_btn")) del->SetVisible(i == selected);
  return true;
}

}  // namespace longhubang
