/*
 * Keeps the number of template copies in a row in step with the row's width. SetPos and both width
 * setters lead to Recount, which derives the wanted count, adds cards made by BuildCopy or removes
 * surplus ones, and raises an event once the new count is stored. Growing and shrinking are
 * decided from m_nCount, the number last asked for, not from the children present.
 */
#include "ui/controls/horizontal_layout_ex_ui.h"

#include <algorithm>
#include <cwchar>

#include "src/logmgr/fw_log.h"

using namespace DuiLib;

namespace {
// Layouts are outside input: a tiny minimum width must not build thousands of cards.
constexpr int kMaxTemplateCopies = 64;

CControlUI* CALLBACK FindTemplateRow(CControlUI* c, LPVOID) {
  return c->GetInterface(L"HorizontalLayoutEx") ? c : nullptr;
}
}  // namespace

CHorizontalLayoutExUI::~CHorizontalLayoutExUI() = default;

const wchar_t* CHorizontalLayoutExUI::GetClass() const { return L"HorizontalLayoutExUI"; }

LPVOID CHorizontalLayoutExUI::GetInterface(const wchar_t* pstrName) {
  if (wcscasecmp(pstrName, L"HorizontalLayoutEx") == 0) return this;
  return CHorizontalLayoutUI::GetInterface(pstrName);
}

void CHorizontalLayoutExUI::SetTemplateMinWidth(int width) {
  m_nTemplateMinWidth = width;
  // Before the first layout the width is 0 and the limit is only stored; SetPos does the counting
  // then.
  if (GetWidth() > 0) Recount(GetWidth());
}

void CHorizontalLayoutExUI::SetTemplateMaxWidth(int width) {
  m_nTemplateMaxWidth = width;
  if (GetWidth() > 0) Recount(GetWidth());
}

void CHorizontalLayoutExUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  if (wcscasecmp(pstrName, L"templatexml") == 0) m_sTemplateXml = pstrValue;
  else if (wcscasecmp(pstrName, L"templateminwidth") == 0)
    SetTemplateMinWidth(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (wcscasecmp(pstrName, L"templatemaxwidth") == 0)
    SetTemplateMaxWidth(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (wcscasecmp(pstrName, L"maxtemplatecount") == 0)
    m_nMaxCount = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else CHorizontalLayoutUI::SetAttribute(pstrName, pstrValue);
}

void CHorizontalLayoutExUI::SetPos(RECT rc, bool bNeedInvalidate) {
  int oldHeight = GetHeight();
  // Cards are added or removed ahead of the base layout, so that the same pass positions them.
  Recount(rc.right - rc.left);
  CHorizontalLayoutUI::SetPos(rc, bNeedInvalidate);
  if (rc.bottom - rc.top != oldHeight) OnHeightChanged(this);
}

CControlUI* CHorizontalLayoutExUI::BuildCopy() {
  if (m_sTemplateXml.IsEmpty() || !m_pManager) return nullptr;
  CDialogBuilder builder;
  CControlUI* copy = builder.Create(m_sTemplateXml.GetData(), nullptr, nullptr, m_pManager, nullptr);
  // A card holding a template row of its own would multiply the copies level by level.
  if (copy && copy->FindControl(FindTemplateRow, nullptr, UIFIND_ALL)) {
    fw::log::LogWarning(L"CHorizontalLayoutExUI::BuildCopy|template holds a template row, ignored: %s",
                        m_sTemplateXml.GetData());
    // The copy was built without a parent, so it has to be freed here.
    delete copy;
    return nullptr;
  }
  return copy;
}

void CHorizontalLayoutExUI::Recount(int width) {
  // A negative width or size would make a negative count; 0 divides by zero.
  if (m_nTemplateMinWidth < 1 || m_nTemplateMaxWidth < 1 || width < 0) return;
  // The average of the fewest and the most cards that fit, halves rounded up: width 900 with
  // limits 200 and 300 gives 3 + 4 = 7, so 4 cards.
  int s = width / m_nTemplateMaxWidth + width / m_nTemplateMinWidth;
  int count = s % 2 == 0 ? s / 2 : s / 2 + 1;
  // -1 means no limit; other negative limits count as 0.
  if (m_nMaxCount != -1) count = std::min(count, std::max(m_nMaxCount, 0));
  count = std::min(count, kMaxTemplateCopies);
  // Stored before the events are raised, so that a handler can compare both counts.
  m_nPrevCount = m_nCount;
  if (m_nCount == 0) {
    for (int i = 0; i < count; ++i) {
      if (CControlUI* copy = BuildCopy()) Add(copy);
    }
    m_nCount = count;
    // Also raised when the count stays 0, with no new card.
    OnTemplatesAdded(this);
  } else if (m_nCount < count) {
    for (int i = m_nCount; i < count; ++i) {
      if (CControlUI* copy = BuildCopy()) AddAt(copy, std::max(GetCount() - 1, 0));
    }
    m_nCount = count;
    OnTemplatesAdded(this);
  } else if (m_nCount > count) {
    for (int i = count; i < m_nCount; ++i) {
      if (!m_sTemplateXml.IsEmpty() && GetCount() >= 2) RemoveAt(GetCount() - 2);
    }
    m_nCount = count;
    OnTemplatesRemoved(this);
  }
}
