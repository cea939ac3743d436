// The reply decoders of the login phase that live apart from their worker steps: the watch-list,
// the list of all indicators, the simulated-trading account, the banners and the SMS-code
// request. Each takes the reply text, fills outputs the caller owns and says whether the reply
// was usable. They log nothing and never throw: a malformed reply, a root that is not an
// object or a member of the wrong type gives false or skips the piece, never a crash.
//
// Thread safety: plain functions over their arguments (the watch-list parser also reads the
// market data store, which locks itself); any thread.
#pragma once

#include <string>
#include <vector>

#include "base/userdata/zb_list_entry.h"
#include "webapi/web_records.h"

namespace data_center {
class CPTDBEngine;
}

// Clears both outputs, then: false when the reply is not JSON, not an object, or its "status"
// is not a text. Otherwise |status| gets that text and the result is true; only with "1" are
// the securities of every group's "list" appended, those with a known code (|engine|'s code
// tables), a suffix XSHE, XSHG or BLOCK and a "groupId", numbered on from 1 across groups.
bool ParseZxgListReply(const std::wstring& reply, std::vector<data_web_signal::ZxgServerStock>& list,
                       std::wstring& status, const data_center::CPTDBEngine& engine);
// The same against the process's market data store.
bool ParseZxgListReply(const std::wstring& reply, std::vector<data_web_signal::ZxgServerStock>& list,
                       std::wstring& status);

// Clears |list|; false when the reply is not JSON, not an object or has no non-null "status";
// otherwise true, with entries only when "status" is "1": each element of "data" holding
// "product_id", "id", "keywords" and "targetName" gives one.
bool ParseAllZbListReply(const std::wstring& reply, std::vector<ZbListEntry>& list);

// Read as the ANSI code page by the narrow JSON reader. True only for "status" 1 with a "data"
// holding "userAccount" and "password" (then both are copied); another status copies "message"
// into |message| and gives false. A "status" without an integer form gives false.
bool ParseSimulatedTradeUserInfoReply(const std::wstring& reply, std::string& userAccount,
                                      std::string& password, std::string& message);

// "status" "1" and a non-empty "data" whose first element holds "isSkip", "link" and
// "imgUrlClient": those three fill |banner| (its other fields stay) and the result is true.
bool ParseLoginBannerReply(const std::wstring& reply, data_web_signal::BannerItem& banner);

// Appends one banner per element of "data" holding "isSkip", "link" and "imgUrlClient"; true
// when at least one was appended. |isStart| ends true only when some element carried "isStart"
// and every one that did held 1 or more; a reply refused before "data" leaves it unchanged.
bool ParseExitBannerReply(const std::wstring& reply, std::vector<data_web_signal::BannerItem>& banners,
                          bool& isStart);

// True when "status" is "1" (|status| untouched); another status, as text in the ANSI code
// page, goes to |status| and gives false.
bool ParseSendPhoneAuthCodeReply(const std::wstring& reply, std::string& status);

// The password and SMS-code login replies: {"status":"1","message":...,"data":{the user}}.
// |message| gets the reply's "message" (UTF-8) whatever the status; |user| is filled from
// "data" ("centralToken", "phoneNumber", "phoneMask", "userId", "nickName", "avatarUrl",
// "realName", "productId", "vipFlag", "level2Flag", "userType", "inviteCode", "channelId",
// "registerTime", "lastLoginTime"). True only for "status" "1" with a non-empty "centralToken".
bool ParseLoginReply(const std::wstring& reply, LoginUserRecord& user, std::string& message);
