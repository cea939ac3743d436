/*
 * A click starts or raises the trading client at once when ready_ is set; until then it begins a
 * web request paired with a time-out, and the first success sets ready_ for good. busy_ stays set
 * from such a click through every retry, so further clicks are dropped until the attempt ends in a
 * start or a declined retry. An empty member of services_ falls back to the program's own function
 * at the point of the call.
 */
#include "app/main_window/sim_trade_launcher.h"

#include <filesystem>

#include "app/global_data_mgr/global_data_mgr.h"
#include "base/files/app_paths.h"
#include "base/sys/process_control.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/msg_box.h"
#include "webapi/data_web.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records.h"
#include "win32/shell.h"

SimTradeLauncher::SimTradeLauncher(Services services)
    : services_(std::move(services)),
      replies_(ui_data::web_answers::GetSimulatedTradeUserInfo{},
               [this](bool ok, const data_web_signal::GetSimulatedTradeUserInfoRsp& reply) { OnReply(ok, reply); }) {}

SimTradeLauncher::~SimTradeLauncher() = default;

std::wstring SimTradeLauncher::ClientPath() {
  return (std::filesystem::path(GetHomeDir()) / "trade" / kClientName).wstring();
}

void SimTradeLauncher::OnClick(HWND owner) {
  owner_ = owner;
  const bool guest = services_.isGuest ? services_.isGuest()
                                       : UserDataMgr::GetInstance().current_account_id == UserDataMgr::kGuestId;
  if (guest) {
    if (services_.guestPrompt) services_.guestPrompt();
    return;
  }
  if (busy_) return;
  busy_ = true;
  if (ready_) {
    const DWORD pid = services_.findProcess ? services_.findProcess(kClientName) : FindProcessIdByName(kClientName);
    if (pid == 0) {
      StartClient(SW_SHOWMAXIMIZED);
    } else if (services_.activate) {
      services_.activate(pid);
    } else {
      ActivateRunningInstance(pid);
    }
    busy_ = false;
    return;
  }
  StartAttempt();
}

// The number goes up before the request leaves, so an answer is always compared with the attempt
// that caused it. Without a web client nothing is sent and the time-out ends the attempt.
void SimTradeLauncher::StartAttempt() {
  ++attempt_;
  if (services_.request) {
    services_.request();
  } else if (DataWeb* web = DataWeb::GetInstance()) {
    web->GetSimulatedTradeUserInfo();
  }
  if (services_.postTimeout) {
    services_.postTimeout();
  } else {
    GlobalDataMgr::GetInstance()->PostGetSimulatedTradeUserInfoTimeout();  // made when missing
  }
}

void SimTradeLauncher::StartClient(int show) {
  const std::wstring path = ClientPath();
  // Only the program under the installation root is started; without it nothing happens.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    fw::log::LogInfo(L"[SimTradeLauncher] no trading client at %s", path);
    return;
  }
  if (services_.start) {
    services_.start(path, show);
  } else {
    ShellExecuteW(nullptr, L"open", path.c_str(), L"", nullptr, show);
  }
}

// Counting comes before the checks, so dropped answers keep the order too. Example: attempt 1
// times out and is retried as attempt 2; its late reply makes replies_seen_ 1, which is not 2, and
// is dropped, and the next reply counts 2 and is taken.
void SimTradeLauncher::OnReply(int success, const data_web_signal::GetSimulatedTradeUserInfoRsp& reply) {
  const int of = reply.timeout ? ++timeouts_seen_ : ++replies_seen_;
  if (!busy_ || of != attempt_ || answered_ == attempt_) return;
  answered_ = attempt_;
  if (!reply.timeout && success) {
    ready_ = true;
    StartClient(SW_SHOW);
    busy_ = false;
    return;
  }
  const wchar_t* body = reply.timeout ? L"获取模拟交易账户超时，是否重新获取。" : L"获取模拟交易账户失败，是否重新获取。";
  const int answer = services_.msgBox ? services_.msgBox(owner_, L"提示", nullptr, body, 1, 3)
                                      : ShowMsgBox(owner_, L"提示", nullptr, body, 1, 3);
  // Only 0 retries. busy_ and answered_ are already set while the box is open, so a click or the
  // same attempt's second answer changes nothing.
  if (answer != 0) {
    busy_ = false;
    return;
  }
  StartAttempt();
}
