/*
 * Collects the names of the concept blocks that hold a stock and shows them in a modal window. The
 * window comes from an installed creator, or from a built-in frame when there is none or it
 * returns null. It is created first, then filled, then run, either by its own modal loop or by a
 * replacement. The creator and the replacement are process-wide state.
 */
#include "panels/market/common/stock_themes.h"

#include <utility>

#include "base/text/encoding.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"

namespace market_common {
namespace {

constexpr DWORD kThemesStyle = 0x96C80000;  // popup, visible, clipping, caption, system menu
constexpr int kThemesWidth = 416;
constexpr int kThemesHeight = 482;
constexpr int32_t kConceptKind = 3;

// Our own themes window: the stock's name over its numbered themes.
class ThemesPlaceholderFrame : public duilib_base::FrameBase, public ThemesTopicList {
 public:
  void SetTopicList(const std::vector<std::wstring>& topics) override {
    auto* list = static_cast<DuiLib::CContainerUI*>(m_PaintManager.FindControl(kThemesTopicList));
    if (!list) return;
    list->RemoveAll();
    for (size_t i = 0; i < topics.size(); ++i) {
      // The list owns the row once it is added, and RemoveAll frees the rows of an earlier call.
      auto* row = new DuiLib::CLabelUI;
      row->SetFixedHeight(26);
      row->SetTextColor(0xFFE6E6E6);
      row->SetText((std::to_wstring(i + 1) + L"  " + topics[i]).c_str());
      list->Add(row);
    }
  }

 protected:
  // The control names must equal kThemesNameLabel and kThemesTopicList, or the lookups find
  // nothing; the size repeats kThemesWidth and kThemesHeight.
  DuiLib::CDuiString GetSkinFile() override {
    return DuiLib::CDuiString(
        L"<Window size=\"416,482\" caption=\"0,0,0,32\"><VerticalLayout bkcolor=\"#FF1C1D21\" inset=\"12,8,12,8\">"
        L"<Label name=\"stock_name_label\" height=\"32\" textcolor=\"#FFF4F636\"/>"
        L"<VerticalLayout name=\"stock_tc_list\" vscrollbar=\"true\"/></VerticalLayout></Window>");
  }
};

// A function-local static is built on first use, so a creator can be installed even during static
// initialisation.
ThemesFrameCreator& Creator() {
  static ThemesFrameCreator creator;
  return creator;
}

ThemesModalRun& ModalRun() {
  static ThemesModalRun run;
  return run;
}

}  // namespace

void SetThemesFrameCreator(ThemesFrameCreator creator) { Creator() = std::move(creator); }

void SetThemesModalRunForTesting(ThemesModalRun run) { ModalRun() = std::move(run); }

std::vector<std::wstring> GetConceptNames(int16_t market, const std::string& code) {
  data_center::BlockFileData& store = data_center::CPTDBEngine::GetInstance()->Blocks();
  std::vector<data_center::BlockInfo> holding;
  store.GetBlocksByCode(market, code, holding);
  std::vector<std::string> codes;
  codes.reserve(holding.size());
  for (const data_center::BlockInfo& block : holding) codes.push_back(block.code);
  std::vector<data_center::BlockInfo> blocks;
  // The blocks found by stock serve only for their codes; names and their order come from this
  // second lookup, which is then filtered by kind.
  store.GetBlksByBlkCodes(codes, blocks);
  std::vector<std::wstring> names;
  for (const data_center::BlockInfo& block : blocks) {
    if (store.GetBlockType(block.code) == kConceptKind) names.push_back(AnsiToWide(block.name));
  }
  return names;
}

void ShowThmrSstcFrame(HWND parent, int16_t market, const std::string& code, const std::string& name) {
  std::unique_ptr<duilib_base::FrameBase> frame;
  if (Creator()) frame = Creator()();
  if (!frame) frame = std::make_unique<ThemesPlaceholderFrame>();
  // Controls are looked up only after Create has succeeded, since the layout is built with the
  // window.
  if (!frame->Create(parent, kThemesTitle, kThemesStyle, 0, 0, 0, kThemesWidth, kThemesHeight)) {
    fw::log::LogError(L"[ShowThmrSstcFrame] the themes window of %s could not be created", AnsiToWide(code));
    return;
  }
  frame->CenterWindow();
  if (DuiLib::CControlUI* label = frame->GetPaintManager().FindControl(kThemesNameLabel))
    label->SetText(AnsiToWide(name).c_str());
  // The topic list is a separate base class, so a cross-cast finds it; a frame without it gives
  // null and the block lookup is skipped.
  if (auto* topics = dynamic_cast<ThemesTopicList*>(frame.get())) topics->SetTopicList(GetConceptNames(market, code));
  if (ModalRun()) {
    ModalRun()(*frame);
  } else {
    frame->ShowModal();
  }
  // The frame's destructor destroys a window the modal loop left behind.
}

}  // namespace market_common
