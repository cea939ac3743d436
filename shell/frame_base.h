// duilib_base::FrameBase: the base of every top-level or popup window built from a layout.
// A thin layer over the toolkit's WindowImplBase: it fixes the window class ("frame_base", which
// the single-instance activation looks for), lets panels find the frame's notify pump by name,
// and destroys a window that is still open when the frame is deleted.
//
// A subclass supplies its layout (GetSkinFile: markup, a path under frame_layout/ or a layout
// key), finds its controls in InitWindow, binds events in a message map whose base is
// FrameBase's, and may override HandleCustomMessage, the focus and mouse handlers and
// OnFinalMessage (a frame that owns itself deletes itself there). Message 1626, the click
// report of buttons with a "clickreportid", is left unhandled here: frames that report usage
// read it in their HandleCustomMessage.
//
// Thread safety: a frame belongs to the UI thread that creates its window.
#pragma once

#include <memory>
#include <string>

#include "UIlib.h"

namespace duilib_base {

class FrameBase : public DuiLib::WindowImplBase {
 public:
  FrameBase() = default;
  // Destroys the window when it still exists (its final message then runs on this base).
  ~FrameBase() override;

  // "interface_notify_pump" (any case) gives the frame's notify pump; any other name null.
  virtual void* GetInterface(const wchar_t* name);

 protected:
  const wchar_t* GetWindowClassName() const override { return L"frame_base"; }
  UINT GetClassStyle() const override { return CS_DBLCLKS; }
  DuiLib::CDuiString GetSkinFolder() override { return DuiLib::CDuiString(); }
  LRESULT HandleCustomMessage(UINT, WPARAM, LPARAM, bool& bHandled) override {
    bHandled = false;
    return 0;
  }
};

// Stands in for a window whose class is not built yet: a small frame that says which.
std::unique_ptr<FrameBase> MakePlaceholderFrame(const std::wstring& class_name);

}  // namespace duilib_base
