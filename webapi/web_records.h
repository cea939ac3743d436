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
#include "win32/types.h"  // RECT of the change marks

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
// The private-fund change marks of one date. |flags| has 1 when funds entered or added that
// day and 2 when they reduced or left; the rectangles are where the chart drew the marks.
struct SmChangeMark {
  int32_t flags = 0;
  int32_t newAndAddValue = 0;
  int32_t decrAndQuitValue = 0;
  int32_t newAndAddParam = 0;
  int32_t decrAndQuitParam = 0;
  int32_t bullFlag = 0;  // the first non-zero bull number of the date's pieces
  RECT addRect = {};
  RECT decrRect = {};
  RECT bullRect = {};
};
struct GetSmChangeDateRsp : HttpRequestInfo {
  std::wstring fileName;
  std::wstring localPath;
  int32_t securityId = 0;
  std::map<int32_t, SmChangeMark> changeMarks;  // by date, yyyymmdd
};
struct UserCommandPermissionRsp : HttpRequestInfo {};

}  // namespace data_web_signal
