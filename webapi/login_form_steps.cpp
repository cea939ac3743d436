// The worker steps of the login window's form logins, its banners, the simulated-trading
// account and the indicator list. Their replies go to parsers of their own; no request body
// (phone numbers, passwords, codes) or reply reaches a log line.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/http_sync_helpers.h"
#include "webapi/data_web.h"
#include "webapi/login_reply_parsers.h"
#include "webapi/worker_step.h"

namespace {

// One exchange of the steps that decode the reply text with a parser of their own; true for
// status 200. Writes the transport-failure line without the body.
bool Fetch(const char* name, const HttpRequestInfo& request, bool post,
           const std::map<std::string, std::string>& headers, std::wstring* reply, int* status) {
  // A GET passes an empty body even when |request.body| holds text. |status| is written by the
  // exchange whatever the outcome, so callers can report it after a failure too.
  const bool ok = AUtil::Net::HttpRequestMethod(request.url, post ? request.body : std::wstring(),
                                                post, *reply, status, headers);
  if (!ok) {
    fw::log::LogError(L"%s | 数据获取失败，%d, %s", AnsiToWide(name), *status,
                      webstep::LoggedUrl(request.url));
  }
  return ok;
}

// Shared by the two login steps; |Rsp| must derive from HttpRequestInfo and have |success|,
// |userInfo|, |message| and |httpStatus|. Copying the request into the base part lets the receiver
// match the answer to its request. A failed exchange skips the parser, so |userInfo| and |message|
// keep their initial values and |httpStatus| tells what happened.
template <class Rsp>
Rsp RunLoginStep(const char* name, const HttpRequestInfo& request) {
  Rsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  if (Fetch(name, request, true, request.headers, &reply, &status)) {
    rsp.success = ParseLoginReply(reply, rsp.userInfo, rsp.message);
  }
  rsp.httpStatus = status;
  return rsp;
}

}  // namespace

void DataWeb::DoPwdLogin(const HttpRequestInfo& request) {
  const auto rsp = RunLoginStep<data_web_signal::PwdLoginRsp>("DataWeb::DoPwdLogin", request);
  DeliverPwdLogin(rsp.success ? 1 : 0, rsp);
}

void DataWeb::DoPhoneAuthCodeLogin(const HttpRequestInfo& request) {
  const auto rsp =
      RunLoginStep<data_web_signal::PhoneAuthCodeLoginRsp>("DataWeb::DoPhoneAuthCodeLogin", request);
  DeliverPhoneAuthCodeLogin(rsp.success ? 1 : 0, rsp);
}

// |errorCode| is filled only when the server answered with a "status" other than 1. After a
// transport failure or an unparsable reply it keeps its initial value, and |httpStatus| helps tell
// those cases apart.
void DataWeb::DoSendPhoneAuthCode(const HttpRequestInfo& request) {
  data_web_signal::SendPhoneAuthCodeRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  if (Fetch("DataWeb::DoSendPhoneAuthCode", request, true, request.headers, &reply, &status)) {
    rsp.success = ParseSendPhoneAuthCodeReply(reply, rsp.errorCode);
  }
  rsp.httpStatus = status;
  DeliverSendPhoneAuthCode(rsp.success ? 1 : 0, rsp);
}

// The flag follows the decoding alone: a banner whose image could not be downloaded is still
// delivered with flag 1, its link usable and |imageDownloaded| false.
void DataWeb::DoGetLoginBanner(const HttpRequestInfo& request) {
  data_web_signal::GetLoginBannerRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  bool decoded = false;
  if (Fetch("DataWeb::DoGetLoginBanner", request, false, request.headers, &reply, &status)) {
    decoded = ParseLoginBannerReply(reply, rsp.banner);
  }
  rsp.httpStatus = status;
  if (decoded) {
    const std::wstring name = L"login_bk_search.jpg";
    rsp.imageDownloaded = DownloadBannerImage(rsp.banner.imgUrlClient, name);
    if (rsp.imageDownloaded) {
      rsp.banner.downloaded = true;
      // The path is a plain concatenation with no separator added, and it is set only after a
      // successful download, so a filled path goes with |downloaded| true.
      rsp.banner.localImagePath = UserDataMgr::GetInstance().GetWorkDir() + name;
    }
  }
  DeliverGetLoginBanner(decoded ? 1 : 0, rsp);
}

