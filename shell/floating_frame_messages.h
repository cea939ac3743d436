// What every floating frame (a small window over a page, opened by a hover or a click) does with
// the messages a user sends it: a press on its caption leaves it unsizable, a double click on
// the caption does nothing (no maximise), Escape hides it on release only, so that the press
// that reached the frame does not also reach what lies below once it is gone, and typed
// characters go on to `owner`, where the keyboard search listens.
//
// Thread safety: the frame's UI thread.
#pragma once

#include <functional>

#include <windows.h>

namespace duilib_base {

// True when the message is the frame's alone, with `result` its answer; false when the frame's
// base is to handle it (a caption press, after the style change, is also the base's).
bool HandleFloatingFrameMessage(HWND frame, HWND owner, UINT msg, WPARAM wp, LPARAM lp,
                                const std::function<void()>& hide, LRESULT& result);

}  // namespace duilib_base
