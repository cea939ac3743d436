// The web records that the delivery tables name, declared only: for headers that take them by
// reference or declare operations on them. Their definitions (web_records.h) are about half a
// second of compiler time in every unit that reads them; a unit that reads a record's fields
// includes web_records.h itself. A row with a new record adds its declaration here (data_web.h
// does not compile without it).
#pragma once

#include <map>
#include <string>

namespace data_web_signal {

// The result of one static-file download: file name to result text.
using FileResultMap = std::map<std::wstring, std::wstring>;

struct AccountPwdLoginRsp;
struct AddFollowCapRsp;
struct AddFollowCapSeatRsp;
struct CancelFollowCapRsp;
struct CancelFollowCapSeatRsp;
struct CirHolderAddAttentionRsp;
struct CirHolderDelAttentionRsp;
struct DeleteThreeStarConditionRsp;
struct EditZxgGroupRsp;
struct GetAddLikeRsp;
struct GetAuthTokenAndXcxQrcodeRsp;
struct GetAuthTokenExchangeTokenRsp;
struct GetBannerRsp;
struct GetBlockConstituentStockHotRsp;
struct GetBlockHisMFlowRsp;
struct GetBlockStockHisMFlowRsp;
struct GetBlockTradeListRsp;
struct GetBlockTradeMd5OfDateFileRsp;
struct GetBlockTrendCommentRsp;
struct GetBullStockStyleRsp;
struct GetCapInfoListRsp;
struct GetCapSeatListRsp;
struct GetCapStockListRsp;
struct GetCirHolderAttentionOrgStatsListRsp;
struct GetCirHolderAttentionStockStatsListRsp;
struct GetCirHolderBaseInfoRsp;
struct GetCirHolderBullListRsp;
struct GetCirHolderChangeZbDataRsp;
struct GetCirHolderDataPageListRsp;
struct GetCirHolderEndDateIntListRsp;
struct GetCirHolderHoldRecordListRsp;
struct GetCirHolderJointOperationListRsp;
struct GetCirHolderLastPositionRsp;
struct GetCirHolderReturnInvestListRsp;
struct GetCirHolderRobberyRsp;
struct GetCirHolderSeasonsRsp;
struct GetCirHolderSeriesRelaPageListRsp;
struct GetCirHolderStockHoldStatsLatListRsp;
struct GetCirHolderStockPeriodStatsListRsp;
struct GetCirHolderTradeRecordRsp;
struct GetDayListRsp;
struct GetDelLikeRsp;
struct GetDynamicStockRsp;
struct GetExecListRsp;
struct GetExecPerMonthPositionRsp;
struct GetFunctionExplainInfoRsp;
struct GetGeneExtractRsp;
struct GetGsclArticleTagStockRsp;
struct GetHSGTMoneyRsp;
struct GetHSGTZBRsp;
struct GetIndexSignalPoolRsp;
struct GetIndexTacticsRsp;
struct GetJueceStockSearchResultRsp;
struct GetLeadingBlockRsp;
struct GetLhbBranchSeatStockRsp;
struct GetLhbHeroBranchStatRsp;
struct GetLhbLastestOnListStockBranchRsp;
struct GetLhbLastestOnListStockInfoRsp;
struct GetLhbLastestOnListStockRsp;
struct GetLhbMd5OfDateFileRsp;
struct GetLhbStockSeatStockRsp;
struct GetLikeListRsp;
struct GetLoginBannerRsp;
struct GetManagerMd5OfDateFileRsp;
struct GetMassStrategyCountRsp;
struct GetMassStrategyStockRsp;
struct GetMultiSignalStockListRsp;
struct GetNetValMinuteRsp;
struct GetNowTimeFromServerRsp;
struct GetPoineerBlockRsp;
struct GetPoineerStockRsp;
struct GetPublicOfferingMd5OfDateFileRsp;
struct GetSDCJGRsp;
struct GetShapeGroupStatRsp;
struct GetShapeStockListRsp;
struct GetSimulatedTradeUserInfoRsp;
struct GetSmChangeDateRsp;
struct GetSmChangeDetailRsp;
struct GetSnFundDataRsp;
struct GetSnFundSouthDataRsp;
struct GetStaffStockRsp;
struct GetStockCompareRsp;
struct GetStockHolderListRsp;
struct GetStockRadarRsp;
struct GetStockShapeListRsp;
struct GetStockTop10HoldersRsp;
struct GetThreeFlowersStockRsp;
struct GetThreeStarConditionRsp;
struct GetThreeStarDetailRsp;
struct GetUserInfoRsp;
struct GetZbDataCIRsp;
struct GetZbDataForeignHoldRsp;
struct GetZbDataMarginDeltaRsp;
struct GetZbDataShxRsp;
struct GetZbDataVvtrRsp;
struct GetZbDataWxppeRsp;
struct GetZxgGroupRsp;
struct HttpRequestFileCDNFirstRsp;
struct HttpRequestFileRsp;
struct MoveZxgStockBetweenGroupsRsp;
struct PhoneAuthCodeLoginRsp;
struct PwdLoginRsp;
struct SaveThreeStarConditionRsp;
struct SendPhoneAuthCodeRsp;
struct SetMineMonitorWarningRsp;
struct UpdateMineMonitorWarningRsp;
struct UpdateZxgRsp;
struct UserCommandPermissionRsp;
struct ZxgListRsp;

}  // namespace data_web_signal
