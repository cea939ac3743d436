// Text notes (CDrawText) and the rising and falling arrow marks (CDrawImage).
//
// Thread safety: UI thread only, inside the owner's paint and mouse handling.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "charts/drawing/draw_base.h"
#include "win32/wingdi.h"

namespace Gdiplus {
class Image;
}

class CDrawText : public CDrawBase {
 public:
  // The longest text an object keeps, in characters; longer texts are cut.
  static constexpr size_t kMaxTextChars = kTextChars - 1;
  static constexpr int kLineHeight = 16;
  static constexpr int kCharWidth = 12;

  CDrawText();
  // Tool 54: one anchor at the text's top-left corner; lines split at U+000D.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  // Inside the box of the last Draw; an empty text has no box and is never hit.
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  int GetPointCount() override { return 1; }
  // The common records, then the text as one more record.
  bool Serialize(IDataKeep& file, bool write) override;
  std::wstring* MutableText() override { return &m_text; }

  // The characters of a line counted twice as wide (CJK ideographs and control characters).
  static int CountWideChars(const std::wstring& line);
  // The lines of a text: every piece ending in U+000D, and the rest when not empty.
  static std::vector<std::wstring> SplitLines(const std::wstring& text);

  const std::wstring& Text() const { return m_text; }
  // The box of the last Draw, in pixels; 0 x 0 for an empty text.
  int32_t BoxWidth() const { return m_boxWidth; }
  int32_t BoxHeight() const { return m_boxHeight; }

 private:
  std::wstring m_text;
  LOGFONTW m_font{};
  int32_t m_boxWidth = 0, m_boxHeight = 0;
};

class CDrawImage : public CDrawBase {
 public:
  CDrawImage();
  ~CDrawImage() override;
  // Tool 55 rising arrow (red), 56 falling arrow (green): loads the picture.
  void OnTypeSet() override;
  // The picture at its own size, its top centred on the anchor.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  // A box 5 pixels around the placed picture; a drag always moves the whole mark.
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  int GetPointCount() override { return 1; }

  bool HasPicture() const { return m_picture != nullptr; }

 private:
  std::unique_ptr<Gdiplus::Image> m_picture;
  int32_t m_placeWidth = 16, m_placeHeight = 16;
};
