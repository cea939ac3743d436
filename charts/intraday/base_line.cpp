/*
 * Turns visibility changes into feed connects and disconnects through the subclass's OnConnect and
 * OnDisConnect, and stores the plain settings beside them.
 */
#include "charts/intraday/base_line.h"

#include <windows.h>

#include "src/logmgr/fw_log.h"

bool CBaseLine::s_bCrossCursorOn = false;

CBaseLine::CBaseLine() : RECT{0, 0, 0, 0} {}

CBaseLine::~CBaseLine() = default;

void CBaseLine::SetOwner(intptr_t value) { m_nOwner = value; }

void CBaseLine::OnVisibleHook(bool) {}

void CBaseLine::OnVisible(bool visible) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_lineThread);
  // m_bVisible starts true, so OnVisible(true) on a new chart returns here without connecting, as
  // does a call repeating what SetVisible already stored.
  if (visible == m_bVisible) return;
  fw::log::LogInfo("CBaseLine::OnVisible, visible changed %d", visible ? 1 : 0);
  // Stored before the hook and the connection calls, so an override that reads the flag sees the
  // new state.
  m_bVisible = visible;
  OnVisibleHook(visible);
  if (visible) {
    OnConnect();
  } else {
    OnDisConnect();
    s_bCrossCursorOn = false;
  }
}

void CBaseLine::ReConnect() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_lineThread);
  fw::log::LogInfo("CBaseLine::ReConnect, ");
  OnDisConnect();
  OnConnect();
}

bool CBaseLine::GetVisible() { return m_bVisible; }

void CBaseLine::SetVisible(bool visible) { m_bVisible = visible; }

bool CBaseLine::GetOwnerFlag() { return m_bOwnerFlag; }

void CBaseLine::SetOwnerFlag(bool flag) { m_bOwnerFlag = flag; }

void CBaseLine::SetLineFlag(int flag) { m_nLineFlag = flag; }

void CBaseLine::Invalidate() {
  const RECT area{left, top, right, bottom};
  ::InvalidateRect(m_hWnd, &area, FALSE);
}
