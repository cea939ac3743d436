// KLine_Setting: the modal dialog of the user's three K-line preferences: the first option
// (stored for the account, read by nothing else), whether a click on a bar aligns the overlay
// candles on it, and the page the stock comparison opens on (0: off). It shows the stored
// values and stores the shown ones on "okbtn".
//
// Thread safety: UI thread only.
#pragma once

#include "shell/frame_base.h"

class KLine_Setting : public duilib_base::FrameBase {
 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/kline/kline_setting.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  DuiLib::COptionUI* Option(const wchar_t* name);
};
