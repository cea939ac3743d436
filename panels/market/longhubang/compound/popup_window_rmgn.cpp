/*
 * Lets the user pick concepts from a grid of buttons and mirrors the choice in two places owned by
 * the caller: the anchor's text, with names joined by "/", and the vector of chosen codes. Init
 * must come first, since it finds the controls, takes the two pointers and builds the buttons.
 * From then on a press on a concept button edits text and codes by one entry, while select-all and
 * the three rankings set the buttons and collect everything anew. The m_idle flag keeps the
 * selection changes made by these handlers from starting them again.
 */
#include "panels/market/longhubang/compound/popup_window_rmgn.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>

#include "base/text/encoding.h"

namespace longhubang {
namespace {

constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 58;
constexpr int kButtonFont = 1600;
constexpr DWORD kButtonText = 0xFFE0E0E0;
constexpr DWORD kButtonBack = 0xFF363740;
constexpr DWORD kButtonBorder = 0xFF434448;
constexpr DWORD kButtonSelectedText = 0xFFF4F636;
constexpr DWORD kButtonSelectedBack = 0xFF35497C;
// Each ranking switched on contributes its top two, so all three together select six concepts at
// most.
constexpr size_t kPicksPerRanking = 2;

// The names of a "/"-joined anchor text.
std::vector<std::wstring> SplitNames(const std::wstring& text) {
  std::vector<std::wstring> names;
  for (size_t start = 0;;) {
    const size_t end = text.find(L'/', start);
    names.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return names;
    start = end + 1;
  }
}

// The reverse of SplitNames. An empty list gives an empty text, which callers replace with the
// placeholder.
std::wstring JoinNames(const std::vector<std::wstring>& names) {
  std::wstring text;
  for (size_t i = 0; i < names.size(); ++i) text += (i ? L"/" : L"") + names[i];
  return text;
}

// Restores the idle flag however the handler ends.
class BusyScope {
 public:
  explicit BusyScope(bool* idle) : idle_(idle) { *idle_ = false; }
  // Sets true instead of the earlier value, so scopes must not nest: the inner one would open the
  // guard too early.
  ~BusyScope() { *idle_ = true; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool* idle_;
};

}  // namespace

PopupWindowRMGN::~PopupWindowRMGN() {
  // The destroyed window loses the activation: its owner's controls hear nothing of it.
  m_anchor = nullptr;
  m_chosenCodes = nullptr;
  // DestroyWindow delivers its messages before it returns, so HandleCustomMessage can still run
  // here and must find m_anchor already null.
  if (GetHWND() && ::IsWindow(GetHWND())) ::DestroyWindow(GetHWND());
}

// The window must exist with its layout loaded, or the controls are not found. The concepts are
// copied, but |anchor| and |chosen_codes| are only borrowed: both must outlive their use here, and
// either may be null. Returns the number of buttons, or 0 without the button container.
int PopupWindowRMGN::Init(const std::vector<HotConceptRecord>& concepts, DuiLib::COptionUI* anchor,
                          std::vector<std::string>* chosen_codes) {
  select_all_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"op_select_all"));
  limit_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"op_limit"));
  hot_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"op_hot"));
  main_ = dynamic_cast<DuiLib::COptionUI*>(m_PaintManager.FindControl(L"op_main"));
  buttons_ = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(L"cmbo_zxsb_rmgn"));
  m_concepts = concepts;
  m_anchor = anchor;
  m_chosenCodes = chosen_codes;
  return BuildConceptButtons();
}

int PopupWindowRMGN::BuildConceptButtons() {
  if (!buttons_) return 0;
  // Lets Init be called again with other concepts without piling up buttons.
  buttons_->RemoveAll();
  for (size_t i = 0; i < m_concepts.size(); ++i) {
    auto* button = new DuiLib::COptionUI;
    button->SetName(std::to_wstring(i).c_str());
    button->SetFixedWidth(kButtonWidth);
    button->SetFixedHeight(kButtonHeight);
    button->SetText(m_concepts[i].name.c_str());
    button->SetToolTip(m_concepts[i].name.c_str());
    // The code travels with the button; the press handler, the rankings and TakeSelectedButtons
    // read it back from here.
    button->SetUserData(m_concepts[i].code.c_str());
    button->SetTextColor(kButtonText);
    button->SetBkColor(kButtonBack);
    button->SetBorderSize(1);
    button->SetBorderColor(kButtonBorder);
    button->SetSelectedTextColor(kButtonSelectedText);
    button->SetSelectedBkColor(kButtonSelectedBack);
    button->SetFont(kButtonFont);
    button->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    button->OnEvent.Add(this, [this](void* param) { return OnConceptEvent(param); });
    // The container takes over the button and frees it, as DuiLib containers do by default.
    buttons_->Add(button);
    button->Selected(false, false);
  }
  return static_cast<int>(m_concepts.size());
}

