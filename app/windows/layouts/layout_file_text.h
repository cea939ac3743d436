// The text of a layout file and back. A file starts with a gb2312 declaration, as the files of
// other installations do, but is always UTF-8: neither side looks at the declared encoding.
//
//   <wndlayout count="N" name="...">
//     <wndinfo>
//       <startcmd><paneltype/>[<singledetail setcode code optype/> for the single-stock page]</startcmd>
//       <postion><left/><top/><right/><bottom/></postion>   (spelled so in every file)
//       <ismax/><screenseq/><groupseq/>
//     </wndinfo> ...
//   </wndlayout>
//
// Reading is bounded: at most kMaxLayoutWindows records, texts cut to kMaxLayoutText.
// Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/windows/layouts/wnd_info.h"

namespace multi_screen {

// Most windows one layout file gives; a layout never needs more top-level windows than this.
constexpr size_t kMaxLayoutWindows = 64;

// The whole file text for |records| under |name|, declaration line included.
std::wstring BuildLayoutFileText(const std::wstring& name, const std::vector<WndInfo>& records);

// What a file text holds. False, with |records| empty, when the text is not a well-formed
// document with the root "wndlayout". |truncated| (may be null) tells that the file held more
// windows than kMaxLayoutWindows and the rest was left out.
bool ParseLayoutFileText(const std::wstring& text, std::vector<WndInfo>* records,
                         bool* truncated = nullptr);

}  // namespace multi_screen
