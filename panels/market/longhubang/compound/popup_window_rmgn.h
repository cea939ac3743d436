// PopupWindowRMGN: the hot-concept picker of the compound-filter page. One toggle button per
// concept, a select-all option and three ranking options, each of which picks the two leading
// concepts of its ranking. The picker filters nothing itself: it keeps its owner's anchor text
// (the chosen names joined by "/", or the placeholder) and its owner's list of chosen codes
// current; the owner filters when the picker closes. Losing the activation unchecks the anchor,
// whose owner then hides the picker.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"

namespace longhubang {

// One concept as the picker ranks it.
struct HotConceptRecord {
  std::wstring code;
  std::wstring name;
  int32_t hot = 0;    // ranked by "op_hot"
  int32_t limit = 0;  // ranked by "op_limit"
  int64_t main = 0;   // ranked by "op_main"
};

class PopupWindowRMGN : public DuiLib::WindowImplBase {
 public:
  static constexpr const wchar_t* kClassName = L"PopupWindowRMGN";
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/"
      L"market_hushen_longhubang_zxsb_rmgn_combo_filter.xml";
  static constexpr const wchar_t* kPlaceholder = L"请选择热门概念";
  static constexpr const wchar_t* kSelectAll = L"全选";
  static constexpr const wchar_t* kDeselectAll = L"取消全选";

  PopupWindowRMGN() = default;
  ~PopupWindowRMGN() override;

  // Takes |concepts| (in the owner's order), the owner's |anchor| and its list of chosen codes
  // (|chosen_codes|, narrow; not owned, may be null) and rebuilds the buttons; returns their
  // number. The choice on screen is lost; the codes and the anchor's text stay as they are.
  int Init(const std::vector<HotConceptRecord>& concepts, DuiLib::COptionUI* anchor,
           std::vector<std::string>* chosen_codes);
  // Clears the choice: every button and extra option off, the anchor back to the placeholder,
  // the chosen codes emptied.
  void Reset();

  // The concept buttons, in record order (for a look at what the user sees).
  std::vector<DuiLib::COptionUI*> ConceptButtons() const;
  DuiLib::CPaintManagerUI& paint_manager() { return m_PaintManager; }

 protected:
  const wchar_t* GetWindowClassName() const override { return kClassName; }
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  int BuildConceptButtons();
  bool OnConceptEvent(void* param);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnSelectAll(bool all);
  void OnRanking();
  // Every concept button to |selected|, without reports.
  void SetAllButtons(bool selected);
  // The selected buttons into the chosen codes and, joined by "/", onto the anchor.
  void TakeSelectedButtons();
  void SetAnchorText(const std::wstring& text);
  static bool IsOn(DuiLib::COptionUI* option) { return option && option->IsSelected(); }
  static void Uncheck(DuiLib::COptionUI* option);

  std::vector<HotConceptRecord> m_concepts;
  DuiLib::COptionUI* m_anchor = nullptr;
  std::vector<std::string>* m_chosenCodes = nullptr;
  DuiLib::COptionUI* select_all_ = nullptr;
  DuiLib::COptionUI* limit_ = nullptr;
  DuiLib::COptionUI* hot_ = nullptr;
  DuiLib::COptionUI* main_ = nullptr;
  DuiLib::CContainerUI* buttons_ = nullptr;
  // False while a selection change is handled: the handler's own changes report again.
  bool m_idle = true;
};

}  // namespace longhubang
