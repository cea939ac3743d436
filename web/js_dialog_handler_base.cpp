/*
 * Takes the commands a page sends and carries them out on the window this listener belongs to.
 * OnjsCallback is the one way in: it turns away frames of other hosts, settles a few names on the
 * spot and hands the rest to a member function of their own. Each of those parses the argument
 * text, checks the members it needs and, unless the link goes to the outside browser, asks
 * PageTagHandler for the object to act on. Malformed arguments therefore end a command before any
 * panel or window is asked for.
 */
#include "web/js_dialog_handler_base.h"

#include <json/value.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "web/common_pop_web_frm.h"
#include "shell/link_opener.h"
#include "web/own_web_hosts.h"
#include "web/page_json.h"

namespace {

constexpr uint16_t kPdfPageType = 101;
constexpr uint16_t kPdfWebType = 7;
constexpr int kShowReserved = 0;
constexpr uint16_t kShowSource = 18;

// A member read as text where the page must have written text. Numbers, arrays and objects
// cannot be read so; null reads as empty and a boolean as its word, as the JSON library
// always read them.
class NotText : public std::exception {};

// The NotText thrown here is caught in OnjsCallback, which drops the whole command with a log
// line. A "setcode" written as the number 1 instead of the text "1" ends that way.
std::string MemberAsText(const Json::Value& member) {
  switch (member.type()) {
    case Json::nullValue: return std::string();
    case Json::stringValue: return member.asString();
    case Json::booleanValue: return member.asBool() ? "true" : "false";
    default: throw NotText();
  }
}

// The leading decimal number of `text` as a market (blanks and a sign first, as atoi reads
// it); 0 when it starts with no digit, -1 when it is no 16-bit number.
int16_t MarketOf(const std::string& text) {
  // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
  // turn a good number into -1.
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  // "70000" converts but lies above 32767, so it gives -1. Conversion stops at the first character
  // that is no digit: "1abc" gives 1.
  if (errno == ERANGE || value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
    return -1;
  }
  return static_cast<int16_t>(value);
}

// "SH" and "SS" are Shanghai (1), "SZ" Shenzhen (0), in any letter case; -1 for others.
int MarketOfPrefix(const std::string& prefix) {
  std::string upper = prefix;
  for (char& c : upper) {
    // Only ASCII letters are folded, so the result does not depend on the C locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "SH" || upper == "SS") return 1;
  if (upper == "SZ") return 0;
  return -1;
}

bool IsInt32(const Json::Value& v) {
  // The type is tested first because isInt alone also accepts a real such as 3.0. An unsigned
  // value above 2147483647 passes the type test and fails isInt, so asInt cannot throw after a
  // true result.
  return (v.type() == Json::intValue || v.type() == Json::uintValue) && v.isInt();
}

// A page may open web pages only: a local file, a script or a data address is refused.
bool OpensWebOnly(const char* command, const std::string& url) {
  if (IsWebLink(Utf8ToWide(url))) return true;
  // The address is redacted before it is cut to 64 bytes, so the cut cannot split a part that
  // redaction has yet to find.
  fw::log::LogWarning(L"[CJsDialogHandlerBase][OnjsCallback]%s refused a non-web address %s", Utf8ToWide(command),
                      Utf8ToWide(fw::log::RedactUrl(url).substr(0, 64)));
  return false;
}

bool ParseOrWarn(const cefrel::JsonInfo& info, Json::Value* root) {
  if (web_json::ParsePageJson(info.jsoncode, root)) return true;
  fw::log::LogWarning(L"[CJsDialogHandlerBase][OnjsCallback]unparsable json! %s",
                      Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
  return false;
}

}  // namespace

global::IPageTagHandler* CJsDialogHandlerBase::PageTagHandler() const {
  // Looked up anew for each command, so a change through set_owner_window counts from the next
  // command on.
  return m_hOwnerWnd ? FindPageTagHandler(m_hOwnerWnd) : GetDefaultPageTagHandler();
}

void CJsDialogHandlerBase::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_uiThread);
  const std::string& command = info.cmdline;
  // Only the program's own pages drive it; the frame that called counts.
  if (!IsOwnWebHost(info.origin)) {
    fw::log::LogWarning(L"[CJsDialogHandlerBase][OnjsCallback]%s refused for frame %s", Utf8ToWide(command),
                        Utf8ToWide(fw::log::RedactUrl(info.origin)));
    return;
  }
  if (command == "user.info" || command == "click.id") return;
  if (command == "userbase.info") {
    fw::log::LogInfo(L"[CJsDialogHandlerBase][OnjsCallback]handle JSONCMD_TYPE_USER_BASE_INFO");
    return;
  }
  // Runs outside the try block below: OnOpenBrowser tests the type of each value before it reads
  // it.
  if (command == "open_browser") {
    OnOpenBrowser(info);
    return;
  }
  // Stays null for a name that is not listed, and the command then ends without its arguments
  // being parsed. The steps share one signature so that a single try block covers them.
  void (CJsDialogHandlerBase::*step)(const cefrel::JsonInfo&) = nullptr;
  if (command == "open.stock") step = &CJsDialogHandlerBase::OnOpenStock;
  else if (command == "open.pdf") step = &CJsDialogHandlerBase::OnOpenPdf;
  else if (command == "popup.webwnd") step = &CJsDialogHandlerBase::OnPopupWebWnd;
  if (!step) return;
  try {
    (this->*step)(info);
  } catch (const std::exception&) {
    // Reached by NotText and by any other standard exception out of a step. Only the rest of that
    // step is lost; the next command starts afresh.
    fw::log::LogError(L"[CJsDialogHandlerBase][OnjsCallback]parse json crashed! %s",
                      Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
  }
}

void CJsDialogHandlerBase::OnOpenStock(const cefrel::JsonInfo& info) {
  Json::Value parsed;
  if (!ParseOrWarn(info, &parsed) || !parsed.isObject()) return;
  // Through a const reference, operator[] gives a null value for an absent member; on the
  // non-const object it would insert one.
  const Json::Value& root = parsed;
  // "type" only has to be present; its value is not read here.
  if (!root.isMember("setcode") || !root.isMember("type")) return;
  const Json::Value& codeValue = root["code"];
  if (!codeValue.isString()) return;
  // A null "setcode" passes the isMember test, reads as empty text and so becomes market 0.
  const int16_t market = MarketOf(MemberAsText(root["setcode"]));
  const std::wstring code = Utf8ToWide(codeValue.asString());

  std::vector<StockCodeItem> items;
  // Stays -1 when the requested code is not among the listed items.
  int32_t start = -1;
  const Json::Value& listValue = root["stockList"];
  if (listValue.isString()) {
    for (const std::string& entry : SplitString(listValue.asString(), ",", false)) {
      const std::vector<std::string> parts = SplitString(entry, ".", false);
      if (parts.size() != 2) continue;
      const int entryMarket = MarketOfPrefix(parts[0]);
      if (entryMarket < 0) continue;
      StockCodeItem item;
      item.market = static_cast<uint16_t>(entryMarket);
      item.code = Utf8ToWide(parts[1]);
      // The index counts accepted items, not entries of the text. For code "000001" and the list
      // "SH.600000,XX.1,SZ.000001", the XX entry is skipped, so start becomes 1 and not 2. It must
      // be taken before push_back, while size() is still the new item's index.
      if (item.code == code) start = static_cast<int32_t>(items.size());
      items.push_back(std::move(item));
    }
  }

  data_center::MarketCodeInfo entry;
  // The lookup takes the code in the ANSI code page and returns the name in it, hence the
  // conversion on either side.
  data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, WideToAnsi(code), entry);
  const std::wstring name = AnsiToWide(entry.sName);

