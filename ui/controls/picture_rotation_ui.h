// CPictureRotationUI: a carousel. One picture of a list is the background at a time, the next
// one follows on a timer, and a row of dots along the bottom shows which; clicking a dot jumps
// to its picture, clicking elsewhere reports the current one. The rotation pauses while the
// mouse is over the control. UI thread only.
#pragma once

#include <memory>
#include <vector>

#include "UIlib.h"
#include "gdiplus.h"

class CPictureRotationUI : public DuiLib::CControlUI {
 public:
  static constexpr UINT kRotationTimer = 20000;

  ~CPictureRotationUI() override;
  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetImages(const std::vector<DuiLib::CDuiString>& pictures);

  int currentIndex() const { return current_; }
  const std::vector<RECT>& dotRects() const { return dotRects_; }

 private:
  void Advance();
  int PictureCount() const;

  DuiLib::CDuiString normalDotName_;
  DuiLib::CDuiString selectedDotName_;
  std::unique_ptr<Gdiplus::Bitmap> normalDot_;
  std::unique_ptr<Gdiplus::Bitmap> selectedDot_;
  unsigned dotWidth_ = 0;
  unsigned dotHeight_ = 0;
  unsigned dotSpacing_ = 0;
  unsigned dotBottom_ = 0;
  unsigned interval_ = 0;
  std::vector<DuiLib::CDuiString> pictures_;
  int current_ = -1;
  std::vector<RECT> dotRects_;
  bool rotating_ = false;
};
