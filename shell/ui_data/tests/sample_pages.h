// Two sample pages, the pattern a window follows to show data: a frame built from a layout,
// one receiver per kind of answer it asks for (a member, so it goes with the page), the ask in
// InitWindow, and the control updated in the receiver's delivery, which runs on the UI thread.
// A real page asks again through the same function it first asked with; the receiver calls it
// when the quote link comes back.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UIlib.h"
#include "shell/ui_data/answer_receiver.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/structs/quote_push_records.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"
#include "webapi/zxg_requests.h"

namespace ui_data_samples {

namespace structs = data_center::structs;

// A frame whose layout is one label, "value".
class OneLabelFrame : public DuiLib::WindowImplBase {
 public:
  HWND Open() {
    Create(nullptr, L"sample", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 200, 48);
    ShowWindow(true);
    return GetHWND();
  }
  ~OneLabelFrame() override {
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  const wchar_t* GetWindowClassName() const override { return L"QrvlSamplePage"; }
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"200,48\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
           L"<Label name=\"value\" text=\"--\" align=\"center\" textcolor=\"#FF202020\"/>"
           L"</VerticalLayout></Window>";
  }
  std::wstring Value() { return Label()->GetText().str(); }

 protected:
  DuiLib::CLabelUI* Label() { return static_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"value")); }
  // Shows |text| and notes the thread it was shown on.
  void Show(const std::wstring& text) {
    Label()->SetText(text.c_str());
    shown_on.push_back(std::this_thread::get_id());
    if (on_shown) on_shown();
  }

 public:
  std::vector<std::thread::id> shown_on;
  std::function<void()> on_shown;  // a test's probe; outlives the page
};

// The last price of one security, subscribed on open and cancelled on close.
class QuotePage : public OneLabelFrame {
 public:
  explicit QuotePage(structs::StkInfo stock) : stock_(std::move(stock)) {}
  ~QuotePage() override { Send(structs::kPushCancel, nullptr); }
  int asks() const { return asks_; }

 protected:
  void InitWindow() override { Subscribe(); }

 private:
  void Subscribe() {
    ++asks_;
    quotes_.Ask([this](int32_t* id) {
      *id = data_center::net::NextRequestId();
      return Send(structs::kPushRegister, id);
    });
  }
  bool Send(int32_t push_flag, int32_t* id) {
    structs::RegStockHq_req req;
    req.vStock.push_back(stock_);
    req.eStockHqData = 15;
    req.ePushFlag = push_flag;
    int32_t unused = 0;
    return data_center::net::HQ_RegStockHq(req, id ? id : &unused);
  }
  void OnQuote(const structs::RegStockHq_ans& ans, const structs::RegStockHq_req&, const structs::ResultMsg&) {
    for (const structs::HStockHq& hq : ans) {
      if (hq.shtMarket != stock_.market || hq.sCode != stock_.code) continue;
      if (hq.dNowPrice == structs::kInvalidDouble) continue;
      wchar_t text[32];
      std::swprintf(text, 32, L"%.2f", hq.dNowPrice);
      Show(text);
    }
  }

  const structs::StkInfo stock_;
  int asks_ = 0;
  ui_data::AnswerReceiver<structs::RegStockHq_ans, structs::RegStockHq_req> quotes_{
      data_center::GetStockHqSignal(),
      [this](const auto& ans, const auto& req, const auto& result) { OnQuote(ans, req, result); },
      [this] { Subscribe(); }};
};

// The number of securities in the user's watch-list.
class WatchListPage : public OneLabelFrame {
 public:
  explicit WatchListPage(DataWeb& web) : web_(web) {}

 protected:
  void InitWindow() override {
    HttpRequestZxgInfo request = MakeGetZxgListRequest(web_, 0);
    lists_.Expect(request.id);
    web_.GetZxgList(request);
  }

 private:
  void OnList(bool ok, const data_web_signal::ZxgListRsp& list) {
    Show(ok ? std::to_wstring(list.stocks.size()) : L"--");
  }

  DataWeb& web_;
  ui_data::WebAnswerReceiver<data_web_signal::ZxgListRsp> lists_{
      data_web_signal::GetZxgSignalHub()->m_sigGetZxgList,
      [this](bool ok, const data_web_signal::ZxgListRsp& list) { OnList(ok, list); }};
};

}  // namespace ui_data_samples