  global::IPageTagHandler* handler = PageTagHandler();
  if (!handler) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  // The choice depends on the accepted items alone: a list whose entries were all skipped is
  // treated like no list.
  if (!items.empty()) CreateSingleDetailListEnterCommand(start, items, &command);
  else CreateSingleDetailJPJLEnterCommand(&command);
  // The command must be handed over before any Show call, because the id returned here is what
  // ties the shown view to it. After the move this function no longer owns it.
  const int32_t enterId = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"[CJsDialogHandlerBase] OnjsCallback UpdateShowSingleDetailEnterInfo[%d]...", enterId);

  // The first matching category wins. A block is shown by its code alone, without market or name,
  // and a code of no category shows nothing.
  if (stockcategory::IsShangHaiAndShenZhen_SingleStock(market, code)) {
    handler->ShowSingleStock(market, code, name, enterId, kShowReserved, kShowSource, global::ZBConfigs());
  } else if (stockcategory::IsZhiShu(market, code)) {
    handler->ShowIndexStock(market, code, name, enterId, kShowReserved, kShowSource, global::ZBConfigs());
  } else if (stockcategory::IsBlock(market, code)) {
    handler->ShowBlockStock(code, std::wstring(), enterId, kShowReserved, kShowSource, global::ZBConfigs());
  } else {
    return;
  }
  // Written for all three kinds of view, although the text names only ShowSingleStock.
  fw::log::LogInfo(L"[CJsDialogHandlerBase] OnjsCallback ShowSingleStock[%d]...", enterId);
}