std::vector<DuiLib::COptionUI*> PopupWindowRMGN::ConceptButtons() const {
  std::vector<DuiLib::COptionUI*> out;
  if (!buttons_) return out;
  for (int i = 0; i < buttons_->GetCount(); ++i)
    if (auto* option = dynamic_cast<DuiLib::COptionUI*>(buttons_->GetItemAt(i))) out.push_back(option);
  return out;
}

// Toggles one concept and carries the change to the anchor's text and the codes. Without an anchor
// only the button changes.
bool PopupWindowRMGN::OnConceptEvent(void* param) {
  auto* event = static_cast<DuiLib::TEventUI*>(param);
  // Only the press toggles: the button's own click would toggle it a second time.
  if (!event || event->Type != DuiLib::UIEVENT_BUTTONDOWN) return false;
  auto* button = dynamic_cast<DuiLib::COptionUI*>(event->pSender);
  if (!button) return false;
  const bool was = button->IsSelected();
  button->Selected(!was);
  if (!m_anchor) return true;
  const std::wstring name = button->GetText().GetData();
  const std::string code = WideToAnsi(button->GetUserData().GetData());
  std::wstring text = m_anchor->GetText().GetData();
  if (was) {
    // Only the item equal to the name goes, so a name that begins or ends another stays whole.
    std::vector<std::wstring> names = SplitNames(text);
    auto found = std::find(names.begin(), names.end(), name);
    // Taking A out of "A/AB/B" leaves "AB/B". When the last name goes, the placeholder returns.
    if (found != names.end()) names.erase(found);
    text = JoinNames(names);
    SetAnchorText(text.empty() ? kPlaceholder : text);
    if (m_chosenCodes) m_chosenCodes->erase(std::remove(m_chosenCodes->begin(), m_chosenCodes->end(), code), m_chosenCodes->end());
    return true;
  }
  // The placeholder is replaced and not extended: the first pick gives "A", the second "A/B".
  if (text == kPlaceholder) text.clear();
  else text += L"/";
  text += name;
  SetAnchorText(text);
  // Unlike TakeSelectedButtons, this adds to codes that may already be there, hence the check for
  // a duplicate.
  if (m_chosenCodes && std::find(m_chosenCodes->begin(), m_chosenCodes->end(), code) == m_chosenCodes->end())
    m_chosenCodes->push_back(code);
  return true;
}

void PopupWindowRMGN::Notify(DuiLib::TNotifyUI& msg) {
  WindowImplBase::Notify(msg);
  if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && msg.pSender &&
      std::wcscmp(msg.pSender->GetClass(), L"OptionUI") == 0)
    OnSelectChanged(msg);
}

void PopupWindowRMGN::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  // Unchecking an option inside a handler raises this notification again. Without the test,
  // select-all and the rankings would undo each other's work.
  if (!m_idle) return;
  BusyScope busy(&m_idle);
  // Notify has ruled out a null sender, so a match also proves that select_all_ was found.
  if (msg.pSender == select_all_) return OnSelectAll(select_all_->IsSelected());
  if (msg.pSender == limit_ || msg.pSender == hot_ || msg.pSender == main_) return OnRanking();
}

void PopupWindowRMGN::OnSelectAll(bool all) {
  if (!buttons_) return;
  // Must precede TakeSelectedButtons, which appends without looking for duplicates.
  if (m_chosenCodes) m_chosenCodes->clear();
  if (all) {
    select_all_->SetText(kDeselectAll);
    for (DuiLib::COptionUI* ranking : {limit_, hot_, main_}) Uncheck(ranking);
  } else {
    select_all_->SetText(kSelectAll);
  }
  SetAllButtons(all);
  if (all) TakeSelectedButtons();
  else SetAnchorText(kPlaceholder);
}

