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
struct GetCirHolderLastPositionRsp : PagedRecord {};
struct GetCirHolderTradeRecordRsp : PagedRecord {};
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
struct GetBlockConstituentStockHotRsp : HttpRequestInfo {};
struct GetNetValMinuteRsp : HttpRequestInfo {};
struct GetSnFundDataRsp : HttpRequestInfo {};
struct GetSDCJGRsp : HttpRequestInfo {};
struct GetSnFundSouthDataRsp : HttpRequestInfo {};
struct GetStockCompareRsp : HttpRequestInfo {};
struct GetBlockTrendCommentRsp : HttpRequestInfo {};
struct HttpRequestFileRsp : HttpRequestInfo {};
struct HttpRequestFileCDNFirstRsp : HttpRequestInfo {};
struct GetStockTop10HoldersRsp : HttpRequestInfo {};
struct GetCirHolderBaseInfoRsp : HttpRequestInfo {};
struct GetCirHolderUnionFightRecordRsp : HttpRequestInfo {};
struct GetCirHolderSeasonsRsp : HttpRequestInfo {};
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
struct GetSmChangeMd5OfDateFileRsp : HttpRequestInfo {};
struct GetBlockTradeMd5OfDateFileRsp : HttpRequestInfo {
  std::wstring md5;
};
struct GetBlockTradeListRsp : HttpRequestInfo {};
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
struct UserCommandPermissionRsp : HttpRequestInfo {};

}  // namespace data_web_signal
