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
#include "webapi/http_request_info.h"
#include "webapi/zxg_request_info.h"  // watch-list

namespace data_web_signal {

constexpr double kMissingValue = 7654321.0;

using ::LoginUserRecord;

// The result of one static-file download: file name to result text.
using FileResultMap = std::map<std::wstring, std::wstring>;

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
struct GetCirHolderLastPositionRsp : PagedRecord {};
struct GetCirHolderTradeRecordRsp : PagedRecord {};
struct GetExecListRsp : PagedRecord {};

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

struct GetBlockHisMFlowRsp : HttpRequestInfo {
  std::vector<BlockHisMFlowItem> items;  // in reply order
};

// The only record without a head: its reply is matched by kind, not by request.
struct GetSimulatedTradeUserInfoRsp {};

struct PwdLoginRsp : HttpRequestInfo {};
struct SendPhoneAuthCodeRsp : HttpRequestInfo {};
struct PhoneAuthCodeLoginRsp : HttpRequestInfo {};
struct GetNowTimeFromServerRsp : HttpRequestInfo {};
struct GetAuthTokenAndXcxQrcodeRsp : HttpRequestInfo {};
struct GetAuthTokenExchangeTokenRsp : HttpRequestInfo {};
struct GetUserInfoRsp : HttpRequestInfo {};
struct AccountPwdLoginRsp : HttpRequestInfo {};
struct GetLoginBannerRsp : HttpRequestInfo {};
struct GetBannerRsp : HttpRequestInfo {};
// Watch-list: one stock of the server's list; numbered from 1 across all groups of a reply.
struct ZxgServerStock {
  int32_t order = 0;
  int32_t order2 = 0;  // the same number
  int32_t groupId = 0;
  std::wstring code;   // the key's part before the point
  int32_t market = 0;  // 0 "XSHE", 1 "XSHG", 8 "BLOCK"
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
struct GetJueceStockSearchResultRsp : HttpRequestInfo {};
struct GetGsclArticleTagStockRsp : HttpRequestInfo {};
struct GetJcfjStockRsp : HttpRequestInfo {};
struct GetStockRadarRsp : HttpRequestInfo {};
struct GetLeadingBlockRsp : HttpRequestInfo {};
struct GetBullStockStyleRsp : HttpRequestInfo {};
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
struct HttpRequestFileRsp : HttpRequestInfo {};
struct HttpRequestFileCDNFirstRsp : HttpRequestInfo {};
struct GetStockTop10HoldersRsp : HttpRequestInfo {};
struct GetCirHolderBaseInfoRsp : HttpRequestInfo {};
struct GetCirHolderUnionFightRecordRsp : HttpRequestInfo {};
struct GetCirHolderSeasonsRsp : HttpRequestInfo {};
struct GetAddLikeRsp : HttpRequestInfo {};
struct GetDelLikeRsp : HttpRequestInfo {};
struct GetLikeListRsp : HttpRequestInfo {};
struct GetExecPerMonthPositionRsp : HttpRequestInfo {};
struct GetManagerMd5OfDateFileRsp : HttpRequestInfo {};
struct GetPublicOfferingMd5OfDateFileRsp : HttpRequestInfo {};
struct GetSmChangeMd5OfDateFileRsp : HttpRequestInfo {};
struct GetBlockTradeMd5OfDateFileRsp : HttpRequestInfo {};
struct GetBlockTradeListRsp : HttpRequestInfo {};
struct GetHSGTZBRsp : HttpRequestInfo {};
struct GetHSGTMoneyRsp : HttpRequestInfo {};
struct GetStaffStockRsp : HttpRequestInfo {};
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
struct UpdateMineMonitorWarningRsp : HttpRequestInfo {};
struct DeleteMineMonitorWarningRsp : HttpRequestInfo {};
struct GetStockHolderListRsp : HttpRequestInfo {};
struct GetDayListRsp : HttpRequestInfo {};
struct GetPrivatePlacementRsp : HttpRequestInfo {};
struct GetBlockStockHisMFlowRsp : HttpRequestInfo {};
struct GetFunctionExplainInfoRsp : HttpRequestInfo {
  std::string link;  // ANSI code page; empty until a reply names one
};
struct GetZbDataForeignHoldRsp : HttpRequestInfo {};
struct GetZbDataMarginDeltaRsp : HttpRequestInfo {};
struct GetZbDataShxRsp : HttpRequestInfo {};
struct GetZbDataVvtrRsp : HttpRequestInfo {};
struct GetZbDataWxppeRsp : HttpRequestInfo {};
struct GetZbDataCIRsp : HttpRequestInfo {};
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
struct GetCapInfoListRsp : HttpRequestInfo {};
struct GetCapSeatListRsp : HttpRequestInfo {};
struct GetCapStockListRsp : HttpRequestInfo {};
struct AddFollowCapSeatRsp : HttpRequestInfo {};
struct CancelFollowCapSeatRsp : HttpRequestInfo {};
struct AddFollowCapRsp : HttpRequestInfo {};
struct CancelFollowCapRsp : HttpRequestInfo {};
struct GetSmSeriesListRsp : HttpRequestInfo {};
struct GetSmSeriesRelaListRsp : HttpRequestInfo {};
struct GetThreeStarDetailRsp : HttpRequestInfo {};
struct SaveThreeStarConditionRsp : HttpRequestInfo {};
struct GetThreeStarConditionRsp : HttpRequestInfo {};
struct DeleteThreeStarConditionRsp : HttpRequestInfo {};
struct GetCirHolderBullListRsp : HttpRequestInfo {};
struct GetCirHolderHoldRecordListRsp : HttpRequestInfo {};
struct GetCirHolderJointOperationListRsp : HttpRequestInfo {};
struct GetCirHolderEndDateIntListRsp : HttpRequestInfo {};
struct GetCirHolderStockPeriodStatsListRsp : HttpRequestInfo {};
struct GetCirHolderRobberyRsp : HttpRequestInfo {};
struct GetCirHolderStockHoldStatsLatListRsp : HttpRequestInfo {};
struct GetCirHolderChangeZbDataRsp : HttpRequestInfo {};
struct GetCirHolderReturnInvestListRsp : HttpRequestInfo {};
struct CirHolderAddAttentionRsp : HttpRequestInfo {};
struct CirHolderDelAttentionRsp : HttpRequestInfo {};
struct GetCirHolderAttentionStockStatsListRsp : HttpRequestInfo {};
struct GetCirHolderAttentionOrgStatsListRsp : HttpRequestInfo {};
struct GetCirHolderDataPageListRsp : HttpRequestInfo {};
struct GetCirHolderSeriesRelaPageListRsp : HttpRequestInfo {};
struct GetSmChangeDateRsp : HttpRequestInfo {};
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
