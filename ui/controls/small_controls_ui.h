// Thin toolkit subclasses that each add one behaviour:
// - CHScrollLayoutUI: a row of items that scrolls item by item with a previous and a next
//   button (the region "control_layout/scroll_layout_adjust_region.xml" appended after the
//   items); the buttons hide while every item fits.
// - CAutoHeightLabelUI: a label that can size its height (and, as the toolkit's label, its
//   width) to its text.
// - CButtonExUI: a button that posts "mouseenter" and "mouseleave" while enabled.
// - CDaPanRollTextContainerUI: the rolling index-text strip; raises OnResize (with a RECT*)
//   when its rectangle changes.
// UI thread only.
#pragma once

#include "UIlib.h"

class CHScrollLayoutUI : public DuiLib::CHorizontalLayoutUI {
 public:
  static constexpr const wchar_t* kRegionXml = L"control_layout/scroll_layout_adjust_region.xml";

  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoInit() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  int GetFirstShown() const { return m_nFirst; }
  DuiLib::CControlUI* GetRegion() const { return m_pRegion; }

 private:
  bool OnButtonNotify(void* param);
  int ItemWidth(DuiLib::CControlUI* item) const;

  DuiLib::CControlUI* m_pRegion = nullptr;
  DuiLib::CButtonUI* m_pPrev = nullptr;
  DuiLib::CButtonUI* m_pNext = nullptr;
  int m_nFirst = 0;
  int m_nRegionWidth = 0;
  bool m_bInitDone = false;
};

class CAutoHeightLabelUI : public DuiLib::CLabelUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  SIZE EstimateSize(SIZE szAvailable) override;
  virtual bool IsAutoCalcHeight() const { return m_bAutoCalcHeight; }
  virtual void SetAutoCalcHeight(bool value) { m_bAutoCalcHeight = value; }

 private:
  bool m_bAutoCalcHeight = false;
};

class CButtonExUI : public DuiLib::CButtonUI {
 public:
  const wchar_t* GetClass() const override;
  void DoEvent(DuiLib::TEventUI& event) override;
};

class CDaPanRollTextContainerUI : public DuiLib::CContainerUI {
 public:
  const wchar_t* GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

  DuiLib::CEventSource OnResize;

 private:
  RECT m_rcLast{};
};
