// CHorizontalLayoutExUI: a row that fills itself with as many copies of a template layout as
// fit its width (cards between a minimum and a maximum width), rebuilding or removing copies
// when the width changes. The page fills new cards from OnTemplatesAdded. Every event passes
// the layout itself. Later copies go in before the last child and surplus ones are removed
// from just before it.
// UI thread only.
#pragma once

#include "UIlib.h"

class CHorizontalLayoutExUI : public DuiLib::CHorizontalLayoutUI {
 public:
  ~CHorizontalLayoutExUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;

  void SetTemplateMinWidth(int width);
  void SetTemplateMaxWidth(int width);
  int GetTemplateCount() const { return m_nCount; }
  int GetPrevTemplateCount() const { return m_nPrevCount; }

  DuiLib::CEventSource OnTemplatesAdded;
  DuiLib::CEventSource OnTemplatesRemoved;
  DuiLib::CEventSource OnHeightChanged;

 private:
  void Recount(int width);
  DuiLib::CControlUI* BuildCopy();

  DuiLib::CDuiString m_sTemplateXml;
  int m_nTemplateMinWidth = 0;
  int m_nTemplateMaxWidth = 0;
  int m_nPrevCount = 0;
  int m_nCount = 0;
  int m_nMaxCount = -1;
};
