// SimTradeLauncher: the main panel's simulated-trading button. The first click of a run asks
// the web service for the simulated-trading account (the web client writes the account file
// for the trading client) with a time-out; once the account came, every click starts the
// trading client that lies under the installation root ("trade/MorsandClient.exe"), or raises
// it when it runs. A failed or timed-out request asks whether to try again.
//
// Every attempt gets a number. Replies and time-outs arrive in the order of their attempts (one
// of each per attempt), so the n-th reply and the n-th time-out belong to attempt n: one of an
// earlier attempt than the current one, or of an attempt already answered, is dropped. Without
// that a retry's request would take the old attempt's late time-out for its own and drop the
// real reply.
//
// Thread safety: UI thread only; the web client delivers the reply on the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "shell/ui_data/web_answer_receiver.h"
#include "webapi/web_records_fwd.h"
#include "win32/types.h"

class SimTradeLauncher {
 public:
  // What it uses of the rest of the program; an empty member takes the program's own.
  struct Services {
    std::function<bool()> isGuest;           // default: the guest account is current
    std::function<void()> guestPrompt;       // the guest log-in prompt; default: nothing
    std::function<void()> request;           // default: DataWeb::GetSimulatedTradeUserInfo
    std::function<void()> postTimeout;       // default: GlobalDataMgr's time-out (made when missing)
    std::function<DWORD(const std::wstring&)> findProcess;  // default: FindProcessIdByName
    std::function<bool(DWORD)> activate;                    // default: ActivateRunningInstance
    // Starts a program with the "open" verb; default: ShellExecuteW.
    std::function<void(const std::wstring& path, int show)> start;
    // ShowMsgBox (owner, title, subtitle, body, show cancel, icon); default: the real box.
    std::function<int(HWND, const wchar_t*, const wchar_t*, const wchar_t*, int, int)> msgBox;
  };

  static constexpr const wchar_t* kClientName = L"MorsandClient.exe";

  explicit SimTradeLauncher(Services services = {});
  ~SimTradeLauncher();
  SimTradeLauncher(const SimTradeLauncher&) = delete;
  SimTradeLauncher& operator=(const SimTradeLauncher&) = delete;

  // The button's click; |owner| is the host window of the boxes.
  void OnClick(HWND owner);
  // The account reply (or time-out).
  void OnReply(int success, const data_web_signal::GetSimulatedTradeUserInfoRsp& reply);

  bool ready() const { return ready_; }
  bool busy() const { return busy_; }
  int attempt() const { return attempt_; }

  // The trading client's path under the installation root.
  static std::wstring ClientPath();

 private:
  void StartAttempt();
  void StartClient(int show);

  Services services_;
  HWND owner_ = nullptr;
  bool ready_ = false;
  bool busy_ = false;
  int attempt_ = 0;          // the number of the last attempt started
  int answered_ = 0;         // the number of the last attempt that was answered
  int replies_seen_ = 0;     // replies that arrived, counted in their order
  int timeouts_seen_ = 0;    // time-outs that arrived, counted in their order
  // Held for the launcher's life, so that every reply and time-out is counted, also those that
  // arrive after their attempt was answered. Last: it stops delivering before the rest goes.
  ui_data::WebAnswerReceiver<data_web_signal::GetSimulatedTradeUserInfoRsp> replies_;
};
