/*
 * Fills in the about box and handles the clicks of both dialogs, passing whatever they do not
 * recognise to the base class. Repeated clicks on the version text are counted and end in a
 * notification to the owner's paint manager.
 */
#include "app/shell/frames/small_frames.h"

#include "base/sys/exe_version.h"
#include "platform/respack/string_bundle.h"

void AboutVelkFrame::InitWindow() {
  if (DuiLib::CControlUI* content = m_PaintManager.FindControl(L"aboutcontent")) {
    // The version resource's text is already dotted ("1.0.0.1").
    content->SetText((L"版本号：" + GetExeFileVersion()).c_str());
  }
  if (DuiLib::CControlUI* version = m_PaintManager.FindControl(L"aboutversion"))
    version->SetText(L"OrvaneQuorvelSendrik版");
}

void AboutVelkFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if (msg.pSender->GetName() == L"aboutclosebtn") {
      Close(1);
      return;
    }
    if (msg.pSender->GetName() == L"aboutcontent") {
      // Clicks one to four stop here. Clicks elsewhere in the box do not reset the count.
      if (++clicks_ < kClicksForTest) return;
      clicks_ = 0;
      if (owner_pm_) {
        msg.pSender->SetVirtualWnd(owner_virtual_wnd_.c_str());
        // The notification carries a pointer to this control, so the control itself is renamed for
        // the receiver to see the menu item's name. Without an owner nothing is sent, but the box
        // still closes.
        msg.pSender->SetName(L"menu_rmjc_test");
        DuiLib::TNotifyUI test = msg;
        test.sType = DUI_MSGTYPE_ITEMCLICK;
        test.sVirtualWnd = owner_virtual_wnd_.c_str();
        owner_pm_->SendNotify(test, false);
      }
      Close(1);
      return;
    }
  }
  FrameBase::Notify(msg);
}

void DiscalimerFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender &&
      (msg.pSender->GetName() == L"discalimerclosebtn" || msg.pSender->GetName() == L"discalimerokbtn")) {
    Close(0);
    return;
  }
  FrameBase::Notify(msg);
}
