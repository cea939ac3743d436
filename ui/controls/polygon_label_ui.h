// Two drawing controls with slanted edges: CPolygonLabelUI fills a trapezoid in its background
// colour (a slanted tab or banner behind other controls); CPolygonMultiLabelUI is a bar cut into
// slanted segments with widths proportional to values, optional texts inside and captions
// above. UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"

class CPolygonLabelUI : public DuiLib::CLabelUI {
 public:
  ~CPolygonLabelUI() override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

 private:
  RECT clipPadding_{};  // left moves the top-left corner in, right the bottom-right one
};

class CPolygonMultiLabelUI : public DuiLib::CControlUI {
 public:
  struct SegmentItem {
    double value = 0;
    DWORD color = 0;
  };
  struct SegmentText {
    std::wstring text;
    DWORD color = 0;
    HFONT font = nullptr;  // null: the device context's font
  };

  ~CPolygonMultiLabelUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetItems(const std::vector<SegmentItem>& items, bool redraw);
  const std::vector<SegmentItem>& items() const { return segments_; }
  void SetSegmentTexts(const std::vector<SegmentText>& texts, bool redraw);
  void SetCaptions(const std::vector<SegmentText>& captions, int offset, bool redraw);

 private:
  std::vector<SegmentItem> segments_;
  std::vector<SegmentText> texts_;
  std::vector<SegmentText> captions_;
  int captionOffset_ = 0;
};
