// What the intraday drawing tests share: minute days built to order, a panel laid out without a
// window, and the recorded drawing of one paint step on a memory DC of the panel's size.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "charts/common/chart_draw.h"
#include "charts/common/chart_palette.h"
#include "charts/intraday/tests/intraday_test_util.h"
#include "charts/intraday/tests/super_fs_line_chart_peer.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"

namespace intraday_tests {

// `count` minutes of an A-share day from 09:30; price(i) gives minute i's price.
inline std::vector<structs::MinItem> MinuteDay(int count, const std::function<double(int)>& price) {
  std::vector<structs::MinItem> day(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    day[i].shtMinute = static_cast<int16_t>(i < 121 ? 570 + i : 659 + i);
    day[i].dPrice = price(i);
    day[i].dAvgPrice = price(i);
    day[i].lVolume = 10000 + 100 * i;
    day[i].dAmount = day[i].dPrice * static_cast<double>(day[i].lVolume);
  }
  return day;
}

// 0xAARRGGBB as the recorder reports colours (0x00BBGGRR).
constexpr COLORREF Bgr(uint32_t argb) {
  return static_cast<COLORREF>(((argb & 0xFF) << 16) | (argb & 0xFF00) | ((argb >> 16) & 0xFF));
}

// Binds Shanghai 600000 on `trade_date` and lays the panel out over width x height.
inline void Bind(CFSLineChartPanelUI& panel, int trade_date, int simple_mode = 0) {
  Peer(panel).m_nSimpleMode = simple_mode;
  panel.SetStock(1, L"600000", INT_MAX, false);
  Peer(panel).m_nTradeDate = trade_date;
}

inline void LayOut(CFSLineChartPanelUI& panel, int width = 800, int height = 600) {
  panel.Layout(RECT{0, 0, width, height}, false);
}

// The tag of the bitmap RecordStep draws on; its operations name "bitmap:" + the tag as target.
constexpr const char* kRecordTag = "record";

// The operations `step` records on a memory DC with the chart's font selected; any intraday
// chart (the panel or the compact chart) with its client rectangle and font.
template <class Chart>
platform::gdi::DrawOps RecordStep(Chart& panel, const std::function<void(HDC)>& step) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Large enough for a chart placed off the origin too.
  HBITMAP bmp = CreateCompatibleBitmap(dc, std::max<int>({Peer(panel).m_rcClient.right, panel.right, 1}),
                                       std::max<int>({Peer(panel).m_rcClient.bottom, panel.bottom, 1}));
  platform::gdi::SetBitmapTag(bmp, kRecordTag);
  HGDIOBJ old_bmp = SelectObject(dc, bmp);
  HFONT font = CreateChartFont(Peer(panel).m_nFontSize, FW_NORMAL, Peer(panel).m_strFontName.c_str());
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  platform::gdi::DrawOps ops;
  {
    platform::gdi::Recorder recorder;
    step(dc);
    ops = recorder.ops();
  }
  SelectObject(dc, old_font);
  SelectObject(dc, old_bmp);
  DeleteObject(font);
  DeleteObject(bmp);
  DeleteDC(dc);
  return ops;
}

// The ops of `kind` drawn with pen colour `pen` (any colour when kNoColor).
inline std::vector<platform::gdi::DrawOp> WithPen(const platform::gdi::DrawOps& ops, const std::string& kind,
                                                  COLORREF pen = platform::gdi::kNoColor) {
  std::vector<platform::gdi::DrawOp> out;
  const platform::gdi::DrawOps of_kind = ops.Of(kind);
  for (const auto& op : of_kind.ops()) {
    if (pen == platform::gdi::kNoColor || op.pen == pen) out.push_back(op);
  }
  return out;
}

// The ops of one kind, as a copy that outlives the query.
inline std::vector<platform::gdi::DrawOp> OpsOf(const platform::gdi::DrawOps& ops, const std::string& kind) {
  return ops.Of(kind).ops();
}

// The text op showing exactly `text`, or null.
inline const platform::gdi::DrawOp* TextOp(const platform::gdi::DrawOps& ops, const std::wstring& text) {
  for (const auto& op : ops.ops()) {
    if (op.kind == "text" && op.text == text) return &op;
  }
  return nullptr;
}

}  // namespace intraday_tests