// Starts from nothing selected and works out the union of all rankings that are on, so switching
// one off drops only the concepts no other ranking picks. Concepts chosen by hand are lost.
void PopupWindowRMGN::OnRanking() {
  SetAllButtons(false);
  Uncheck(select_all_);
  if (select_all_) select_all_->SetText(kSelectAll);
  SetAnchorText(kPlaceholder);
  const bool any = IsOn(limit_) || IsOn(hot_) || IsOn(main_);
  // With every ranking off the codes stay: the owner empties them when it finds the placeholder.
  if (any && m_chosenCodes) m_chosenCodes->clear();

  std::vector<std::wstring> picks;
  using Value = std::function<int64_t(const HotConceptRecord&)>;
  const std::pair<DuiLib::COptionUI*, Value> rankings[] = {
      {limit_, [](const HotConceptRecord& r) { return static_cast<int64_t>(r.limit); }},
      {hot_, [](const HotConceptRecord& r) { return static_cast<int64_t>(r.hot); }},
      {main_, [](const HotConceptRecord& r) { return r.main; }},
  };
  for (const auto& ranking : rankings) {
    if (!IsOn(ranking.first)) continue;
    // Sorts a copy, because m_concepts must keep the order of the buttons.
    std::vector<HotConceptRecord> ranked = m_concepts;
    const Value& value = ranking.second;
    // Ties keep the list's order: values 3, 5, 5, 1 pick the second and third concepts.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [&value](const HotConceptRecord& a, const HotConceptRecord& b) { return value(a) > value(b); });
    for (size_t i = 0; i < ranked.size() && i < kPicksPerRanking; ++i) picks.push_back(ranked[i].code);
  }
  if (!buttons_) return;
  for (DuiLib::COptionUI* button : ConceptButtons()) {
    // A concept picked by two rankings is still one button, so its name and code are taken once.
    const bool picked = std::find(picks.begin(), picks.end(), button->GetUserData().GetData()) != picks.end();
    button->Selected(picked, false);
  }
  TakeSelectedButtons();
}

void PopupWindowRMGN::SetAllButtons(bool selected) {
  for (DuiLib::COptionUI* button : ConceptButtons()) button->Selected(selected, false);
}

// Collects in button order, whatever the ranking order was. Callers clear the codes first;
// OnRanking skips that with every ranking off, when no button is selected and nothing is added.
void PopupWindowRMGN::TakeSelectedButtons() {
  if (!m_anchor) return;
  std::vector<std::wstring> names;
  for (DuiLib::COptionUI* button : ConceptButtons()) {
    if (!button->IsSelected()) continue;
    if (m_chosenCodes) m_chosenCodes->push_back(WideToAnsi(button->GetUserData().GetData()));
    names.push_back(button->GetText().GetData());
  }
  SetAnchorText(names.empty() ? kPlaceholder : JoinNames(names));
}

void PopupWindowRMGN::SetAnchorText(const std::wstring& text) {
  if (!m_anchor) return;
  m_anchor->SetText(text.c_str());
  m_anchor->Invalidate();
}

// Callers hold a BusyScope, so the notification this raises is ignored.
void PopupWindowRMGN::Uncheck(DuiLib::COptionUI* option) {
  if (option && option->IsSelected()) option->Selected(false);
}

void PopupWindowRMGN::Reset() {
  // Without the guard, unchecking select-all or a ranking would run its handler in the middle of
  // the reset.
  BusyScope busy(&m_idle);
  SetAllButtons(false);
  for (DuiLib::COptionUI* option : {select_all_, limit_, hot_, main_}) Uncheck(option);
  if (select_all_) select_all_->SetText(kSelectAll);
  if (m_chosenCodes) m_chosenCodes->clear();
  SetAnchorText(kPlaceholder);
}

LRESULT PopupWindowRMGN::HandleCustomMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (message != WM_ACTIVATE) return WindowImplBase::HandleCustomMessage(message, wparam, lparam, handled);
  // Covers activation as well as deactivation, so the base class sees neither.
  handled = true;
  // The low word holds the activation state; the high word tells whether the window is minimised
  // and must be masked off.
  if (LOWORD(wparam) == WA_INACTIVE && m_anchor) {
    // The anchor's owner hides the picker on this too; hiding here covers an owner that does not.
    m_anchor->Selected(false);
    ::ShowWindow(GetHWND(), SW_HIDE);
  }
  return 0;
}

}  // namespace longhubang
