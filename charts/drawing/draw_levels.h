// Price-level studies: golden section and percentages (CDrawGoldenRatio), the extended golden
// section (CDrawGoldenRatioEx), the forecast (CDrawForecast) and the price octaves
// (CDrawScale). Each draws horizontal lines at prices computed from its anchors by fixed ratios.
//
// Thread safety: UI thread only, inside the owner's paint and mouse handling.
#pragma once

#include "charts/drawing/draw_base.h"

class CDrawGoldenRatio : public CDrawBase {
 public:
  static constexpr int kMaxLevels = 100;
  // Tool 2 golden section, 5 percentages.
  void OnTypeSet() override { m_allowOffX = 1; }
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // The level prices drawn last.
  int LevelCount() const { return m_levelCount; }
  double Level(int i) const { return m_levels[i]; }

 protected:
  double m_levels[kMaxLevels] = {};
  int32_t m_levelCount = 0;
};

class CDrawGoldenRatioEx : public CDrawGoldenRatio {
 public:
  // Tool 3: levels on the second anchor's side and mirrored on the far side, up to where they
  // leave the region (its bottom 24 pixels stay free).
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;

 private:
  double m_farLevels[kMaxLevels] = {};
  int32_t m_farCount = 0;
};

class CDrawForecast : public CDrawBase {
 public:
  // Tool 4: three anchors on one bar; levels from the third by the first two's range.
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  // Every anchor takes the first anchor's bar.
  void SetPoint(const POINT& pt, int index, CDrawObjMgr& store) override;
  int GetPointCount() override { return 3; }

 private:
  double m_levels[3] = {};
};

class CDrawScale : public CDrawBase {
 public:
  static constexpr int kMaxLines = 100;
  // Tool 6: octave bands [a, 2a] around the anchor's price, up and down the whole scale.
  void OnTypeSet() override { m_allowOffX = 1; }
  void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) override;
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override;
  int GetPointCount() override { return 1; }
  // The band lines drawn last; at most kMaxLines.
  int LineCount() const { return m_lineCount; }

 private:
  int32_t m_lineY[kMaxLines] = {};
  int32_t m_lineCount = 0;
  int32_t m_regionLeft = 0, m_regionRight = 0;

  // Draws the band [lo, hi]; returns its lower and upper y by the linear scale.
  void DrawBand(HDC hdc, const RECT& region, CDrawObjMgr& store, double lo, double hi, int* y_lo, int* y_hi);
};
