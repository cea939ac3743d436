// Markup for the toolkit benchmarks: a main-frame-sized tree of about 2,000 controls (a title
// bar, a tool strip, a watch list of 150 rows x 10 cells and side panels).
#pragma once

#include <string>

namespace duibench {

// Builds the window's XML as one string by appending in document order, so each container opened
// in one step must be closed by a later one. The row and cell counts scale only the grid; the 20
// buttons and 40 side-panel lines are fixed. With the defaults the grid's rows give 150 x (1 + 10)
// = 1,650 controls.
inline std::wstring MainFrameMarkup(int rows = 150, int cells = 10) {
  std::wstring x = L"<Window size=\"1600,900\"><Font id=\"1\" name=\"Microsoft YaHei\" size=\"12\"/>"
                   L"<VerticalLayout bkcolor=\"#FFFFFFFF\">"
                   L"<HorizontalLayout height=\"32\" bkcolor=\"#FF1E3A5F\" inset=\"8,0,8,0\" childpadding=\"4\">"
                   L"<Label text=\"行情\" textcolor=\"#FFFFFFFF\" width=\"120\"/>";
  for (int i = 0; i < 20; ++i)
    x += L"<Button name=\"tb" + std::to_wstring(i) + L"\" text=\"功能" + std::to_wstring(i) +
         L"\" width=\"56\" bkcolor=\"#FF2B4C73\" textcolor=\"#FFFFFFFF\"/>";
  x += L"<Control/></HorizontalLayout><HorizontalLayout>"
       L"<VerticalLayout name=\"grid\" vscrollbar=\"true\" bordercolor=\"#FFCBD5E1\" bordersize=\"1\">";
  for (int r = 0; r < rows; ++r) {
    // The wstring around the choice is what lets + join the pieces, since two bare literals cannot
    // be added.
    x += L"<HorizontalLayout height=\"22\" bkcolor=\"" + std::wstring(r % 2 ? L"#FFF8FAFC" : L"#FFFFFFFF") + L"\">";
    // Cell 1 repeats one fixed name and the others hold numbers: row 2, cell 3 shows 600000 + 14 +
    // 3 = 600017. Cells 0, 3, 6 and 9 take the second colour.
    for (int c = 0; c < cells; ++c)
      x += L"<Label text=\"" + (c == 1 ? std::wstring(L"浦发银行") : std::to_wstring(600000 + r * 7 + c)) +
           L"\" align=\"right\" textpadding=\"0,0,6,0\" textcolor=\"" + (c % 3 ? L"#FFDC2626" : L"#FF16A34A") + L"\"/>";
    x += L"</HorizontalLayout>";
  }
  x += L"</VerticalLayout><VerticalLayout width=\"320\" inset=\"6,6,6,6\" childpadding=\"4\">";
  for (int i = 0; i < 40; ++i)
    x += L"<HorizontalLayout height=\"20\"><Label text=\"指标" + std::to_wstring(i) +
         L"\"/><Label text=\"12.34\" align=\"right\"/></HorizontalLayout>";
  x += L"</VerticalLayout></HorizontalLayout></VerticalLayout></Window>";
  return x;
}

}  // namespace duibench
