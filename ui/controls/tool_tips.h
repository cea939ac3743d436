// Hover tips of the charts: small borderless popups of their own rather than system tips.
// CKToolTip shows a wrapped text, CColorToolTip one line of differently coloured pieces, and
// CCustomMarketTrendToolTip is a layout-driven tip whose controls its user fills. Each has one
// process-wide window made on the first getter call (owned by that call's owner; later owners
// are ignored) and hidden until a chart shows and moves it. The fill operations size the window
// and repaint it at once; they never show it.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "platform/threading/thread_checker.h"

// One coloured piece of a colour tip; color is 0xRRGGBB, -1 for none (drawn white).
struct ColorTipItem {
  std::wstring text;
  int color = -1;
  bool operator==(const ColorTipItem& o) const { return text == o.text && color == o.color; }
};

class CKToolTip : public duilib_base::FrameBase {
 public:
  CKToolTip() = default;
  ~CKToolTip() override = default;

  // Makes the hidden popup window (tool window, owned by `owner`, 210 x 1000 at (0, 0)).
  bool CreateTipWindow(HWND owner, const wchar_t* name);
  // Stores the text, sizes the window to 220 x (text height at 210 px + 8) and repaints; does
  // nothing without a window or when the text is unchanged.
  void SetTipText(const std::wstring& text);
  // Applies m_width x m_height without moving or activating the window.
  void UpdateWindowSize();

  int GetTipWidth() const { return m_width; }
  int GetTipHeight() const { return m_height; }

 protected:
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\ktooltip.xml"; }
  virtual void DrawContent(HDC dc);
  // Creates the tip font; the caller deletes it.
  HFONT CreateTipFont() const;
  // Fills the background and draws the frame.
  void DrawFrame(HDC dc) const;

  DWORD m_bkColor = 0xF22A2D40;
  int m_textColor = static_cast<int>(0xFFFFFFFF);
  int m_borderColor = static_cast<int>(0xFF414663);
  std::wstring m_fontFace = L"微软雅黑";
  int m_fontHeight = -13;
  int m_width = 0;
  int m_height = 0;
  RECT m_rcClient{};
  std::wstring m_tipText;
  platform::ThreadChecker m_threadChecker;
};

class CColorToolTip : public CKToolTip {
 public:
  // Stores the items, sizes the window to 5 x (count + 1) + the width of all texts by
  // (text height + 8) and repaints; does nothing without a window or when nothing changed.
  void SetColorItems(const std::vector<ColorTipItem>& items);

 protected:
  void DrawContent(HDC dc) override;

  std::vector<ColorTipItem> m_items;
};

class CCustomMarketTrendToolTip : public duilib_base::FrameBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\customMarket_tooltip.xml"; }
};

CKToolTip* GetKToolTip(HWND owner);
CColorToolTip* GetColorToolTip(HWND owner);
CCustomMarketTrendToolTip* GetCustomMarketTrendToolTip(HWND owner);
