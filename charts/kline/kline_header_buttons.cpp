// CKLineChartPanelUI: the small owner-drawn buttons in the header strips of the regions. The
// main region carries the bar-count controls, the tools menu, the event-mark switches, the
// feature and settings buttons and the three options of the branded Trevanor indicator; each
// sub-region its close and explanation buttons and, for the money-flow sub-charts, their day and
// graph choices. Every button reports its click to OnHeaderButton with kind << 16 | region.
#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/common/kline_zbset.h"
#include "charts/indicators/zb_explain_mgr.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "win32/shell.h"

namespace {

// A header button's click reaches the chart with the button's id.
class KhbHeaderClick : public IHandler {
 public:
  explicit KhbHeaderClick(CKLineChartPanelUI* chart) : chart_(chart) {}
  void Invoke(INT_PTR id, INT_PTR) override { chart_->OnHeaderButton(static_cast<int>(id)); }
  void* BoundObject() const override { return chart_; }
  bool HasFunction() const override { return true; }

 private:
  // Not owned. The chart holds the buttons in its own vectors, so the handler relies on it staying
  // alive as long as they do.
  CKLineChartPanelUI* chart_;
};

// Images are in the order normal, hover, selected. `tip` is a string-bundle key, not the text
// itself; null leaves the button without a tip.
struct KhbButtonDef {
  int kind;
  const wchar_t* images[3];
  const wchar_t* tip;
};

// The main region's buttons in build order.
const KhbButtonDef kKhbMainButtons[] = {
    {CKLineChartPanelUI::kHdrExplain, {L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png"}, L"IDR_TEXT_KLINE_ZBSET_COMM"},
    {CKLineChartPanelUI::kHdrDefaultNum,
     {L"recover_normal.png", L"recover_hover.png", L"recover_hover.png"},
     L"IDR_TEXT_KLINE_DEFAULTNUM"},
    {CKLineChartPanelUI::kHdrAddNum, {L"add_normal.png", L"add_hover.png", L"add_hover.png"}, L"IDR_TEXT_KLINE_ADDNUM"},
    {CKLineChartPanelUI::kHdrDecNum, {L"dec_normal.png", L"dec_hover.png", L"dec_hover.png"}, L"IDR_TEXT_KLINE_DECNUM"},
    {CKLineChartPanelUI::kHdrTrevanor1, {L"sclx_normal.png", L"sclx_normal.png", L"sclx_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrTrevanor2, {L"trend_normal.png", L"trend_normal.png", L"trend_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrTrevanor3, {L"dk_normal.png", L"dk_normal.png", L"dk_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrTools, {L"gj_nor.png", L"gj_hover.png", L"gj_sel.png"}, nullptr},
    {CKLineChartPanelUI::kHdrLhxw, {L"lhxw_normal.png", L"lhxw_hover.png", L"lhxw_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrManager, {L"manager_normal.png", L"manager_hover.png", L"manager_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrSmbd, {L"smbd_normal.png", L"smbd_hover.png", L"smbd_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrMarkSelect, {L"kmark_normal.png", L"kmark_hover.png", L"kmark_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrFunction, {L"gnjx_normal.png", L"gnjx_hover.png", L"gnjx_selected.png"}, nullptr},
    {CKLineChartPanelUI::kHdrSetting, {L"sz.png", L"sz_hover.png", L"sz_hover.png"}, nullptr},
};

// Shared by the three drop-down buttons of a sub-region; the hover picture also serves as the
// selected one.
const wchar_t* const kKhbDropImages[3] = {L"xiala_nor.png", L"xiala_hover_sel.png", L"xiala_hover_sel.png"};

// The sub-region buttons in build order.
const KhbButtonDef kKhbSubButtons[] = {
    {CKLineChartPanelUI::kHdrExplain, {L"zbjs_nor.png", L"zbjs_hover.png", L"zbjs_sel.png"}, nullptr},
    {CKLineChartPanelUI::kHdrClose,
     {L"close_normal.png", L"close_hover.png", L"close_hover.png"},
     L"IDR_TEXT_KLINE_SUBREGION_CLOSE"},
    {CKLineChartPanelUI::kHdrDays, {kKhbDropImages[0], kKhbDropImages[1], kKhbDropImages[2]}, nullptr},
    {CKLineChartPanelUI::kHdrGraph, {kKhbDropImages[0], kKhbDropImages[1], kKhbDropImages[2]}, nullptr},
    {CKLineChartPanelUI::kHdrHsgtGraph, {kKhbDropImages[0], kKhbDropImages[1], kKhbDropImages[2]}, nullptr},
    {CKLineChartPanelUI::kHdrFunction, {L"gnjx_normal.png", L"gnjx_hover.png", L"gnjx_selected.png"}, nullptr},
};

std::wstring KhbImage(const wchar_t* name) {
  return DuiLib::CPaintManagerUI::GetResourcePath().str() + L"kline/images/" + name;
}

std::unique_ptr<EvntButton> KhbMakeButton(CKLineChartPanelUI* chart, HWND host, const KhbButtonDef& def, int region) {
  auto button = std::make_unique<EvntButton>();
  button->Create(host, 0, 0, 0, 0, "");
  button->SetText(L"");
  button->SetChecked(false);
  // Kind in the high half, region in the low 16 bits: kind 5 in region 2 is 327682, and `>> 16`
  // and `& 0xFFFF` give 5 and 2 back. The lookups, the click and the message forwarding depend on
  // this packing.
  button->SetId(def.kind << 16 | region);
  button->AddClickHandler(new KhbHeaderClick(chart));
  button->SetImage(KhbImage(def.images[0]).c_str(), KhbImage(def.images[1]).c_str(), KhbImage(def.images[2]).c_str());
  if (def.tip) button->SetTipText(StringBundle::GetText(def.tip));
  // An empty rectangle means hidden: such a button is neither painted nor sent messages until a
  // layout pass places it.
  button->SetRect(RECT{});
  return button;
}

bool KhbIsMoneyFlow(const std::wstring& name) {
  return name == L"主力资金" || name == L"龙虎资金" || name == L"散户资金" || name == L"净资金流";
}
bool KhbIsHsgtInflow(const std::wstring& name) { return name == L"沪股通资金流入" || name == L"深股通资金流入"; }

// The graph styles by number, and the style each money-flow indicator starts with.
const wchar_t* KhbGraphName(int style) {
  switch (style) {
    case 1: return L"面积图";
    case 2: return L"同向柱";
    case 3: return L"异向柱";
    default: return L"";
  }
}
int KhbDefaultGraph(const std::wstring& name) {
  // Must come before the money-flow test, which also matches this name and would give 3.
  if (name == L"净资金流") return 1;
  if (KhbIsMoneyFlow(name) || KhbIsHsgtInflow(name)) return 3;
  return 0;
}

bool KhbEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// The first indicator stands for the whole region. An empty string comes back when the list, the
// region or its first object is missing, so callers comparing names simply find no match.
std::wstring CKLineChartPanelUI::RegionFirstZB(int region) const {
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  if (!r || r->objects.empty() || !r->objects[0]) return L"";
  return AnsiToWide(r->objects[0]->name);
}

// The header layout only asks whether this is empty, to decide if the region gets its explanation
// button.
std::wstring CKLineChartPanelUI::RegionZBExplanation(int region) const {
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  if (!r || r->objects.empty() || !r->objects[0]) return L"";
  const fc::FormulaRecord* record = ZBMgr::GetInstance().GetZB(r->objects[0]->group, r->objects[0]->name.c_str());
  return record && record->explanation ? AnsiToWide(record->explanation) : L"";
}

EvntButton* CKLineChartPanelUI::MainHeaderButton(int kind) const {
  for (const auto& b : m_vecMainButtons) {
    if (b && (b->GetId() >> 16) == kind) return b.get();
  }
  return nullptr;
}

EvntButton* CKLineChartPanelUI::SubRegionButton(int region, int kind) const {
  // Sub-regions count from 1 and the lists from 0, so region 3 is found at index 2. Region 0 is
  // the main region and has no list here.
  if (region < 1 || region > static_cast<int>(m_vecSubButtons.size())) return nullptr;
  for (const auto& b : m_vecSubButtons[static_cast<size_t>(region - 1)]) {
    if (b && (b->GetId() >> 16) == kind) return b.get();
  }
  return nullptr;
}

void CKLineChartPanelUI::BuildMainHeaderButtons() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_hWnd) return;
  // Each build makes the buttons anew on the current host, so no button carries an old binding.
  m_vecMainButtons.clear();
  for (const auto& def : kKhbMainButtons) m_vecMainButtons.push_back(KhbMakeButton(this, m_hWnd, def, 0));
  const ZBExplainMgr& explain = ZBExplainMgr::GetInstance();
  // The switches are numbered from 1, the options from 0.
  for (int i = 0; i < 3; ++i) m_bShowOption[i] = explain.GetTrevanorSwitch(i + 1);
  // A build resets these flags, so whatever turns an optional button on has to do so after the
  // build and before the layout.
  m_bShowLhxw = m_bShowManager = m_bShowSmbd = m_bShowMarkSelect = false;
  m_bShowFunction = true;
  m_bShowSetting = false;
}

// Lays out the main header and then the sub-regions. It only positions buttons that a build has
// already made, and has to run again when a flag, a header rectangle or a region's first indicator
// changes.
void CKLineChartPanelUI::AdjustMFButtons() {
  fw::log::LogDebug("CKLineChartPanelUI::AdjustMFButtons");
  const tagTREGION* main = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (!main) return;
  const RECT h = main->GetHeaderRect();
  const int ox = left, oy = top;
  // Hide everything first, so a button whose condition no longer holds disappears instead of
  // keeping its old place.
  for (auto& b : m_vecMainButtons) b->SetRect(RECT{});
  if (m_nShowMode == 1) return;
  auto place = [this](int kind, int x, int y, int w, int hgt) {
    if (EvntButton* b = MainHeaderButton(kind)) b->SetRect(RECT{x, y, x + w, y + hgt});
  };
  // Centres a 12 pixel button in the strip: a header from 0 to 20 in a panel whose top is 100
  // gives y 104.
  const int y = (h.bottom - h.top - 12) / 2 + oy + h.top;
  const int x = ox + h.right - 20;
  place(kHdrDecNum, x, y, 12, 12);
  place(kHdrAddNum, x - 20, y, 12, 12);
  place(kHdrDefaultNum, x - 40, y, 12, 12);
  place(kHdrTools, x - 88, y, 40, 12);
  // `c` is the left edge of the last button placed, and each shown button moves it further left,
  // so hidden ones leave no gap. With x at 500 it starts at 412; the function button goes to 342
  // and the explanation button to 260, or to 330 if the function button is off.
  int c = x - 88;
  if (m_bShowMarkSelect) place(kHdrMarkSelect, c -= 80, y, 65, 12);
  if (m_bShowFunction) place(kHdrFunction, c -= 70, y - 3, 61, 12);
  if (!RegionZBExplanation(0).empty()) place(kHdrExplain, c -= 82, y, 74, 12);
  if (m_bShowSetting) place(kHdrSetting, c -= 34, y, 26, 12);
  if (m_bShowLhxw) place(kHdrLhxw, c -= 80, y, 72, 12);
  if (m_bShowManager) place(kHdrManager, c -= 80, y, 72, 12);
  if (m_bShowSmbd) place(kHdrSmbd, c - 80, y, 72, 12);

  const std::wstring first = RegionFirstZB(0);
  if (first.find(L"Trevanor") != std::wstring::npos) {
    // `e` runs the other way, from the left edge, in the order 2, 1, 3. The comma keeps the
    // advance under the same `if` as the placing, so a switched-off option takes no room.
    int e = h.left + ox + 8;
    if (m_bShowOption[1]) place(kHdrTrevanor2, e + 8, y, 59, 18), e += 67;
    if (m_bShowOption[0]) place(kHdrTrevanor1, e + 8, y, 72, 18), e += 80;
    if (m_bShowOption[2]) place(kHdrTrevanor3, e + 8, y, 50, 18);
    // Only the bare name resets the checks to the second option. A name with digits comes from a
    // click in OnHeaderButton, where the buttons already show the choice.
    if (first == L"Trevanor") {
      const bool states[3] = {false, true, false};
      for (int i = 0; i < 3; ++i) {
        // Relies on the three kinds having consecutive values, as does the loop in OnHeaderButton.
        EvntButton* b = MainHeaderButton(kHdrTrevanor1 + i);
        if (b && b->IsChecked() != states[i]) {
          b->SetChecked(states[i]);
          b->Invalidate();
        }
      }
    }
  }
  AdjustSubRegionButtons();
}

void CKLineChartPanelUI::OnHeaderButton(int id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  const int kind = id >> 16;
  const int r = id & 0xFFFF;
  // Recorded before the checks below, so it changes even when the click is then ignored.
  m_nClickedRegion = r;
  if (kind >= 24 || kind < 0) return;
  // A button of a region that went in the meantime does nothing.
  if (!m_pZBRegionList || r >= m_pZBRegionList->GetRegionCount()) return;
  switch (kind) {
    case kHdrDefaultNum: ShowLastBars(true); break;
    // More bars in the same width means zooming out; fewer means zooming in.
    case kHdrAddNum: ZoomOut(); break;
    case kHdrDecNum: ZoomIn(); break;
    case kHdrTrevanor1:
    case kHdrTrevanor2:
    case kHdrTrevanor3: {
      if (EvntButton* b = MainHeaderButton(kind)) {
        // Toggled before the name is put together, because the name is read from the checked
        // states.
        b->SetChecked(!b->IsChecked());
        b->Invalidate();
      }
      std::wstring name = L"Trevanor";
      for (int i = 0; i < 3; ++i) {
        const EvntButton* b = MainHeaderButton(kHdrTrevanor1 + i);
        // Checked options add their digit in ascending order: 1 and 3 give "Trevanor13".
        if (b && b->IsChecked()) name += static_cast<wchar_t>(L'1' + i);
      }
      // The bare name has 8 letters, so this length means no option is checked. The "0" keeps that
      // state distinct from the bare name, for which AdjustMFButtons would check the second option
      // again.
      if (name.size() == 8) name += L'0';
      ChangeRegionZB(r, name);
      break;
    }
    case kHdrClose: {
      DuiLib::CPaintManagerUI* pm = GetManager();
      if (pm) {
        // The last argument asks for asynchronous delivery, so the region still exists when this
        // returns, and closing it is left to whoever handles "zbclose". Without a manager the
        // region is deleted directly.
        pm->SendNotify(this, L"zbclose", static_cast<WPARAM>(r), 0, true);
      } else {
        DelZBRegion(r);
      }
      break;
    }
    // Has its own case so that it does not reach the default, which would open the parameter
    // dialog.
    case 11: break;
    case kHdrLhxw:
    case kHdrManager:
    case kHdrSmbd:
      // These are plain toggles: the checked state is the only thing changed, and the dirty layer
      // makes the chart redraw with it.
      if (EvntButton* b = MainHeaderButton(kind)) {
        b->SetChecked(!b->IsChecked());
        b->Invalidate();
        m_bLayerDirty = true;
        Invalidate();
      }
      break;
    case kHdrFundTrack:
      if (global::IPageTagHandler* handler = GetDefaultPageTagHandler()) handler->ShowFundTrackPanel();
      break;
    case kHdrExplain: ShowZBExplain(r); break;
    case kHdrFunction: OpenFunctionTechPage(r); break;
    case kHdrHsgtGraph: ShowZBGraphMenu(r); break;
    case kHdrTools: ShowToolsMenu(r); break;
    case kHdrMarkSelect: ShowMarkLabelSelector(); break;
    case kHdrSetting: ShowKLineSetting(); break;
    // A kind without a case of its own opens the parameter dialog of the region.
    default: ShowZBParamDialog(r); break;
  }
}

void CKLineChartPanelUI::BuildSubRegionButtons() {
  // Freed before the early return, so a chart in show mode 1, or one without regions or a window,
  // ends up with no sub-region buttons rather than old ones.
  FreeSubRegionButtons();
  if (m_nShowMode == 1 || !m_pZBRegionList || !m_hWnd) return;
  // One list is added per sub-region in region order, which is what lets SubRegionButton index by
  // region - 1. The buttons are still hidden afterwards; AdjustSubRegionButtons has to follow.
  for (int r = 1; r < m_pZBRegionList->GetRegionCount(); ++r) {
    std::vector<std::unique_ptr<EvntButton>> list;
    for (const auto& def : kKhbSubButtons) {
      auto button = KhbMakeButton(this, m_hWnd, def, r);
      if (def.kind == kHdrDays || def.kind == kHdrGraph || def.kind == kHdrHsgtGraph) {
        button->SetTextColors(0xC4BFBC, 0xFF7F2C, 0xFF7F2C);
      }
      list.push_back(std::move(button));
    }
    m_vecSubButtons.push_back(std::move(list));
  }
}

void CKLineChartPanelUI::FreeSubRegionButtons() { m_vecSubButtons.clear(); }

void CKLineChartPanelUI::AdjustSubRegionButtons() {
  if (m_nShowMode == 1 || !m_pZBRegionList || m_pZBRegionList->GetRegionCount() < 2) return;
  const int ox = left, oy = top;
  // Bounded by both counts, because the lists keep their old number until the next build even if
  // regions were added or removed.
  for (int r = 1; r <= static_cast<int>(m_vecSubButtons.size()) && r < m_pZBRegionList->GetRegionCount(); ++r) {
    const RECT h = m_pZBRegionList->GetRegion(r)->GetHeaderRect();
    const int yc = (h.bottom - h.top - 12) / 2 + oy + h.top;
    for (auto& b : m_vecSubButtons[static_cast<size_t>(r - 1)]) b->SetRect(RECT{});
    auto place = [&](int kind, int x, int y, int w, int hgt) {
      if (EvntButton* b = SubRegionButton(r, kind)) b->SetRect(RECT{x, y, x + w, y + hgt});
    };
    int x = ox + h.right - 20;
    place(kHdrClose, x, yc, 12, 12);
    // Moves `x` left only when the button is shown, so the function button placed at the end
    // closes up: from x 500 it lands at 348 with an explanation and at 430 without.
    if (!RegionZBExplanation(r).empty()) place(kHdrExplain, x -= 82, yc, 74, 12);
    const std::wstring first = RegionFirstZB(r);
    // What the parameters mean depends on the indicator: for money flow the first is the number of
    // days and the second the graph style, while for the two inflow indicators the first is the
    // style. Zero counts as not set and takes the default.
    const ZBParam param = ZBMgr::GetInstance().GetZBParam(WideToAnsi(first));
    if (KhbIsMoneyFlow(first) && !KhbEmpty(h)) {
      wchar_t days[32];
      // A first parameter of 5 reads "5日累计"; an unset one is shown as 1 day.
      std::swprintf(days, 32, L"%d日累计", param.first != 0 ? param.first : 1);
      place(kHdrDays, 320, yc - 4, 96, 21);
      if (EvntButton* b = SubRegionButton(r, kHdrDays)) b->SetText(days);
      place(kHdrGraph, 416, yc - 4, 96, 21);
      if (EvntButton* b = SubRegionButton(r, kHdrGraph)) {
        // With no style set, "净资金流" shows "面积图" and the other three money-flow indicators "异向柱".
        b->SetText(KhbGraphName(param.second != 0 ? param.second : KhbDefaultGraph(first)));
      }
    }
    if (KhbIsHsgtInflow(first) && !KhbEmpty(h)) {
      place(kHdrHsgtGraph, 416, yc - 4, 96, 21);
      if (EvntButton* b = SubRegionButton(r, kHdrHsgtGraph)) {
        b->SetText(KhbGraphName(param.first != 0 ? param.first : KhbDefaultGraph(first)));
      }
    }
    if (first == L"Trivanta" || first == L"redo") place(kHdrFunction, x - 70, yc - 3, 61, 12);
  }
}

void CKLineChartPanelUI::PaintHeaderButtons(HDC hdc) {
  auto paint = [hdc](const std::unique_ptr<EvntButton>& b) {
    // Buttons the layout left without a rectangle are skipped, as in ForwardMsgToButtons.
    if (b && !KhbEmpty(b->GetRect())) b->Paint(hdc, 0, 0);
  };
  for (const auto& b : m_vecMainButtons) paint(b);
  for (const auto& list : m_vecSubButtons) {
    for (const auto& b : list) paint(b);
  }
}

void CKLineChartPanelUI::ForwardMsgToButtons(UINT message, WPARAM wParam, LPARAM lParam) {
  // A click may rebuild the buttons (a region closes), so walk over ids, not pointers.
  std::vector<int> ids;
  for (const auto& b : m_vecMainButtons) ids.push_back(b->GetId());
  for (const auto& list : m_vecSubButtons) {
    for (const auto& b : list) ids.push_back(b->GetId());
  }
  for (int id : ids) {
    const int kind = id >> 16, region = id & 0xFFFF;
    // Looked up anew for each id: if an earlier button's click rebuilt the lists, the old pointers
    // are gone, and an id whose region no longer exists gives null. A freshly rebuilt button that
    // has not been laid out is skipped through its empty rectangle.
    EvntButton* b = region == 0 ? MainHeaderButton(kind) : SubRegionButton(region, kind);
    if (b && b->GetId() == id && !KhbEmpty(b->GetRect())) b->ProcessMsg(message, wParam, lParam);
  }
}

// The main region has a fixed page, while a sub-region has one only for the two indicators that
// get the function button in AdjustSubRegionButtons. A new indicator needs an entry in both
// places.
void CKLineChartPanelUI::OpenFunctionTechPage(int region) {
  int page = 0;
  if (region == 0) {
    page = 8023;
  } else {
    const std::wstring first = RegionFirstZB(region);
    if (first == L"Trivanta") page = 8025;
    if (first == L"redo") page = 8024;
  }
  // Zero means there is no page for this indicator, and nothing opens.
  if (page == 0) return;
  CParamTemplate templ;
  templ.SetParamInt(L"TYPEID", page);
  const std::wstring pattern = StringBundle::GetText(L"IDR_URL_FUNCTION_TECH");
  const std::wstring url = templ.ExpandToStr(pattern.c_str());
  // A link callback, if set, takes precedence; otherwise the shell opens the address with the
  // user's default program.
  if (m_fnOpenLink) {
    m_fnOpenLink(url);
  } else {
    ::ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
  }
}

void CKLineChartPanelUI::ShowZBExplain(int region) {
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(region) : nullptr;
  if (!r || r->objects.empty() || !r->objects[0] || !m_pManager) return;
  // Looked up by group and name together, as in RegionZBExplanation. A formula without an
  // explanation still opens the window, with an empty text, whereas an unknown one opens nothing.
  const fc::FormulaRecord* record = ZBMgr::GetInstance().GetZB(r->objects[0]->group, r->objects[0]->name.c_str());
  if (!record) return;
  if (KLine_ZBSet* window = KLine_ZBSet::ShowWindowFor(m_pManager->GetPaintWindow()))
    window->ShowIntro(AnsiToWide(record->name), record->explanation ? AnsiToWide(record->explanation) : L"");
}
