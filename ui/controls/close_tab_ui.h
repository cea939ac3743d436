// CCloseTabUI: a page tag of the tab strip: an option with a small close button drawn inside
// its right end and an icon (the background image) chosen by its type. It raises OnCloseClick
// (left release over the close button), OnDoubleClick and OnRightClick (a right release that
// the program did not inject itself), each with the tab as the argument, and shows the strip
// that it is being dragged through IsDragging.
// UI thread only.
#pragma once

#include "UIlib.h"

class CCloseTabUI : public DuiLib::COptionUI {
 public:
  // Mouse messages the program injects carry this extra info; right releases so marked are not
  // the user's and raise no OnRightClick.
  static constexpr LPARAM kInjectedInputMark = 10011;

  ~CCloseTabUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  void Selected(bool bSelected, bool bTriggerEvent = true) override;

  void SetCloseBtnSize(SIZE size) { m_szCloseBtn = size; }
  void SetCloseBtnPadding(RECT padding) { m_rcCloseBtnPadding = padding; }
  bool IsDragging() const { return m_bDragging; }
  int GetTabType() const { return m_nTabType; }
  // Where the close button was last drawn (empty before the first paint).
  const RECT& GetCloseBtnRect() const { return m_rcCloseBtn; }
  int GetCloseBtnState() const { return m_nCloseBtnState; }

  DuiLib::CEventSource OnCloseClick;
  DuiLib::CEventSource OnDoubleClick;
  DuiLib::CEventSource OnRightClick;

 private:
  void UpdateIcon(bool hot);

  SIZE m_szCloseBtn{};
  RECT m_rcCloseBtnPadding{};
  DuiLib::CDuiString m_sCloseBtnNormalImage;
  DuiLib::CDuiString m_sCloseBtnHotImage;
  DuiLib::CDuiString m_sCloseBtnPushedImage;
  int m_nCloseBtnState = 0;  // 0 normal, 1 hot, 2 pressed
  RECT m_rcCloseBtn{};
  bool m_bClosePressed = false;
  bool m_bDragging = false;
  bool m_bButtonDown = false;
  int m_nTabType = -1;  // 0 home tab, 1 ordinary tab, -1 icon left alone
};
