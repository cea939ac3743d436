// The delivery table: one row per delivered reply, binding the worker step's deliver and emit
// operations to the hub signal that carries the record and to the loop that emits it.
//   ROW(name, hub, position, signal, record, receiver, passing)
// |name| names DataWeb::Deliver<name> and DataWeb::Emit<name>; |position| is the signal's place
// in its hub; |receiver| a DataWeb::Receiver; |passing| ByValue (the emit operation takes its
// own copy, which the slots may modify) or ByRef. Hub positions without a row have no producer.
#pragma once

// Expands the caller's seven-argument ROW macro once per row, with no separator between
// expansions, so ROW must supply its own punctuation. Position counts within one hub:
// DataSignalHub skips 52, 53 and 55 to 57 here, and QRVL_WEB_UNDELIVERED_ROWS holds exactly those,
// so the two tables together cover 0 to 86 without overlap; keep that when adding a row. A record
// type does not identify a row: GetDayListRsp serves positions 46 and 47 on kLogicThread but 50 on
// kUIThread. Each row but the last needs its trailing backslash, and a // comment inside the list
// would swallow the rows after it.
#define QRVL_WEB_DELIVERY_ROWS(ROW) \
  ROW(PwdLogin, LoginSignalHub, 0, m_sigPwdLogin, PwdLoginRsp, kLogicThread, ByValue) \
  ROW(SendPhoneAuthCode, LoginSignalHub, 1, m_sigSendPhoneAuthCode, SendPhoneAuthCodeRsp, kLogicThread, ByValue) \
  ROW(PhoneAuthCodeLogin, LoginSignalHub, 2, m_sigPhoneAuthCodeLogin, PhoneAuthCodeLoginRsp, kLogicThread, ByValue) \
  ROW(GetNowTimeFromServer, LoginSignalHub, 3, m_sigGetNowTimeFromServer, GetNowTimeFromServerRsp, kLogicThread, ByValue) \
  ROW(GetAuthTokenAndXcxQrcode, LoginSignalHub, 4, m_sigGetAuthTokenAndXcxQrcode, GetAuthTokenAndXcxQrcodeRsp, kLogicThread, ByValue) \
  ROW(GetAuthTokenExchangeToken, LoginSignalHub, 5, m_sigGetAuthTokenExchangeToken, GetAuthTokenExchangeTokenRsp, kLogicThread, ByValue) \
  ROW(GetUserInfo, LoginSignalHub, 6, m_sigGetUserInfo, GetUserInfoRsp, kLogicThread, ByValue) \
  ROW(AccountPwdLogin, LoginSignalHub, 7, m_sigAccountPwdLogin, AccountPwdLoginRsp, kLogicThread, ByValue) \
  ROW(GetLoginBanner, BannerSignalHub, 0, m_sigGetLoginBanner, GetLoginBannerRsp, kLogicThread, ByValue) \
  ROW(GetHomeBanner, BannerSignalHub, 1, m_sigGetHomeBanner, GetBannerRsp, kLogicThread, ByValue) \
  ROW(GetExitBanner, BannerSignalHub, 2, m_sigGetExitBanner, GetBannerRsp, kLogicThread, ByValue) \
  ROW(GetZxgList, ZxgSignalHub, 0, m_sigGetZxgList, ZxgListRsp, kUIThread, ByValue) \
  ROW(AddZxgToGroup, ZxgSignalHub, 1, m_sigAddZxgToGroup, UpdateZxgRsp, kUIThread, ByValue) \
  ROW(DeleteZxg, ZxgSignalHub, 2, m_sigDeleteZxg, UpdateZxgRsp, kUIThread, ByValue) \
  ROW(GetZxgGroup, ZxgSignalHub, 3, m_sigGetZxgGroup, GetZxgGroupRsp, kUIThread, ByValue) \
  ROW(EditZxgGroup, ZxgSignalHub, 4, m_sigEditZxgGroup, EditZxgGroupRsp, kUIThread, ByValue) \
  ROW(DeleteZxgGroup, ZxgSignalHub, 5, m_sigDeleteZxgGroup, EditZxgGroupRsp, kUIThread, ByValue) \
  ROW(DeleteZxgFromGroup, ZxgSignalHub, 6, m_sigDeleteZxgFromGroup, EditZxgGroupRsp, kUIThread, ByValue) \
  ROW(MoveZxgStockBetweenGroups, ZxgSignalHub, 7, m_sigMoveZxgStockBetweenGroups, MoveZxgStockBetweenGroupsRsp, kUIThread, ByValue) \
  ROW(GetLhbMd5OfDateFile, LhbSignalHub, 0, m_sigGetLhbMd5OfDateFile, GetLhbMd5OfDateFileRsp, kUIThread, ByRef) \
  ROW(GetLhbLastestOnListStockInfo, LhbSignalHub, 1, m_sigGetLhbLastestOnListStockInfo, GetLhbLastestOnListStockInfoRsp, kUIThread, ByRef) \
  ROW(GetLhbLastestOnListStock, LhbSignalHub, 2, m_sigGetLhbLastestOnListStock, GetLhbLastestOnListStockRsp, kUIThread, ByRef) \
  ROW(GetLhbLastestOnListStockBranch, LhbSignalHub, 3, m_sigGetLhbLastestOnListStockBranch, GetLhbLastestOnListStockBranchRsp, kUIThread, ByRef) \
  ROW(GetLhbHeroBranchStat, LhbSignalHub, 4, m_sigGetLhbHeroBranchStat, GetLhbHeroBranchStatRsp, kUIThread, ByRef) \
  ROW(GetLhbSeatToStocksSummary, LhbSignalHub, 5, m_sigGetLhbSeatToStocksSummary, GetLhbBranchSeatStockRsp, kUIThread, ByRef) \
  ROW(GetLhbStockToStocksSummary, LhbSignalHub, 6, m_sigGetLhbStockToStocksSummary, GetLhbStockSeatStockRsp, kUIThread, ByRef) \
  ROW(GetJrfkStockSearchResult, StockSearchSignalHub, 0, m_sigGetJrfkStockSearchResult, GetJueceStockSearchResultRsp, kUIThread, ByRef) \
  ROW(GetGsclArticleTagStock, StockSearchSignalHub, 1, m_sigGetGsclArticleTagStock, GetGsclArticleTagStockRsp, kUIThread, ByRef) \
  ROW(GetStrategyStockPoolStockSearchResult, StockSearchSignalHub, 2, m_sigGetStrategyStockPoolStockSearchResult, GetJueceStockSearchResultRsp, kUIThread, ByRef) \
  ROW(GetStockRadar, DataSignalHub, 0, m_sigGetStockRadar, GetStockRadarRsp, kUIThread, ByRef) \
  ROW(GetLeadingBlock, DataSignalHub, 1, m_sigGetLeadingBlock, GetLeadingBlockRsp, kUIThread, ByRef) \
  ROW(GetBullStockStyle, DataSignalHub, 2, m_sigGetBullStockStyle, GetBullStockStyleRsp, kUIThread, ByRef) \
  ROW(GetBlockConstituentStockHot, DataSignalHub, 3, m_sigGetBlockConstituentStockHot, GetBlockConstituentStockHotRsp, kUIThread, ByRef) \
  ROW(GetNetValMinute, DataSignalHub, 4, m_sigGetNetValMinute, GetNetValMinuteRsp, kUIThread, ByRef) \
  ROW(GetSnFundDataInfo, DataSignalHub, 5, m_sigGetSnFundDataInfo, GetSnFundDataRsp, kUIThread, ByRef) \
  ROW(GetSDCJG, DataSignalHub, 6, m_sigGetSDCJG, GetSDCJGRsp, kUIThread, ByRef) \
  ROW(GetSnFundSouthInfo, DataSignalHub, 7, m_sigGetSnFundSouthInfo, GetSnFundSouthDataRsp, kUIThread, ByRef) \
  ROW(GetStockCompare, DataSignalHub, 8, m_sigGetStockCompare, GetStockCompareRsp, kUIThread, ByRef) \
  ROW(GetBlockTrendComment, DataSignalHub, 9, m_sigGetBlockTrendComment, GetBlockTrendCommentRsp, kUIThread, ByRef) \
  ROW(GetSingleFile, DataSignalHub, 10, m_sigGetSingleFile, HttpRequestFileRsp, kUIThread, ByRef) \
  ROW(GetFileCdnFirst, DataSignalHub, 11, m_sigGetFileCdnFirst, HttpRequestFileCDNFirstRsp, kUIThread, ByRef) \
  ROW(GetLastSeasonTop10Holders, DataSignalHub, 12, m_sigGetLastSeasonTop10Holders, GetStockTop10HoldersRsp, kUIThread, ByRef) \
  ROW(GetCirHolderBaseInfo, DataSignalHub, 13, m_sigGetCirHolderBaseInfo, GetCirHolderBaseInfoRsp, kUIThread, ByRef) \
  ROW(GetCirHolderLastPosition, DataSignalHub, 14, m_sigGetCirHolderLastPosition, GetCirHolderLastPositionRsp, kUIThread, ByRef) \
  ROW(GetCirHolderTradeRecord, DataSignalHub, 15, m_sigGetCirHolderTradeRecord, GetCirHolderTradeRecordRsp, kUIThread, ByRef) \
  ROW(GetCirHolderSeasons, DataSignalHub, 16, m_sigGetCirHolderSeasons, GetCirHolderSeasonsRsp, kUIThread, ByRef) \
  ROW(GetAddLike, DataSignalHub, 17, m_sigGetAddLike, GetAddLikeRsp, kUIThread, ByRef) \
  ROW(GetDelLike, DataSignalHub, 18, m_sigGetDelLike, GetDelLikeRsp, kUIThread, ByRef) \
  ROW(GetLikeList, DataSignalHub, 19, m_sigGetLikeList, GetLikeListRsp, kUIThread, ByRef) \
  ROW(GetExecList, DataSignalHub, 20, m_sigGetExecList, GetExecListRsp, kUIThread, ByRef) \
  ROW(GetExecPerMonthPosition, DataSignalHub, 21, m_sigGetExecPerMonthPosition, GetExecPerMonthPositionRsp, kUIThread, ByRef) \
  ROW(GetMangerMd5OfDateFile, DataSignalHub, 22, m_sigGetMangerMd5OfDateFile, GetManagerMd5OfDateFileRsp, kUIThread, ByRef) \
  ROW(GetPublicOfferingMd5OfDateFile, DataSignalHub, 23, m_sigGetPublicOfferingMd5OfDateFile, GetPublicOfferingMd5OfDateFileRsp, kUIThread, ByRef) \
  ROW(GetBlockTradeMd5OfDateFile, DataSignalHub, 24, m_sigGetBlockTradeMd5OfDateFile, GetBlockTradeMd5OfDateFileRsp, kUIThread, ByRef) \
  ROW(GetBlockTradeList, DataSignalHub, 25, m_sigGetBlockTradeList, GetBlockTradeListRsp, kUIThread, ByRef) \
  ROW(GetHSGTZB, DataSignalHub, 26, m_sigGetHSGTZB, GetHSGTZBRsp, kUIThread, ByRef) \
  ROW(GetHSGTMoney, DataSignalHub, 27, m_sigGetHSGTMoney, GetHSGTMoneyRsp, kUIThread, ByRef) \
  ROW(GetStaffStock, DataSignalHub, 28, m_sigGetStaffStock, GetStaffStockRsp, kUIThread, ByRef) \
  ROW(GetGeneExtract, DataSignalHub, 29, m_sigGetGeneExtract, GetGeneExtractRsp, kUIThread, ByRef) \
  ROW(GetDynamicStock, DataSignalHub, 30, m_sigGetDynamicStock, GetDynamicStockRsp, kUIThread, ByRef) \
  ROW(GetPoineerBlock, DataSignalHub, 31, m_sigGetPoineerBlock, GetPoineerBlockRsp, kUIThread, ByRef) \
  ROW(GetPoineerStock, DataSignalHub, 32, m_sigGetPoineerStock, GetPoineerStockRsp, kUIThread, ByRef) \
  ROW(GetMassStrategyCount, DataSignalHub, 33, m_sigGetMassStrategyCount, GetMassStrategyCountRsp, kUIThread, ByRef) \
  ROW(GetMassStrategyStock, DataSignalHub, 34, m_sigGetMassStrategyStock, GetMassStrategyStockRsp, kUIThread, ByRef) \
  ROW(GetShapeGroupStat, DataSignalHub, 35, m_sigGetShapeGroupStat, GetShapeGroupStatRsp, kUIThread, ByRef) \
  ROW(GetShapeStockList, DataSignalHub, 36, m_sigGetShapeStockList, GetShapeStockListRsp, kUIThread, ByRef) \
  ROW(GetMultiSignalStockList, DataSignalHub, 37, m_sigGetMultiSignalStockList, GetMultiSignalStockListRsp, kUIThread, ByRef) \
  ROW(GetStockShapeList, DataSignalHub, 38, m_sigGetStockShapeList, GetStockShapeListRsp, kUIThread, ByRef) \
  ROW(GetIndexTactics, DataSignalHub, 39, m_sigGetIndexTactics, GetIndexTacticsRsp, kUIThread, ByRef) \
  ROW(GetTacticsSearch, DataSignalHub, 40, m_sigGetTacticsSearch, GetIndexTacticsRsp, kUIThread, ByRef) \
  ROW(GetIndexSignalPool, DataSignalHub, 41, m_sigGetIndexSignalPool, GetIndexSignalPoolRsp, kUIThread, ByRef) \
  ROW(GetThreeFlowersStock, DataSignalHub, 42, m_sigGetThreeFlowersStock, GetThreeFlowersStockRsp, kUIThread, ByRef) \
  ROW(UpdateMineMonitorWarning, DataSignalHub, 43, m_sigUpdateMineMonitorWarning, UpdateMineMonitorWarningRsp, kUIThread, ByRef) \
  ROW(GetMineMonitorWarning, DataSignalHub, 44, m_sigGetMineMonitorWarning, SetMineMonitorWarningRsp, kUIThread, ByRef) \
  ROW(GetStockHolderList, DataSignalHub, 45, m_sigGetStockHolderList, GetStockHolderListRsp, kUIThread, ByRef) \
  ROW(DayList, DataSignalHub, 46, m_sigGetDayList, GetDayListRsp, kLogicThread, ByRef) \
  ROW(GetSpecifiedSizeSearchServerDayList, DataSignalHub, 47, m_sigGetSpecifiedSizeSearchServerDayList, GetDayListRsp, kLogicThread, ByRef) \
  ROW(GetBlockHisMFlow, DataSignalHub, 48, m_sigGetBlockHisMFlow, GetBlockHisMFlowRsp, kUIThread, ByRef) \
  ROW(GetBlockStockHisMFlow, DataSignalHub, 49, m_sigGetBlockStockHisMFlow, GetBlockStockHisMFlowRsp, kUIThread, ByRef) \
  ROW(GetMFlowDayList, DataSignalHub, 50, m_sigGetMFlowDayList, GetDayListRsp, kUIThread, ByRef) \
  ROW(GetFunctionExplainInfo, DataSignalHub, 51, m_sigGetFunctionExplainInfo, GetFunctionExplainInfoRsp, kUIThread, ByRef) \
  ROW(GetZbDataShx, DataSignalHub, 54, m_sigGetZbDataShx, GetZbDataShxRsp, kUIThread, ByRef) \
  ROW(GetSmChangeDetail, DataSignalHub, 58, m_sigGetSmChangeDetail, GetSmChangeDetailRsp, kUIThread, ByRef) \
  ROW(GetCapInfoList, DataSignalHub, 59, m_sigGetCapInfoList, GetCapInfoListRsp, kUIThread, ByRef) \
  ROW(GetCapSeatList, DataSignalHub, 60, m_sigGetCapSeatList, GetCapSeatListRsp, kUIThread, ByRef) \
  ROW(GetCapStockList, DataSignalHub, 61, m_sigGetCapStockList, GetCapStockListRsp, kUIThread, ByRef) \
  ROW(AddFollowCapSeat, DataSignalHub, 62, m_sigAddFollowCapSeat, AddFollowCapSeatRsp, kUIThread, ByRef) \
  ROW(CancelFollowCapSeat, DataSignalHub, 63, m_sigCancelFollowCapSeat, CancelFollowCapSeatRsp, kUIThread, ByRef) \
  ROW(AddFollowCap, DataSignalHub, 64, m_sigAddFollowCap, AddFollowCapRsp, kUIThread, ByRef) \
  ROW(CancelFollowCap, DataSignalHub, 65, m_sigCancelFollowCap, CancelFollowCapRsp, kUIThread, ByRef) \
  ROW(GetThreeStarDetail, DataSignalHub, 66, m_sigGetThreeStarDetail, GetThreeStarDetailRsp, kUIThread, ByRef) \
  ROW(SaveThreeStarCondition, DataSignalHub, 67, m_sigSaveThreeStarCondition, SaveThreeStarConditionRsp, kUIThread, ByRef) \
  ROW(GetThreeStarCondition, DataSignalHub, 68, m_sigGetThreeStarCondition, GetThreeStarConditionRsp, kUIThread, ByRef) \
  ROW(DeleteThreeStarCondition, DataSignalHub, 69, m_sigDeleteThreeStarCondition, DeleteThreeStarConditionRsp, kUIThread, ByRef) \
  ROW(GetCirHolderBullList, DataSignalHub, 70, m_sigGetCirHolderBullList, GetCirHolderBullListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderHoldRecordList, DataSignalHub, 71, m_sigGetCirHolderHoldRecordList, GetCirHolderHoldRecordListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderJointOperationList, DataSignalHub, 72, m_sigGetCirHolderJointOperationList, GetCirHolderJointOperationListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderEndDateIntList, DataSignalHub, 73, m_sigGetCirHolderEndDateIntList, GetCirHolderEndDateIntListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderStockPeriodStatsList, DataSignalHub, 74, m_sigGetCirHolderStockPeriodStatsList, GetCirHolderStockPeriodStatsListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderRobbery, DataSignalHub, 75, m_sigGetCirHolderRobbery, GetCirHolderRobberyRsp, kUIThread, ByRef) \
  ROW(GetCirHolderStockHoldStatsLatList, DataSignalHub, 76, m_sigGetCirHolderStockHoldStatsLatList, GetCirHolderStockHoldStatsLatListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderChangeZbData, DataSignalHub, 77, m_sigGetCirHolderChangeZbData, GetCirHolderChangeZbDataRsp, kUIThread, ByRef) \
  ROW(GetCirHolderReturnInvestList, DataSignalHub, 78, m_sigGetCirHolderReturnInvestList, GetCirHolderReturnInvestListRsp, kUIThread, ByRef) \
  ROW(CirHolderAddAttention, DataSignalHub, 79, m_sigCirHolderAddAttention, CirHolderAddAttentionRsp, kUIThread, ByRef) \
  ROW(CirHolderDelAttention, DataSignalHub, 80, m_sigCirHolderDelAttention, CirHolderDelAttentionRsp, kUIThread, ByRef) \
  ROW(GetCirHolderAttentionStockStatsList, DataSignalHub, 81, m_sigGetCirHolderAttentionStockStatsList, GetCirHolderAttentionStockStatsListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderAttentionOrgStatsList, DataSignalHub, 82, m_sigGetCirHolderAttentionOrgStatsList, GetCirHolderAttentionOrgStatsListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderDataPageList, DataSignalHub, 83, m_sigGetCirHolderDataPageList, GetCirHolderDataPageListRsp, kUIThread, ByRef) \
  ROW(GetCirHolderSeriesRelaPageList, DataSignalHub, 84, m_sigGetCirHolderSeriesRelaPageList, GetCirHolderSeriesRelaPageListRsp, kUIThread, ByRef) \
  ROW(GetSmChangeDate, DataSignalHub, 85, m_sigGetSmChangeDate, GetSmChangeDateRsp, kUIThread, ByRef) \
  ROW(GetUserCommandPermission, DataSignalHub, 86, m_sigGetUserCommandPermission, UserCommandPermissionRsp, kLogicThread, ByRef) \
  ROW(GetSimulatedTradeUserInfo, SimulatedTradeSignalHub, 0, m_sigGetSimulatedTradeUserInfo, GetSimulatedTradeUserInfoRsp, kUIThread, ByValue) \
  ROW(GetFile, FileResultSignalHub, 0, m_sigDownloadStaticFiles, FileResultMap, kUIThread, ByValue)

// The hub signals that no reply is delivered to (declared only): windows still listen for them,
// so they have kinds like the delivered rows.
//   ROW(name, hub, position, signal, record)
#define QRVL_WEB_UNDELIVERED_ROWS(ROW) \
  ROW(GetZbDataForeignHold, DataSignalHub, 52, m_sigGetZbDataForeignHold, GetZbDataForeignHoldRsp) \
  ROW(GetZbDataMarginDelta, DataSignalHub, 53, m_sigGetZbDataMarginDelta, GetZbDataMarginDeltaRsp) \
  ROW(GetZbDataVvtr, DataSignalHub, 55, m_sigGetZbDataVvtr, GetZbDataVvtrRsp) \
  ROW(GetZbDataWxppe, DataSignalHub, 56, m_sigGetZbDataWxppe, GetZbDataWxppeRsp) \
  ROW(GetZbDataCI, DataSignalHub, 57, m_sigGetZbDataCI, GetZbDataCIRsp)