// Common path of the exit and home banners. |*fetched| reports the exchange only, while
// |rsp.decoded| reports the parsing; the callers turn the first into the flag, so a receiver that
// gets flag 1 must still look at |decoded|.
data_web_signal::GetBannerRsp DataWeb::FetchBanners(const char* who, const HttpRequestInfo& request,
                                                    const wchar_t* folder_and_stem, bool* fetched) {
  data_web_signal::GetBannerRsp rsp;
  static_cast<HttpRequestInfo&>(rsp) = request;
  std::wstring reply;
  int status = 0;
  *fetched = Fetch(who, request, false, request.headers, &reply, &status);
  if (*fetched) rsp.decoded = ParseExitBannerReply(reply, rsp.banners, rsp.isStart);
  rsp.httpStatus = status;
  // Images are fetched only for a campaign that has started; otherwise the banners are returned
  // without local paths.
  if (rsp.decoded && rsp.isStart) {
    for (size_t i = 0; i < rsp.banners.size(); ++i) {
      data_web_signal::BannerItem& banner = rsp.banners[i];
      // The number is the position in |banners|, not in the reply, so skipped elements leave no
      // gap: the first exit banner is stored as "Exit/exit_bk0.png". A failed download affects its
      // own banner only, and the loop goes on.
      const std::wstring name = folder_and_stem + std::to_wstring(i) + L".png";
      if (DownloadBannerImage(banner.imgUrlClient, name)) {
        banner.downloaded = true;
        banner.localImagePath = UserDataMgr::GetInstance().GetWorkDir() + name;
      }
    }
  }
  return rsp;
}

void DataWeb::DoGetExitBanner(const HttpRequestInfo& request) {
  bool fetched = false;
  data_web_signal::GetBannerRsp rsp = FetchBanners("DataWeb::DoGetExitBanner", request, L"Exit/exit_bk", &fetched);
  DeliverGetExitBanner(fetched ? 1 : 0, rsp);
}

void DataWeb::DoGetHomeBanner(const HttpRequestInfo& request) {
  bool fetched = false;
  data_web_signal::GetBannerRsp rsp = FetchBanners("DataWeb::DoGetHomeBanner", request, L"Home/home_bk", &fetched);
  DeliverGetHomeBanner(fetched ? 1 : 0, rsp);
}

// Takes a bare URL, so the request is built here and sent without headers. Flag 1 needs three
// steps in a row: the exchange, the parsing and the saving of the account. If the server refuses,
// |message| may hold its text while |saved| stays false.
void DataWeb::DoGetSimulatedTradeUserInfo(const std::wstring& url) {
  data_web_signal::GetSimulatedTradeUserInfoRsp rsp;
  HttpRequestInfo request;
  request.url = url;
  std::wstring reply;
  int status = 0;
  bool saved = false;
  if (Fetch("DataWeb::DoGetSimulatedTradeUserInfo", request, false, {}, &reply, &status) &&
      ParseSimulatedTradeUserInfoReply(reply, rsp.userAccount, rsp.password, rsp.message)) {
    saved = SaveAccountInfo(rsp);
  }
  rsp.httpStatus = status;
  DeliverGetSimulatedTradeUserInfo(saved ? 1 : 0, rsp);
}

// Posts no record: the list goes straight to the user data manager. A failed exchange or malformed
// reply leaves the stored list alone, but a well-formed reply with a "status" other than "1"
// parses to an empty list, which is stored as well.
void DataWeb::DoGetAllZbList(const HttpRequestInfo& request) {
  std::wstring reply;
  int status = 0;
  if (!Fetch("DataWeb::DoGetAllZbList", request, false, request.headers, &reply, &status)) return;
  std::vector<ZbListEntry> list;
  if (ParseAllZbListReply(reply, list)) UserDataMgr::GetInstance().SetAllZbList(std::move(list));
}