void CJsDialogHandlerBase::OnOpenPdf(const cefrel::JsonInfo& info) {
  Json::Value parsed;
  if (!ParseOrWarn(info, &parsed) || !parsed.isObject()) return;
  const Json::Value& root = parsed;
  const Json::Value& url = root["url"];
  const Json::Value& title = root["title"];
  // An absent "url" or "title" reads as null and fails isString, so both are required. The type
  // tests stand first because asString throws on an array or object.
  if (!url.isString() || !title.isString() || !OpensWebOnly("open.pdf", url.asString())) return;
  global::IPageTagHandler* handler = PageTagHandler();
  if (!handler) return;
  handler->ShowWebTagPanel(kPdfPageType, kPdfWebType, Utf8ToWide(title.asString()), Utf8ToWide(url.asString()));
}

void CJsDialogHandlerBase::OnPopupWebWnd(const cefrel::JsonInfo& info) {
  Json::Value parsed;
  if (!ParseOrWarn(info, &parsed) || !parsed.isObject()) return;
  const Json::Value& root = parsed;
  const Json::Value& url = root["url"];
  const Json::Value& title = root["title"];
  if (!url.isString() || !title.isString() || !OpensWebOnly("popup.webwnd", url.asString())) return;
  const Json::Value& typeValue = root["type"];
  // The window type is 16 bits: a larger page number keeps its low half, as it always did.
  const uint16_t type = IsInt32(typeValue) ? static_cast<uint16_t>(typeValue.asInt()) : 0;
  global::IPageTagHandler* handler = PageTagHandler();
  if (!handler) return;
  CommonPopWebFrmMgr* manager = handler->GetCommonPopWebFrmMgr(false);
  if (!manager) return;
  manager->Show(Utf8ToWide(title.asString()), Utf8ToWide(url.asString()), type);
}

// Text that does not parse is dropped here without the warning that ParseOrWarn writes for the
// other commands. The address goes on as it came, without a call to OpensWebOnly.
void CJsDialogHandlerBase::OnOpenBrowser(const cefrel::JsonInfo& info) {
  Json::Value parsed;
  if (!web_json::ParsePageJson(info.jsoncode, &parsed) || !parsed.isObject()) return;
  const Json::Value& root = parsed;
  const Json::Value& url = root["url"];
  if (!url.isString()) return;
  OpenLinkInBrowser(Utf8ToWide(url.asString()));
}
