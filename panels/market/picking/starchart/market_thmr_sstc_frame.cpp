/*
 * Fills a popup window with a numbered list of topics, each row built from its own layout file,
 * and closes it from its button. Every fill replaces the previous rows, but only once the window's
 * layout holds the list.
 */
#include "panels/market/picking/starchart/market_thmr_sstc_frame.h"

#include <memory>

DuiLib::CDuiString MarketThmrSstcFrame::GetSkinFile() {
  return L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_thmr_sstc_frame.xml";
}

void MarketThmrSstcFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"thmr_sstc_close_btn") {
    Close(0);
    // The close click ends here; the base class gets every other notification.
    return;
  }
  FrameBase::Notify(msg);
}

DuiLib::CControlUI* MarketThmrSstcFrame::BuildItem() {
  DuiLib::CDialogBuilder builder;
  return builder.Create(kItemLayout, nullptr, nullptr, &m_PaintManager, nullptr);
}

void MarketThmrSstcFrame::SetTopicList(const std::vector<std::wstring>& topics) {
  auto* list = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(market_common::kThemesTopicList));
  // Called before the list control exists, the topics are dropped, not kept for later.
  if (!list) return;
  list->RemoveAll();
  int n = 1;
  for (const std::wstring& topic : topics) {
    DuiLib::CControlUI* item = BuildItem();
    // A failed row uses up no number: if the second of three fails, the third shows 2.
    if (!item) continue;
    // The row's labels are found by name once the row belongs to the window.
    list->Add(item);
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(item);
    if (DuiLib::CControlUI* num = container ? container->FindSubControl(L"num") : nullptr)
      num->SetText(std::to_wstring(n).c_str());
    if (DuiLib::CControlUI* name = container ? container->FindSubControl(L"name") : nullptr) name->SetText(topic.c_str());
    ++n;
  }
}

namespace picking_starchart {

std::unique_ptr<duilib_base::FrameBase> MakeThemesFrame() { return std::make_unique<MarketThmrSstcFrame>(); }

}  // namespace picking_starchart
