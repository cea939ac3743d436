// The themes of a stock (the names of the concept blocks that hold it) and the modal window that
// lists them, opened from the top-trader and stock-picking pages. The window class lives above
// this library: the program's start hands its creator over from the frame table
// ("MarketThmrSstcFrame"); until one is installed a small window of our own lists the themes.
//
// Thread safety: UI thread only (the block store's lookups and the window).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/frame_base.h"

namespace market_common {

// What a themes window offers beside its frame: the numbered topic rows.
class ThemesTopicList {
 public:
  virtual ~ThemesTopicList() = default;
  // Empties the list and adds one row per topic, numbered from 1.
  virtual void SetTopicList(const std::vector<std::wstring>& topics) = 0;
};

// The frame table's class name of the themes window.
inline constexpr const wchar_t* kThemesFrameClass = L"MarketThmrSstcFrame";
// The window's label of the stock name (a layout may lack it) and its topic list.
inline constexpr const wchar_t* kThemesNameLabel = L"stock_name_label";
inline constexpr const wchar_t* kThemesTopicList = L"stock_tc_list";
inline constexpr const wchar_t* kThemesTitle = L"Themora所属题材";

using ThemesFrameCreator = std::function<std::unique_ptr<duilib_base::FrameBase>()>;
// An empty creator brings back our own window. A frame it makes that is no ThemesTopicList
// opens without topics.
void SetThemesFrameCreator(ThemesFrameCreator creator);
// Runs the window modally until it closes; tests replace it to look inside first.
using ThemesModalRun = std::function<void(duilib_base::FrameBase& frame)>;
void SetThemesModalRunForTesting(ThemesModalRun run);

// The names of the concept blocks that hold the stock, in the block files' order; empty for a
// stock in none.
std::vector<std::wstring> GetConceptNames(int16_t market, const std::string& code);

// Opens the themes window of the stock over |parent| and returns once the user closed it. |name|
// is GBK text.
void ShowThmrSstcFrame(HWND parent, int16_t market, const std::string& code, const std::string& name);

}  // namespace market_common
