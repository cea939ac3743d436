// CHsToolKaWeiController: where the sector-rotation page's values come from. Today's values come
// from "HotSector_PxChgRatio.dat", downloaded afresh on each choice of the current trade date; a
// past date's from the history file the store keeps; and when today's file cannot be had or has
// not reached the chosen period yet, from the live full-market quotes of the securities of the
// seven theme groups, which flow only in that live mode and only while the page is shown.
//
// The quotes ride on the subscription kit's full-market feed: the link's loss forgets what was
// held and a started feed asks again once when the link is back, so a status 0 only needs to
// start a shown page (a hidden one registers at its next start).
//
// Thread safety: UI thread only (checked in debug builds); every answer arrives there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "panels/market/tools/rotation/kawei_handle.h"
#include "platform/threading/thread_checker.h"
#include "shell/ui_data/link_watch.h"
#include "shell/ui_data/subscription.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/grid_quote_feed.h"
#include "webapi/web_records.h"

class DataWeb;

class CHsToolKaWeiController {
 public:
  // The full-market groups of the live mode: Shanghai and Shenzhen A shares, all blocks.
  static constexpr int32_t kLiveTypes[] = {0, 2, 30};
  static constexpr wchar_t kTodayFile[] = L"HotSector_PxChgRatio.dat";
  static constexpr wchar_t kCurrentDate[] = L"当前交易日";

  // |web| null: the process's client.
  explicit CHsToolKaWeiController(DataWeb* web = nullptr);
  virtual ~CHsToolKaWeiController();
  CHsToolKaWeiController(const CHsToolKaWeiController&) = delete;
  CHsToolKaWeiController& operator=(const CHsToolKaWeiController&) = delete;

  // Not owned; null until the page's controls exist.
  void SetHandler(IHsToolKaWeiHandle* handler) { handler_ = handler; }

  // The page shown or restored: in live mode the quotes flow (registered once).
  virtual void Start();
  // The page hidden or minimised: what was registered is released, once.
  virtual void Stop();
  // A choice of date text and period 0..3: the current trade date downloads today's file,
  // any other text loads that history date.
  void SetDateAndPeriod(const std::wstring& date, int period);

  bool live_mode() const { return live_mode_; }
  bool started() const { return feed_.started(); }
  bool registered(int32_t type) const { return feed_.registered(type); }
  int64_t download_request_id() const { return download_request_id_; }
  const std::vector<data_center::structs::StkInfo>& codes() const { return codes_; }
  // The leading digits of a date text as a number; 0 when there are none.
  static int32_t DateNumber(const std::wstring& date);

 private:
  void BuildCodeList();
  void DownloadTodayFile();
  void ReadTodayFile();
  void LoadHistoryDate();
  void GoLive();
  void Send(const std::vector<KaWeiValueItem>& values);
  void OnFileReply(int result, const data_web_signal::HttpRequestFileRsp& reply);
  void OnCodes(const data_center::structs::RegCodes_ans& answer, const data_center::structs::RegCodes_req& request,
               const data_center::structs::ResultMsg& result);
  void OnQuotes(const grid_models::FullMarketFeed::Answer& answer, const data_center::structs::ResultMsg& result);
  void OnNetStatus(const data_center::structs::NetStatus& status);

  IHsToolKaWeiHandle* handler_ = nullptr;
  DataWeb* const web_;
  int64_t download_request_id_ = 0;
  std::vector<std::string> theme_names_;  // GBK
  std::vector<data_center::structs::StkInfo> codes_;
  bool live_mode_ = false;
  std::wstring date_;
  int period_ = 3;
  platform::ThreadChecker thread_checker_;
  // Last: they stop listening before the rest goes.
  grid_models::FullMarketFeed feed_;
  ui_data::Subscription<data_center::answers::RegCodes> code_tables_;
  ui_data::WebAnswerReceiver<data_web_signal::HttpRequestFileRsp> file_replies_;
  ui_data::LinkStatusWatch link_;
};
