// What the multi-screen manager needs of the windows it places: the main window (set by the
// main frame once its window exists) and the secondary windows that a window creator opens.
// The secondary main frame is installed as the creator at start-up; tests install fakes.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "UIlib.h"
#include "app/windows/multi_screen/multi_screen_wnd_handler.h"

namespace multi_screen {

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  virtual HWND MainWindowHandle() const = 0;
  // The main window's root panel; null until it is built.
  virtual IMultiScreenWndHandler* RootHandler() = 0;
  // Shows the maximise button and hides the restore button (|show| true), or the other way.
  virtual void ShowMaxButton(bool show) = 0;
};

// One secondary window. It belongs to itself: it goes when its window ends, and fires its
// closed event once, just before, with its handler as the parameter.
class ISubWindow {
 public:
  virtual ~ISubWindow() = default;
  virtual HWND WindowHandle() const = 0;
  virtual IMultiScreenWndHandler* Handler() = 0;
  virtual DuiLib::CEventSource& ClosedEvent() = 0;
  // Lets the frame show the maximise or the restore button for its current state.
  virtual void UpdateMaxRestoreButtons() = 0;
};

// Creates and shows a secondary window (visible, overlapped, an application window) with the
// title |title| at 0,0 with no size; null when the window could not be made.
using SubWindowCreator = std::function<ISubWindow*(const std::wstring& title)>;

}  // namespace multi_screen
