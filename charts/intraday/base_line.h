// CBaseLine: what every chart control carries besides its toolkit base: whether the chart is
// shown and whether it holds its quote feed. Owners show and hide a chart through OnVisible,
// which connects or releases the feed, so a hidden chart asks nothing and receives nothing.
// Each chart class supplies OnConnect and OnDisConnect.
//
// The inherited rectangle is the chart's area in the client coordinates of its host window; the
// chart copies its toolkit position into it on every position change.
//
// s_bCrossCursorOn is shared by all charts: the cross cursor is shown. Hiding any chart through
// OnVisible switches it off for all of them.
//
// Thread safety: UI thread only (checked in debug builds).
#pragma once

#include <cstdint>

#include "platform/threading/thread_checker.h"
#include "win32/types.h"

class CBaseLine : public RECT {
 public:
  CBaseLine();
  virtual ~CBaseLine();
  CBaseLine(const CBaseLine&) = delete;
  CBaseLine& operator=(const CBaseLine&) = delete;

  // The owner's value (the address of its handler interface); the charts only store it.
  virtual void SetOwner(intptr_t value);
  // After a visibility change, before the connection changes.
  virtual void OnVisibleHook(bool visible);
  // The owners' entry point: a change connects (shown) or disconnects (hidden); no change does
  // nothing.
  virtual void OnVisible(bool visible);
  // Disconnects and connects again, whatever the visibility.
  virtual void ReConnect();
  virtual bool GetVisible();
  // Stores the flag only: no hook, no connection change.
  virtual void SetVisible(bool visible);
  virtual bool GetOwnerFlag();
  virtual void SetOwnerFlag(bool flag);
  // A display setting the owner gives the chart (1 unless set); the charts only store it.
  virtual void SetLineFlag(int flag);
  int GetLineFlag() const { return m_nLineFlag; }
  // True when the chart's security was valid and its requests went out.
  virtual bool OnConnect() = 0;
  virtual bool OnDisConnect() = 0;
  // Repaints the chart's rectangle of the host window (no erase).
  virtual void Invalidate();

  // The window the chart paints into; its owner sets it when it places the chart.
  HWND GetHostWnd() const { return m_hWnd; }
  void SetHostWnd(HWND host) { m_hWnd = host; }
  intptr_t GetOwner() const { return m_nOwner; }

  static bool s_bCrossCursorOn;

 protected:
  HWND m_hWnd = nullptr;
  bool m_bVisible = true;
  intptr_t m_nOwner = 0;
  bool m_bOwnerFlag = true;
  int m_nLineFlag = 1;
  platform::ThreadChecker m_lineThread;
};
