// The response records of the web services, in namespace data_web_signal. Each record begins
// with its head, the copy of the request that produced it, so a receiver can tell by the head's
// identifier whose reply it holds even when the reply failed. The fields after the head are
// added with the worker step that fills them; a record without them carries only its head.
//
// Records are plain values: copying copies every member, the head included. A double field
// holding kMissingValue has no value.
//
// Thread safety: none of their own; a record belongs to one thread at a time (built on a worker,
// copied into the delivery, read by the receivers during the emission).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/userdata/login_user_record.h"
#include "data_center/structs/records.h"
#include "webapi/http_request_his_block_mf_info.h"
#include "webapi/http_request_info.h"
#include "webapi/sm_change_mark.h"
#include "webapi/web_records_fwd.h"  // FileResultMap
#include "webapi/zxg_request_info.h"  // watch-list
#include "win32/types.h"  // RECT of the change marks

namespace data_web_signal {

constexpr double kMissingValue = 7654321.0;

using ::LoginUserRecord;


// The paging members of a paged list reply's "data" object; all 0 and false when the reply
// carried none. A flag is true only for the JSON literal true.
struct PagedRecord : HttpRequestInfo {
  int32_t total = 0;
  int32_t pages = 0;
  int32_t pageNum = 0;
  int32_t pageSize = 0;
  int32_t size = 0;
  int32_t prePage = 0;
  int32_t nextPage = 0;
  bool isFirstPage = false;
  bool isLastPage = false;
  bool hasPreviousPage = false;
  bool hasNextPage = false;
};

// Top-trader list: one list entry of a branch or of a stock summary. Doubles are 0 when the
// reply carried none.
struct LhbSeatStock {
  int32_t market = 0;  // 0 for "marketType" 1, 1 for 2
  std::string stockCode;
  std::string stockName;
  int32_t tradeDate = 0;
  int32_t waveType = 0;
  double waveValue = 0;  // branch summaries only
  std::string waveName;
  double priceChg = 0;
  double tradeAmount = 0;
  double tradeMoney = 0;
  double buyAllMoney = 0;
  double sellAllMoney = 0;
};
struct GetLhbBranchSeatStockRsp : PagedRecord {
  std::vector<LhbSeatStock> entries;
};
struct GetLhbStockSeatStockRsp : PagedRecord {
  std::vector<LhbSeatStock> entries;
};
// One executive's (or a relative's) change in a company's shares.
struct ExecTradeItem {
  int32_t id = 0;
  int32_t comCode = 0;
  int32_t itemId = 0;
  std::string stockCode;  // ANSI code page, like every narrow text here
  std::string mngName;
  std::string post;
  int32_t indiId = 0;
  std::string holder;
  std::string relation;
  double beginVol = 0;
  double chngVol = 0;
  double chngPct = 0;
  double chngMoney = 0;
  double endVol = 0;
  std::string chngRsn;
  int32_t chngDay = 0;  // yyyymmdd
  double chegEp = 0;
  std::string curncy;
  int32_t holderCode = 0;
  int32_t isShortTrade = 0;
};

struct GetExecListRsp : PagedRecord {
  std::vector<ExecTradeItem> items;  // in reply order
};
// Holders: one of a holder institution's current positions.
struct CirHolderLastPositionItem {
  double declareClosePrice = 0;
  std::string declareDate;  // ANSI code page, as every narrow text of the holder records
  std::string endDate;
  int64_t holdNum = 0;
  int64_t addNum = 0;
  int32_t holderRetailNum = 0;
  int32_t holderForeignNum = 0;
  std::string holdDirection;
  std::string industry;
  int32_t market = 0;
  std::string code;
  double highestProfitRatio = 0;
};

struct GetCirHolderLastPositionRsp : PagedRecord {
  std::vector<CirHolderLastPositionItem> list;  // in reply order
};

// Holders: one trade of a holder institution as the season reports show it.
struct CirHolderTradeRecordItem {
  double declareClosePrice = 0;
  std::string declareDate;
  std::string endDate;
  int64_t holdNum = 0;
  std::string holderName;
  std::string holderNameDigest;
  std::string industry;
  std::string orgCode;  // the decimal text of the reply's number
  int32_t market = 0;
  std::string code;
  double profitRatio = 0;
  double highestProfitRatio = 0;
};

struct GetCirHolderTradeRecordRsp : PagedRecord {
  std::vector<CirHolderTradeRecordItem> list;  // in reply order
};

// The user's price alerts for one security; the window shows only the alerts whose flag is set.
struct SetMineMonitorWarningRsp : HttpRequestInfo {
  bool hasAlertPriceChgDown = false;
  double alertPriceChgDown = 0;
  bool hasAlertPriceChgUp = false;
  double alertPriceChgUp = 0;
  bool hasAlertPriceHigh = false;
  double alertPriceHigh = 0;
  bool hasAlertPriceLow = false;
  double alertPriceLow = 0;
};

// One holder's change in a private fund's holdings.
struct SmChangeDetailItem {
  bool bullFlag = false;
  std::string holderName;  // ANSI code page
  double holdVolume = kMissingValue;
  double changeVolume = kMissingValue;
  // Not filled from the web reply; the panels that share the entry fill them.
  double extraValue1 = kMissingValue;
  double extraValue2 = kMissingValue;
  std::string declareDateInt;
  std::string endDateInt;
  std::wstring holderId;
};

// One list per holding status, in the order "2", "1", "3", "4".
struct GetSmChangeDetailRsp : HttpRequestInfo {
  std::vector<SmChangeDetailItem> status2;
  std::vector<SmChangeDetailItem> status1;
  std::vector<SmChangeDetailItem> status3;
  std::vector<SmChangeDetailItem> status4;
};

// One point of a block's money-flow history.
struct BlockHisMFlowItem {
  int32_t market = -1;
  std::string code;
  std::string name;  // empty when the code table does not hold the block
  double value = 0;
};

// The head is the whole request, block type included, so that the panel can tell its two block
// types' answers apart.
struct GetBlockHisMFlowRsp : HttpRequestHisBlockMFInfo {
  std::vector<BlockHisMFlowItem> items;  // in reply order
};

// The only record without a head: its reply is matched by kind, not by request.
struct GetSimulatedTradeUserInfoRsp {
  int32_t httpStatus = 0;
  std::string userAccount;  // as the reply carried it (ANSI code page)
  std::string password;     // as the reply carried it; never logged
  std::string message;      // the service's reason when the account was not given
  bool timeout = false;
};

// A password or SMS-code login: the user as the reply described it and the service's message.
struct PwdLoginRsp : HttpRequestInfo {
  int32_t httpStatus = 0;
  LoginUserRecord userInfo;
  std::string message;  // UTF-8
  bool timeout = false;
  bool success = false;
};
struct SendPhoneAuthCodeRsp : HttpRequestInfo {
  int32_t httpStatus = 0;
  std::string errorCode;  // the reply's "status" when it was not "1" (ANSI code page)
  bool timeout = false;
  bool success = false;
};
struct PhoneAuthCodeLoginRsp : HttpRequestInfo {
  int32_t httpStatus = 0;
  LoginUserRecord userInfo;
  std::string message;  // UTF-8
  bool timeout = false;
  bool success = false;
};
struct GetNowTimeFromServerRsp : HttpRequestInfo {
  std::wstring timeStr;
  std::string time;  // the server's 64-bit milliseconds in decimal, sign kept
};
// Its head is the QR-code request once the token arrived, under the operation's identifier.
struct GetAuthTokenAndXcxQrcodeRsp : HttpRequestInfo {
  std::wstring authToken;
  std::wstring qrcodeFile;  // the saved image, set only when it was written
  int32_t status = 0;
  std::wstring message;
};
struct GetAuthTokenExchangeTokenRsp : HttpRequestInfo {
  std::wstring data;  // the user's central token
  int32_t status = 0;
  std::wstring message;
};
struct GetUserInfoRsp : HttpRequestInfo {
  int32_t userId = 0;
  std::wstring nickName;
  std::wstring ovNo;
};
struct AccountPwdLoginRsp : HttpRequestInfo {
  int32_t status = 0;
  std::wstring data;  // the user's central token
  std::wstring message;
};
// One banner of the login window or of the exit prompt.
struct BannerItem {
  int32_t isSkip = 0;
  std::string link;  // ANSI code page
  std::wstring imgUrlClient;
  std::wstring localImagePath;  // set once the image is downloaded
  bool downloaded = false;
};

struct GetLoginBannerRsp : HttpRequestInfo {
  int32_t httpStatus = 0;
  bool imageDownloaded = false;
  BannerItem banner;
  bool timeout = false;
};
struct GetBannerRsp : HttpRequestInfo {
  int32_t httpStatus = 0;
  bool decoded = false;
  std::vector<BannerItem> banners;
  bool timeout = false;
  bool isStart = false;  // show the banners when the program starts
};
// One security of the user's server-side watch-list.
struct ZxgServerStock {
  int32_t order = 0;   // running number within the whole reply, from 1
  int32_t order2 = 0;  // the same number
  int32_t groupId = 0;
  std::wstring code;
  int32_t market = 0;  // 0 Shenzhen, 1 Shanghai, 8 blocks
};

// One server group.
struct ZxgServerGroup {
  std::string groupName;  // ANSI code page
  std::string id;         // decimal
  int32_t defaultGroup = 0;
  int32_t sortNum = 0;
};
struct ZxgListRsp : HttpRequestZxgInfo {
  int32_t rspPlateId = 0;
  int32_t httpStatus = 0;  // 0 when no answer came
  std::wstring statusText;
  std::vector<ZxgServerStock> stocks;
};
struct UpdateZxgRsp : HttpRequestZxgInfo {
  int32_t rspPlateId = 0;
  int32_t httpStatus = 0;
  std::wstring requestUrl;
  bool rspFirstFlag = false;   // copied by the add step, clear in the delete reply
  bool rspSecondFlag = false;
  std::wstring statusText;
};
struct GetZxgGroupRsp : HttpRequestInfo {
  std::wstring statusText;
  std::vector<ZxgServerGroup> groups;  // by ascending sort number
};
struct EditZxgGroupRsp : HttpRequestZxgGroupInfo {
  std::string newGroupId;  // decimal, from a successful create or rename
  std::string errorCode;   // the status text when it is not "1"
  std::wstring statusText;
};
struct MoveZxgStockBetweenGroupsRsp : HttpRequestInfo {
  std::wstring statusText;
};
// Top-trader list: one branch on one side of a stock's list entry.
struct LhbBranch {
  std::string branchCode;
  std::string seatType;
  std::string branchName;
  double buyMoney = 0;
  double sellMoney = 0;
  std::string tagType;
  double successRateNext = 0;
};
// One stock on the list; |index| counts the accepted stocks of a reply from 0.
struct LhbOnListStock {
  int32_t index = 0;
  int32_t market = 0;  // 0 for "marketType" 1, 1 for 2
  std::string code;
  std::string name;  // from the code table
  int32_t waveType = 0;
  std::string waveName;
  double tradeMoney = 0;  // in yuan: the reply's value times 10000
  double buyAllMoney = 0;
  double sellAllMoney = 0;
  int32_t tradeDate = 0;
  int32_t starType = 0;
  double mainNetTurnover = 0;
  double allNetDealAmt = 0;
  double nextDayMainNetTurnover = kMissingValue;  // kMissingValue when the reply carries none
  int32_t continueLimitDays = 0;
  std::vector<std::string> seatTypeList;      // latest-stock replies only
  std::vector<std::string> sellSeatTypeList;  // latest-stock replies only
  std::vector<std::wstring> seatNameList;     // latest-stock replies only
  int32_t highAndLow = 0;                     // latest-stock replies only
  std::vector<LhbBranch> buyBranch;           // stock-info replies only
  std::vector<LhbBranch> sellBranch;          // stock-info replies only
};
// Statistics of one branch.
struct LhbHeroBranch {
  int32_t id = 0;
  std::string branchCode;
  std::string branchName;
  double capitalScale = 0;
  int32_t onlistCount = 0;
  double pricechgAvgNext = 0;
  double pricechgAvgDay3 = 0;
  double pricechgAvgDay5 = 0;
  double pricechgAvgDay10 = 0;
  double pricechgAvgDay20 = 0;
  std::string seatType;
  std::string strengthType;
  double successRateNext = 0;
  double successRateDay3 = 0;
  double successRateDay5 = 0;
  double successRateDay10 = 0;
  double successRateDay20 = 0;
};
struct GetLhbMd5OfDateFileRsp : HttpRequestInfo {
  std::wstring md5;
};
struct GetLhbLastestOnListStockInfoRsp : HttpRequestInfo {
  std::vector<LhbOnListStock> stocks;
};
struct GetLhbLastestOnListStockRsp : HttpRequestInfo {
  std::vector<LhbOnListStock> stocks;
  // The first stock of the reply carried a next-day value, so every stock holds its own.
  bool nextDayAvailable = false;
};
struct GetLhbLastestOnListStockBranchRsp : HttpRequestInfo {
  std::vector<LhbBranch> buyBranch;
  std::vector<LhbBranch> sellBranch;
};
struct GetLhbHeroBranchStatRsp : HttpRequestInfo {
  int32_t total = 0;
  int32_t limitStart = 0;
  int32_t limitEnd = 0;
  std::vector<LhbHeroBranch> branches;
};
struct GetLhbBranchSeatAttentionRsp : HttpRequestInfo {};
struct GetStockInstitutionDetailsRsp : HttpRequestInfo {};
// One stock found by the theme search or the stock-pool search; "--" marks a text the reply left
// out.
struct JueceSearchStock {
  std::string code;
  int16_t market = 0;
  std::string blockCode;  // theme search only
  std::string themeName = "--";       // the three theme texts: stock-pool search only
  std::string themeType = "--";
  std::string teachingSeries = "--";
  std::string publishDate = "--";      // "%Y-%m-%d", theme search
  std::string poolPublishDate = "--";  // "%Y-%m-%d", stock-pool search
  int32_t extraNumber = 0;             // not filled by the searches
  int32_t id = 0;                      // stock-pool search only
};

struct GetJueceStockSearchResultRsp : HttpRequestInfo {
  std::vector<JueceSearchStock> items;  // in reply order
};
// One stock of a strategy article's tag.
struct GsclTagStock {
  int32_t id = 0;
  int16_t market = 0;
  std::wstring code;
  std::wstring name;
  double price = 0;
  int32_t status = 0;
  double outPrice = 0;
  int32_t outDate = -1;  // -1: not out yet
  double yieldRate = 0;
  int32_t sortno = 0;
};

// Every tag has an entry in both maps, its stock list possibly empty.
struct GetGsclArticleTagStockRsp : HttpRequestInfo {
  std::map<int32_t, std::wstring> tagNames;
  std::map<int32_t, std::vector<GsclTagStock>> tagStocks;
};
struct GetJcfjStockRsp : HttpRequestInfo {};
// Stock-connect funds, block heat and trend comment, stock comparison. Narrow texts are in the
// ANSI code page; maps keyed by narrow text order by its bytes.
struct BlockHotItem {
  int32_t market = 0;  // of the block's identifier; its code part is not kept
  std::string blockCode;
  std::string name = "--";  // not sent by the service; left for the reader
  int32_t blockHotValue = 0;
};
struct GetBlockConstituentStockHotRsp : HttpRequestInfo {
  std::vector<BlockHotItem> blocks;  // in reply order
};
struct NetValMinuteItem {
  int32_t upNum = 0;
  int32_t flatNum = 0;
  int32_t downNum = 0;
  double priceChg = 0;
  std::string tradeDate;
  std::string dayAmtRemain;
  std::string indexCode;
  std::string indexName;
  std::string stockCode;
  std::string stockName;
};
struct GetNetValMinuteRsp : HttpRequestInfo {
  std::map<std::string, NetValMinuteItem> data;  // by "dataType"
};
// One of the day's most-traded stocks of the "sh" (market 1) or "sz" (market 0) list.
struct TopStockItem {
  int32_t market = 0;
  std::string securityCode;
  std::string securityName;
  double closePrice = 0;
  double changeRate = 0;
  std::string netBuyAmt;
  std::string buyAmt;
  std::string sellAmt;
  double dealAmt = 0;
  std::string tradeDate;
};
struct SnNorthFundHistoryItem {
  int32_t tradeDate = 0;  // yyyymmdd
  float netValSh = 0;
  float netValSz = 0;
  float netValSum = 0;
};
struct GetSnFundDataRsp : HttpRequestInfo {
  std::vector<SnNorthFundHistoryItem> history;
  std::vector<TopStockItem> sh;
  std::vector<TopStockItem> sz;
};
struct GetSDCJGRsp : HttpRequestInfo {
  std::vector<TopStockItem> sh;
  std::vector<TopStockItem> sz;
};
struct SnFundSouthChangeItem {
  int32_t up = 0;
  int32_t chp = 0;
  int32_t down = 0;
  double dayNetAmtIn = 0;
  double dayAmtRemain = 0;
  double blockChange = 0;
};
struct SnFundSouthTrendItem {
  std::string tradeDate;
  double hBalance = 0;
  double zBalance = 0;
  double hNetFlowIn = 0;
  double zNetFlowIn = 0;
};
struct SnFundSouthStockItem {
  int32_t market = 2;
  std::string stockCode;
  std::string stockName;
  double latest_price = 0;
  double px_change_rate = 0;
  double business_amount = 0;
  double px_change_balance = 0;
};
struct GetSnFundSouthDataRsp : HttpRequestInfo {
  std::map<std::string, SnFundSouthChangeItem> change;  // "sh2hk" and "sz2hk"
  std::vector<SnFundSouthTrendItem> trend;
  std::vector<SnFundSouthStockItem> sh2hk;
  std::vector<SnFundSouthStockItem> sz2hk;
};
// Row title to display text, per security of the comparison.
struct GetStockCompareRsp : HttpRequestInfo {
  std::map<std::string, std::string> firstRows;
  std::map<std::string, std::string> secondRows;
};
struct GetBlockTrendCommentRsp : HttpRequestInfo {
  std::string comment;
};
struct StockRadarItem {
  int32_t riskItemCount = 0;
  std::string riskItemList;
  int32_t market = 0;
  std::string code;
};

struct GetStockRadarRsp : HttpRequestInfo {
  int32_t totalCount = 0;
  std::vector<StockRadarItem> items;
};
// A leading block; only its code and hot value come from the reply, the rest is the pages'.
struct LeadingBlockItem {
  std::string blockCode;
  std::string extraText1;
  int32_t blockHotValue = 0;
  double extraValue1 = 0;
  std::string extraText2;
  double extraValue2 = 0;
  double extraValue3 = 0;
};

struct GetLeadingBlockRsp : HttpRequestInfo {
  std::string extraText;  // not filled from the reply
  std::vector<LeadingBlockItem> items;
};
struct BullStockStyleItem {
  std::string styleName;
  int32_t market = 0;
  std::string stockCode;
  std::string stockName;
  std::string description;
  double styleValue = 0;
  std::string calculateDate;  // as sent
};

struct GetBullStockStyleRsp : HttpRequestInfo {
  std::vector<BullStockStyleItem> items;
};
// Single-file downloads: the request's fields, copied; the signal's flag says whether the file
// is on disk.
struct HttpRequestFileRsp : HttpRequestInfo {
  std::wstring fileName;
  std::wstring localPath;
};
struct HttpRequestFileCDNFirstRsp : HttpRequestInfo {
  std::wstring path;  // server-relative, beginning with "/"
  std::wstring fileName;
  std::wstring localPath;
  bool cdnFirst = false;
};
// Holders: one of a stock's ten largest holders; narrow texts in the ANSI code page.
struct StockTop10Holder {
  int32_t market = 0;
  std::string code;
  std::string name;
  int32_t orgCode = 0;
  int64_t holdNum = 0;
  bool isRetail = false;  // a private fund
};

struct GetStockTop10HoldersRsp : HttpRequestInfo {
  std::vector<StockTop10Holder> holders;  // in reply order
};

// Holders: a holder institution's base information and track record.
struct GetCirHolderBaseInfoRsp : HttpRequestInfo {
  std::string firstDeclareDate;
  std::string firstEndDate;
  std::string holderName;
  std::string holderNameDigest;
  std::string latestDeclareDate;
  std::string latestEndDate;
  int32_t orgCode = 0;
  std::string orgType;
  std::map<std::string, int32_t> industryStat;  // industry name to weight
  double avgProfitRatio = 0;
  double maxProfitRatio = 0;
  int32_t negativeProfitRatio = 0;
  int32_t lteThirtyProfitRatio = 0;
  int32_t lteHundredProfitRatio = 0;
  int32_t gtHundredProfitRatio = 0;
};
struct GetCirHolderUnionFightRecordRsp : HttpRequestInfo {};
struct GetAddLikeRsp : HttpRequestInfo {
  std::string followContent;
};
struct GetDelLikeRsp : HttpRequestInfo {
  std::string followContent;
};

// One followed item of a module (200 foreign-capital holders, 300 executive-trade stocks).
struct LikeItem {
  std::string moduleCode;
  std::string moduleName;
  std::string followContent;
  std::string followDate;
  std::string comment;
  bool hasNew = false;  // only for the JSON literal true
};

struct GetLikeListRsp : HttpRequestInfo {
  std::vector<LikeItem> items;
};
// One month of executives' holding changes.
struct ExecPerMonthPositionItem {
  int32_t incrNum = 0;
  int32_t decrNum = 0;
  double incrRatio = 0;
  double decrRatio = 0;
  int32_t lastTradeDay = 0;
};

struct GetExecPerMonthPositionRsp : HttpRequestInfo {
  std::vector<ExecPerMonthPositionItem> data;
};
struct GetManagerMd5OfDateFileRsp : HttpRequestInfo {
  std::wstring md5;
};
struct GetPublicOfferingMd5OfDateFileRsp : HttpRequestInfo {
  std::wstring md5;
};
// Holders: a season for which holder data exist.
struct CirHolderSeason {
  int32_t year = 0;
  int32_t quarter = 0;
};

struct GetCirHolderSeasonsRsp : HttpRequestInfo {
  std::vector<CirHolderSeason> seasons;  // in reply order
};
struct GetSmChangeMd5OfDateFileRsp : HttpRequestInfo {};
struct GetBlockTradeMd5OfDateFileRsp : HttpRequestInfo {
  std::wstring md5;
};
// One block trade of a security, as the service lists them.
struct BlockTradeItem {
  std::wstring tradeDate;
  double dealPrice = 0;
  int64_t dealVolume = 0;  // shares
  double dealAmt = 0;
  double premiumRatio = 0;  // percent against the close
  std::wstring buyerName;
  std::wstring sellerName;
};
// The block-trade list of a security, asked for by the single-stock panel's analysis area.
struct GetBlockTradeListRsp : HttpRequestOwnedInfo {
  std::vector<BlockTradeItem> list;
};
// Gene extraction, chart patterns, stock pools and tactics: lists of securities picked by the
// service. Narrow texts are in the ANSI code page.
struct GeneExtractSummary {
  double maxProfitDay3 = 0;
  double avgProfitDay3 = 0;
  double successedRatioDay3 = 0;
  double maxProfitDay5 = 0;
  double avgProfitDay5 = 0;
  double successedRatioDay5 = 0;
  double maxProfitDay10 = 0;
  double avgProfitDay10 = 0;
  double successedRatioDay10 = 0;
  double maxProfitDay20 = 0;
  double avgProfitDay20 = 0;
  double successedRatioDay20 = 0;
};
struct GeneExtractItem {
  data_center::structs::StkInfo stock;
  int32_t startDate = 0;
  int32_t endDate = 0;
  double similarity = 0;
  double maxLossDay3 = 0;
  double maxProfitDay3 = 0;
  double chgBwdDay3 = 0;
  double maxLossDay5 = 0;
  double maxProfitDay5 = 0;
  double chgBwdDay5 = 0;
  double maxLossDay10 = 0;
  double maxProfitDay10 = 0;
  double chgBwdDay10 = 0;
  double maxLossDay20 = 0;
  double maxProfitDay20 = 0;
  double chgBwdDay20 = 0;
};
struct GetGeneExtractRsp : HttpRequestInfo {
  GeneExtractSummary summary;
  std::vector<GeneExtractItem> dataList;
};
struct GetDynamicStockRsp : HttpRequestInfo {
  int32_t total = 0;
  int32_t page = 0;
  int32_t totalPage = 0;
  std::vector<data_center::structs::StkInfo> resultList;
};
struct PoineerBlockItem {
  data_center::structs::StkInfo stock;
  int32_t number = 0;
};
struct GetPoineerBlockRsp : HttpRequestInfo {
  std::vector<PoineerBlockItem> blockIds;
};
struct GetPoineerStockRsp : HttpRequestInfo {
  std::vector<data_center::structs::StkInfo> stockIds;
};
struct MassStrategyCountItem {
  std::string name;
  int32_t count = 0;
  std::string type;
};
struct GetMassStrategyCountRsp : HttpRequestInfo {
  std::vector<MassStrategyCountItem> data;
};
struct GetMassStrategyStockRsp : HttpRequestInfo {
  std::vector<data_center::structs::StkInfo> stockIds;
};
struct ShapeGroupStatItem {
  std::string patternName;
  int32_t patternType = 0;
  int32_t patternCount = 0;
  int32_t oxBearType = 0;
  int32_t tradeDate = 0;
};
struct GetShapeGroupStatRsp : HttpRequestInfo {
  std::map<std::string, ShapeGroupStatItem> dataList;  // by pattern name, in byte order
};
struct ShapeStockItem {
  std::string code;
  int32_t market = 0;
  int64_t firstNumber = 0;
  int64_t secondNumber = 0;
};
struct GetShapeStockListRsp : HttpRequestInfo {
  std::vector<ShapeStockItem> stockIds;
};
struct MultiSignalStockItem {
  int32_t stockId = 0;  // the security identifier as received
  std::string code;
  int32_t market = 0;
  std::vector<std::string> patternNames;
};
struct GetMultiSignalStockListRsp : HttpRequestInfo {
  std::vector<MultiSignalStockItem> dataList;
};
struct StockShapeItem {
  std::string patternName;
  int32_t startDate = 0;
  int32_t endDate = 0;
};
struct GetStockShapeListRsp : HttpRequestInfo {
  std::vector<StockShapeItem> dataList;
};
struct IndexTacticsItem {
  data_center::structs::StkInfo stock;
  std::string stockName;  // not sent by the service; left for the panels
  int32_t tradeDate = 0;
  std::vector<std::string> desc;
};
struct GetIndexTacticsRsp : HttpRequestInfo {
  std::vector<IndexTacticsItem> data;
};
struct IndexSignalPoolItem {
  data_center::structs::StkInfo stock;
  std::string stockName;  // not sent by the service; left for the panels
  int32_t tradeDate = 0;
};
struct GetIndexSignalPoolRsp : HttpRequestInfo {
  std::vector<IndexSignalPoolItem> data;
};
struct GetThreeFlowersStockRsp : HttpRequestInfo {
  int32_t tradeDate = 0;
  std::vector<data_center::structs::StkInfo> stockIds;
};
// One statistics day of a security's Stock Connect holding.
struct HSGTZBItem {
  float holdNum = 0;
  float aStkPctCor = 0;
};

struct GetHSGTZBRsp : HttpRequestInfo {
  std::wstring stockCode;
  std::map<int32_t, HSGTZBItem> data;  // by day (yyyymmdd), one entry per day
};

struct GetHSGTMoneyRsp : HttpRequestInfo {
  int32_t direction = 0;            // the caller's market selector: 1 for "001", 0 for "003"
  std::map<int32_t, float> data;    // trade day to fund inflow, one entry per day
};

// One staff shareholding plan.
struct StaffStockItem {
  data_center::structs::StkInfo security;
  std::string planName;  // ANSI code page, like every narrow text here
  std::string stkSrc;
  std::string fundSrc;
  int32_t prg = 0;
  std::string partyTarg;
  double objStkNum = 0;
  double objStkPct = 0;
  double refCostPrc = 0;
  int32_t declareDay = 0;
};

struct GetStaffStockRsp : PagedRecord {
  std::vector<StaffStockItem> list;
};
struct UpdateMineMonitorWarningRsp : HttpRequestInfo {};
struct DeleteMineMonitorWarningRsp : HttpRequestInfo {};
// One holder of a security's top-holder list.
struct StockHolderItem {
  int64_t volume = 0;  // shares held
  std::wstring name;
  std::wstring change;  // "新进", "增持", "减持" or another text
  std::wstring type;    // the holder-type code ("007", "701", ...)
};
// The top holders of one report date.
struct StockHolderDateItem {
  double ratio = 0;        // the holders' total ratio, percent
  double ratioChange = 0;  // its change in percentage points, negative for a decrease
  std::wstring date;       // the report date as the date list shows it
  std::vector<StockHolderItem> holders;
};
// The top-holder list of a security, one record per report date, asked for by the single-stock
// panel's analysis area.
struct GetStockHolderListRsp : HttpRequestOwnedInfo {
  std::vector<StockHolderDateItem> list;
};
struct GetDayListRsp : HttpRequestInfo {
  std::vector<int32_t> dateList;  // yyyymmdd
};
struct GetPrivatePlacementRsp : HttpRequestInfo {};
// One constituent of a block with its money-flow value on a past day.
struct BlockStockHisMFlowItem {
  int16_t market = 0;
  std::string code;
  std::string name;  // empty when the code table does not hold the stock
  double value = 0;
  double cirShare = 0;
};

struct GetBlockStockHisMFlowRsp : HttpRequestInfo {
  std::vector<BlockStockHisMFlowItem> data;  // in reply order
};
struct GetFunctionExplainInfoRsp : HttpRequestInfo {
  std::string link;  // ANSI code page; empty until a reply names one
};
// Per-date indicator series of one security that no request asks for yet: the records are
// whole so that the chart's reply slots are, and a request added later only has to fill them.
struct ZbForeignHoldItem {
  int32_t value32 = 0;
  int64_t value64 = 0;
};
struct ZbInt64PairItem {
  int64_t first = 0, second = 0;
};
struct ZbWxppeItem {
  int64_t values[6] = {};
};
struct ZbCIItem {
  int32_t security1 = 0, security2 = 0;
  int64_t value1 = 0, value2 = 0;
};
struct GetZbDataForeignHoldRsp : HttpRequestInfo {
  int32_t stockId = 0;
  std::map<int32_t, ZbForeignHoldItem> data;  // yyyymmdd -> the day's values
};
struct GetZbDataMarginDeltaRsp : HttpRequestInfo {
  int32_t stockId = 0;
  std::map<int32_t, ZbInt64PairItem> data;
};
// Indicator data of one security from its multi-part data file: the first 16 bytes of each
// file entry (its key at bytes 8 to 11) with the entry's two values, by key.
struct ZbDataEntry {
  uint8_t bytes[16] = {};
  int64_t value64 = 0;
  int32_t value32 = 0;
};
struct GetZbDataShxRsp : HttpRequestInfo {
  std::wstring fileName;
  std::wstring localPath;
  int32_t stockId = 0;
  std::map<int32_t, ZbDataEntry> table;
};
struct GetZbDataVvtrRsp : HttpRequestInfo {
  int32_t stockId = 0;
  std::map<int32_t, int32_t> data;
};
struct GetZbDataWxppeRsp : HttpRequestInfo {
  int32_t stockId = 0;
  std::map<int32_t, ZbWxppeItem> data;
};
struct GetZbDataCIRsp : HttpRequestInfo {
  int32_t stockId = 0;
  std::map<int32_t, ZbCIItem> data;
};
struct GetMaResonateRsp : HttpRequestInfo {};
struct GetDPointSignalRsp : HttpRequestInfo {};
struct GetStockPickBasicRsp : HttpRequestInfo {};
struct GetStockPickIndustrySelectionRsp : HttpRequestInfo {};
struct GetStockPickFundSelectionRsp : HttpRequestInfo {};
struct GetStockPickFundamentalRsp : HttpRequestInfo {};
struct GetStockPickWhiteHorseBlueChipRsp : HttpRequestInfo {};
struct GetStockPickDtgsptVSelectionRsp : HttpRequestInfo {};
struct GetStockPickLatestDateRsp : HttpRequestInfo {};
struct GetSmOrgHldDetailRsp : HttpRequestInfo {};
// Capital lists, seats and their follow switches. A capital is also the row record of the
// hot-money grid, so it stays a plain value.
struct Cap {
  int32_t refCapId = 0;
  std::wstring refCapName;
  std::wstring updateTime;
  bool followFlag = false;  // true only for the JSON literal true
};
struct GetCapInfoListRsp : HttpRequestInfo {
  std::vector<Cap> data;
};
// A seat whose figures the reply leaves incomplete carries -1 and "-1" in them.
struct CapSeatItem {
  std::wstring branchName;
  int32_t branchCode = 0;
  std::wstring seatType;
  int32_t onlistCount = 0;
  std::wstring strengthType;
  bool followFlag = false;
  int32_t followId = 0;  // -1 when the reply's is null
};
struct GetCapSeatListRsp : HttpRequestInfo {
  std::wstring refCapDec;
  std::vector<CapSeatItem> list;
};
struct CapStockItem {
  std::wstring stockName;
  std::wstring stockCode;
  int32_t stockId = 0;
  int32_t tradeDate = 0;  // yyyymmdd
  double priceChg = 0;
  double buyAllMoney = 0;
  std::wstring waveName;
  std::wstring blockName;
};
struct GetCapStockListRsp : HttpRequestInfo {
  std::vector<CapStockItem> data;
};
// |data| is the server's identifier of the new follow entry; 0 after a failed reply.
struct AddFollowCapSeatRsp : HttpRequestInfo {
  int32_t data = 0;
};
struct CancelFollowCapSeatRsp : HttpRequestInfo {};
struct AddFollowCapRsp : HttpRequestInfo {};
struct CancelFollowCapRsp : HttpRequestInfo {};
struct GetSmSeriesListRsp : HttpRequestInfo {};
struct GetSmSeriesRelaListRsp : HttpRequestInfo {};
// The three-star tool: four kinds of evidence for one stock, a fund-fight summary, and the
// user's saved screening conditions. Narrow texts are in the ANSI code page.
struct ThreeStarHeroStockItem {
  int32_t tradeDate = 0;  // yyyymmdd
  std::string waveName;
  double priceChg = 0;
  double netMoney = 0;  // the day's buying minus its selling
};
struct ThreeStarCirHolderItem {
  std::string bullFlag;  // decimal text, "0" when the reply has none
  std::string holderName;
  int32_t changeVolume = 0;
  int64_t holdVolume = 0;
};
struct ThreeStarManageItem {
  int32_t chngDay = 0;
  std::string holder;
  std::string post;
  double chngVol = 0;
  double chngMoney = 0;
  double chngPct = 0;
  std::string relation;
  std::string chngRsn;
  double endVol = 0;
};
struct ThreeStarBlockTradeItem {
  std::wstring tradeDate;
  double dealPrice = 0;
  int32_t dealVolume = 0;  // truncated toward zero
  double dealAmt = 0;
  double premiunRatio = 0;
  std::wstring buyerName;
  std::wstring sellerName;
};
// Without a complete fund fight in the reply, |endDate| stays empty and the three figures 0.
struct GetThreeStarDetailRsp : HttpRequestInfo {
  std::vector<ThreeStarHeroStockItem> herostock;
  std::vector<ThreeStarCirHolderItem> cirholdernew;
  std::vector<ThreeStarManageItem> manage;
  std::vector<ThreeStarBlockTradeItem> blocktrade;
  std::string endDate;
  int64_t secAmt = 0;
  double mktSec = 0;
  double stkPct = 0;
};
struct SaveThreeStarConditionRsp : HttpRequestInfo {};
struct ThreeStarCondition {
  std::wstring conditionName;
  std::string conditionParam;
  std::string delItem;
};
struct GetThreeStarConditionRsp : HttpRequestInfo {
  std::vector<ThreeStarCondition> data;
};
struct DeleteThreeStarConditionRsp : HttpRequestInfo {};
struct GetSmChangeDateRsp : HttpRequestInfo {
  std::wstring fileName;
  std::wstring localPath;
  int32_t securityId = 0;
  std::map<int32_t, SmChangeMark> changeMarks;  // by date, yyyymmdd
};
// Holders: the circulating-holder lists, attention changes and the holder-change series. An
// attentionId of -1 marks an entry that is not on the user's attention list.
struct CirHolderBullItem {
  int32_t holderId = 0;
  std::wstring holderName;
  int32_t stockCountOperate = 0;
  int32_t stockCountCurrentHold = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoneyCurrent = 0;
  double holdPeriodAvg = 0;
  int32_t attentionId = -1;
  int32_t companyId = 0;
  int32_t productsId = 0;
  int32_t holderLinksType = 0;
  int32_t hasNew = 0;  // non-zero: shown with a new mark
};

struct GetCirHolderBullListRsp : HttpRequestInfo {
  std::vector<CirHolderBullItem> records;
};

struct CirHolderHoldRecordItem {
  int32_t stockId = 0;
  double maxHoldingCost = 0;
  int32_t holdingStatus = 0;
  int32_t holdingQuantity = 0;
  int32_t holdingPeriod = 0;
  int32_t changeVolume = 0;
  double floatingProfitLoss = 0;
  int32_t endDateInt = 0;
  int32_t attentionId = -1;
  std::wstring productsName;
  int32_t holderId = 0;
  double currentValue = 0;
  double holdingShareValue = 0;
  int32_t startEndDateInt = 0;
};

struct GetCirHolderHoldRecordListRsp : HttpRequestInfo {
  std::vector<CirHolderHoldRecordItem> records;
};

struct CirHolderJointStockItem {
  std::wstring stockCode;
  std::wstring stockName;
  std::wstring declareDate;
};

struct CirHolderJointOperationItem {
  std::wstring jointHolderName;
  int32_t attentionId = -1;
  int32_t commonStockNum = 0;
  std::vector<CirHolderJointStockItem> operateStockList;
};

struct GetCirHolderJointOperationListRsp : HttpRequestInfo {
  std::vector<CirHolderJointOperationItem> data;
};

struct GetCirHolderEndDateIntListRsp : HttpRequestInfo {
  std::vector<int32_t> data;  // yyyymmdd, in reply order
};

struct CirHolderPeriodStatsItem {
  int32_t stockId = 0;
  int32_t holdChangeCount = 0;
  int32_t holdingQuantityChange = 0;
  double increaseRatioToCirculating = 0;
  double increasedAmount = 0;
  std::wstring maxBullHolderName;
  int32_t declareDateInt = 0;
  std::wstring declareDate;
  int32_t endDateInt = 0;
  std::wstring trappedBullHolderName;
  double holdingCost = 0;
  double trappedRatio = 0;
  int32_t holdVolume = 0;
  int32_t bullHoldVolume = 0;
  int32_t attentionId = -1;
  int32_t holderId = 0;
  std::wstring blockName;
  double floatProfitRatio = 0;
  int32_t holderType = 0;
  double declareProfitRatio = 0;
  double declareRangeProfitRatio = 0;
};

struct GetCirHolderStockPeriodStatsListRsp : HttpRequestInfo {
  std::vector<CirHolderPeriodStatsItem> data;
};

struct CirHolderRobberyItem {
  int32_t stockId = 0;
  int32_t holdChangeCount = 0;
  int32_t holdVolume = 0;
  int32_t changeVolume = 0;
  std::wstring maxHolderName;
  double floatProfitRatio = 0;
  std::wstring blockName;
  int32_t declareDateInt = 0;
  int32_t endDateInt = 0;
  int32_t attentionId = -1;
  int32_t holderId = 0;
  int32_t holderType = 0;
};

struct GetCirHolderRobberyRsp : HttpRequestInfo {
  std::vector<CirHolderRobberyItem> list;
};

struct CirHolderHoldStatsItem {
  int32_t holderId = 0;
  std::wstring holderName;
  int32_t holdingStatus = 0;
  double holdingCosts = 0;
  double recordHoldPct = 0;
  double floatingProfitLoss = 0;
  int32_t attentionId = -1;
  int32_t bullFlag = 0;
  int32_t holderType = 0;
};

struct GetCirHolderStockHoldStatsLatListRsp : HttpRequestInfo {
  std::vector<CirHolderHoldStatsItem> data;
};

// The dated series of the holder-change indicator: yyyymmdd to change, ascending.
struct GetCirHolderChangeZbDataRsp : HttpRequestInfo {
  std::map<int32_t, int64_t> data;
};

struct CirHolderReturnInvestItem {
  std::wstring updateTime;
  int32_t profit = 0;
  int32_t loss = 0;
  int32_t profit20 = 0;
  int32_t profit50 = 0;
  int32_t profitBeyond50 = 0;
  int32_t loss20 = 0;
  int32_t loss50 = 0;
  int32_t lossBeyond50 = 0;
};

struct GetCirHolderReturnInvestListRsp : HttpRequestInfo {
  std::vector<CirHolderReturnInvestItem> data;
};

// A reply without "data" leaves the identifiers at -1: the change is confirmed, its entry unknown.
// The new entry's identifier is not named id, which would hide the head's request identifier.
struct CirHolderAddAttentionRsp : HttpRequestInfo {
  int32_t attentionId = -1;
  int32_t holderId = -1;
  int32_t stockId = -1;
};

struct CirHolderDelAttentionRsp : HttpRequestInfo {
  int32_t holderId = -1;
  int32_t stockId = -1;
};

struct CirHolderAttentionStockItem {
  int32_t stockId = 0;
  std::wstring holderName;
  double maxHoldingCost = 0;
  double floatingProfitLoss = 0;
  std::wstring attentionStockTime;  // at most 10 characters: the date part
  double attentionPriceFwd = 0;
  int32_t endDateInt = 0;
  std::wstring blockName;
  int32_t holderId = 0;
  int32_t attentionId = -1;
  int32_t holderType = 0;
};

struct GetCirHolderAttentionStockStatsListRsp : HttpRequestInfo {
  std::vector<CirHolderAttentionStockItem> data;
};

struct CirHolderOrgStatsItem {
  int32_t holderId = 0;
  std::wstring holderName;
  int32_t stockCountOperate = 0;
  int32_t stockCountCurrentHold = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoneyCurrent = 0;
  double holdPeriodAvg = 0;
  int32_t companyId = 0;
  int32_t productsId = 0;
  int32_t holderLinksType = 0;
  int32_t attentionId = -1;
  int32_t hasNew = 0;
};

struct GetCirHolderAttentionOrgStatsListRsp : HttpRequestInfo {
  std::vector<CirHolderOrgStatsItem> data;
};

// One holder organisation; also the row record of the private-fund grids, so a plain value.
struct CirHolderData {
  int32_t holderId = 0;
  std::wstring holderName;
  int32_t stockCountOperate = 0;
  int32_t stockCountCurrentHold = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoneyCurrent = 0;
  double holdPeriodAvg = 0;
  int32_t relatedFunds = 0;
  int32_t attentionId = -1;
  int32_t companyId = 0;
  int32_t productsId = 0;
  int32_t holderLinksType = 0;
  int32_t hasNew = 0;
};

// total, limitStart and limitEnd stay 0 when the reply carried no "records" array.
struct GetCirHolderDataPageListRsp : HttpRequestInfo {
  int32_t total = 0;
  int32_t limitStart = 0;
  int32_t limitEnd = 0;
  std::vector<CirHolderData> records;
};

struct CirHolderSeriesRelaItem {
  std::wstring holderName;
  int32_t stockCountOperate = 0;
  int32_t stockCountCurrentHold = 0;
  double successRate = 0;
  double returnAvg = 0;
  double holdCostMax = 0;
  double holdMoneyCurrent = 0;
  double holdPeriodAvg = 0;
  int32_t holderId = 0;
  int32_t companyId = 0;
  int32_t productsId = 0;
  int32_t holderLinksType = 0;
  int32_t attentionId = -1;
};

struct GetCirHolderSeriesRelaPageListRsp : HttpRequestInfo {
  std::vector<CirHolderSeriesRelaItem> records;
};
// One command the user may use; the main window looks its keyword up (exact comparison).
struct CommandPermissionItem {
  int32_t functionId = 0;  // 0 when the reply leaves it out
  std::wstring keyword;
  std::wstring name;
};
struct UserCommandPermissionRsp : HttpRequestInfo {
  std::vector<CommandPermissionItem> data;  // reply order
};

}  // namespace data_web_signal
