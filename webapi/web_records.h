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
#include "webapi/http_request_info.h"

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

struct GetLhbBranchSeatStockRsp : PagedRecord {};
struct GetLhbStockSeatStockRsp : PagedRecord {};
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
struct ZxgListRsp : HttpRequestInfo {};
struct UpdateZxgRsp : HttpRequestInfo {};
struct GetZxgGroupRsp : HttpRequestInfo {};
struct EditZxgGroupRsp : HttpRequestInfo {};
struct MoveZxgStockBetweenGroupsRsp : HttpRequestInfo {};
struct GetLhbMd5OfDateFileRsp : HttpRequestInfo {};
struct GetLhbLastestOnListStockInfoRsp : HttpRequestInfo {};
struct GetLhbLastestOnListStockRsp : HttpRequestInfo {};
struct GetLhbLastestOnListStockBranchRsp : HttpRequestInfo {};
struct GetLhbHeroBranchStatRsp : HttpRequestInfo {};
struct GetLhbBranchSeatAttentionRsp : HttpRequestInfo {};
struct GetStockInstitutionDetailsRsp : HttpRequestInfo {};
struct GetJueceStockSearchResultRsp : HttpRequestInfo {};
struct GetGsclArticleTagStockRsp : HttpRequestInfo {};
struct GetJcfjStockRsp : HttpRequestInfo {};
struct GetStockRadarRsp : HttpRequestInfo {};
struct GetLeadingBlockRsp : HttpRequestInfo {};
struct GetBullStockStyleRsp : HttpRequestInfo {};
struct GetBlockConstituentStockHotRsp : HttpRequestInfo {};
struct GetNetValMinuteRsp : HttpRequestInfo {};
struct GetSnFundDataRsp : HttpRequestInfo {};
struct GetSDCJGRsp : HttpRequestInfo {};
struct GetSnFundSouthDataRsp : HttpRequestInfo {};
struct GetStockCompareRsp : HttpRequestInfo {};
struct GetBlockTrendCommentRsp : HttpRequestInfo {};
struct HttpRequestFileRsp : HttpRequestInfo {};
struct HttpRequestFileCDNFirstRsp : HttpRequestInfo {};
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
// Holders: a season for which holder data exist.
struct CirHolderSeason {
  int32_t year = 0;
  int32_t quarter = 0;
};

struct GetCirHolderSeasonsRsp : HttpRequestInfo {
  std::vector<CirHolderSeason> seasons;  // in reply order
};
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
struct GetGeneExtractRsp : HttpRequestInfo {};
struct GetDynamicStockRsp : HttpRequestInfo {};
struct GetPoineerBlockRsp : HttpRequestInfo {};
struct GetPoineerStockRsp : HttpRequestInfo {};
struct GetMassStrategyCountRsp : HttpRequestInfo {};
struct GetMassStrategyStockRsp : HttpRequestInfo {};
struct GetShapeGroupStatRsp : HttpRequestInfo {};
struct GetShapeStockListRsp : HttpRequestInfo {};
struct GetMultiSignalStockListRsp : HttpRequestInfo {};
struct GetStockShapeListRsp : HttpRequestInfo {};
struct GetIndexTacticsRsp : HttpRequestInfo {};
struct GetIndexSignalPoolRsp : HttpRequestInfo {};
struct GetThreeFlowersStockRsp : HttpRequestInfo {};
struct UpdateMineMonitorWarningRsp : HttpRequestInfo {};
struct DeleteMineMonitorWarningRsp : HttpRequestInfo {};
struct GetStockHolderListRsp : HttpRequestInfo {};
struct GetDayListRsp : HttpRequestInfo {};
struct GetPrivatePlacementRsp : HttpRequestInfo {};
struct GetBlockStockHisMFlowRsp : HttpRequestInfo {};
struct GetFunctionExplainInfoRsp : HttpRequestInfo {};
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
struct GetSmChangeDateRsp : HttpRequestInfo {};
struct UserCommandPermissionRsp : HttpRequestInfo {};

}  // namespace data_web_signal
