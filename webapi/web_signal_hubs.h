// The signal hubs through which decoded web replies reach their receivers: one process-wide
// hub per area, one signal per kind of reply, in a fixed declaration order. Each signal carries
// the success flag (1 accepted, 0 failed) and the record; a receiver compares the head's
// identifier with the one it kept and ignores every other reply, since all receivers of one
// kind share its signal. Signals marked "declared only" have no producer here.
//
// Thread safety: a getter may be called from any thread; the first call creates the hub once.
// A signal's emission, connection and disconnection take its own lock (sigslot); slots run on
// the emitting thread under that lock.
#pragma once

#include "platform/sigslot/sigslot.h"
#include "webapi/web_records_fwd.h"

namespace data_web_signal {

// Replies about logging in, server time, tokens and user data. The first three signals pass the
// record by plain reference, so the slots of one emission share one object, and a change made by
// one slot is seen by those called after it.
struct LoginSignalHub {
  sigslot::signal2<int, PwdLoginRsp&> m_sigPwdLogin;
  sigslot::signal2<int, SendPhoneAuthCodeRsp&> m_sigSendPhoneAuthCode;
  sigslot::signal2<int, PhoneAuthCodeLoginRsp&> m_sigPhoneAuthCodeLogin;
  // Const from here to the end of the hub. A slot's parameter types must match the signal's
  // exactly, so a handler written for one of the plain-reference signals above cannot be connected
  // here without changing its signature.
  sigslot::signal2<int, const GetNowTimeFromServerRsp&> m_sigGetNowTimeFromServer;
  sigslot::signal2<int, const GetAuthTokenAndXcxQrcodeRsp&> m_sigGetAuthTokenAndXcxQrcode;
  sigslot::signal2<int, const GetAuthTokenExchangeTokenRsp&> m_sigGetAuthTokenExchangeToken;
  sigslot::signal2<int, const GetUserInfoRsp&> m_sigGetUserInfo;
  sigslot::signal2<int, const AccountPwdLoginRsp&> m_sigAccountPwdLogin;
};

struct BannerSignalHub {
  sigslot::signal2<int, GetLoginBannerRsp&> m_sigGetLoginBanner;
  // Home and exit banners arrive in the same record type, so only the signal tells them apart: a
  // slot connected to the wrong one still compiles and receives the other banner's replies.
  sigslot::signal2<int, GetBannerRsp&> m_sigGetHomeBanner;
  sigslot::signal2<int, GetBannerRsp&> m_sigGetExitBanner;
};

// The record is passed by plain reference, so a slot that modifies it alters what later slots of
// the same emission read.
struct SimulatedTradeSignalHub {
  sigslot::signal2<int, GetSimulatedTradeUserInfoRsp&> m_sigGetSimulatedTradeUserInfo;
};

// The payload is a bare map with no head to hold a request identifier, so a receiver has only the
// file names and result texts to recognise its own download by.
struct FileResultSignalHub {
  // Passed by value: a slot may change its map without affecting another slot, at the price of
  // copying the whole map. Passing by value also needs a complete type, which the alias in
  // web_records_fwd.h supplies, unlike the records that are merely declared there.
  sigslot::signal2<int, FileResultMap> m_sigDownloadStaticFiles;
};

// Several operations here share a record type, so the signal, not the type, says which operation
// was answered. A receiver that must tell them apart connects a separate slot to each signal,
// because a slot is given only the flag and the record.
struct ZxgSignalHub {
  sigslot::signal2<int, ZxgListRsp&> m_sigGetZxgList;
  // UpdateZxgRsp answers both this addition to a group and the deletion below.
  sigslot::signal2<int, UpdateZxgRsp&> m_sigAddZxgToGroup;
  sigslot::signal2<int, UpdateZxgRsp&> m_sigDeleteZxg;
  sigslot::signal2<int, GetZxgGroupRsp&> m_sigGetZxgGroup;
  // EditZxgGroupRsp answers three operations: editing a group, deleting a group and deleting an
  // entry from a group. Changing the record for one of them changes it for the other two.
  sigslot::signal2<int, EditZxgGroupRsp&> m_sigEditZxgGroup;
  sigslot::signal2<int, EditZxgGroupRsp&> m_sigDeleteZxgGroup;
  // Removal from a group reports through EditZxgGroupRsp, while m_sigDeleteZxg reports through
  // UpdateZxgRsp, so one slot cannot serve both deletions.
  sigslot::signal2<int, EditZxgGroupRsp&> m_sigDeleteZxgFromGroup;
  // The only const record in this hub; its slot must take a const reference.
  sigslot::signal2<int, const MoveZxgStockBetweenGroupsRsp&> m_sigMoveZxgStockBetweenGroups;
};

// Every signal here has a record type of its own, so connecting a slot to the wrong signal of this
// hub fails to compile instead of delivering the wrong reply.
struct LhbSignalHub {
  sigslot::signal2<int, const GetLhbMd5OfDateFileRsp&> m_sigGetLhbMd5OfDateFile;
  sigslot::signal2<int, const GetLhbLastestOnListStockInfoRsp&> m_sigGetLhbLastestOnListStockInfo;
  sigslot::signal2<int, const GetLhbLastestOnListStockRsp&> m_sigGetLhbLastestOnListStock;
  sigslot::signal2<int, const GetLhbLastestOnListStockBranchRsp&> m_sigGetLhbLastestOnListStockBranch;
  sigslot::signal2<int, const GetLhbHeroBranchStatRsp&> m_sigGetLhbHeroBranchStat;
  // The signal and record names differ for the two summaries: seat-to-stocks carries
  // GetLhbBranchSeatStockRsp, and stock-to-stocks below carries GetLhbStockSeatStockRsp.
  sigslot::signal2<int, const GetLhbBranchSeatStockRsp&> m_sigGetLhbSeatToStocksSummary;
  sigslot::signal2<int, const GetLhbStockSeatStockRsp&> m_sigGetLhbStockToStocksSummary;
};

struct StockSearchSignalHub {
  // Shares its record type with the strategy stock pool search below. The compiler cannot catch a
  // mix-up of the two, so check the signal name when connecting.
  sigslot::signal2<int, const GetJueceStockSearchResultRsp&> m_sigGetJrfkStockSearchResult;
  sigslot::signal2<int, const GetGsclArticleTagStockRsp&> m_sigGetGsclArticleTagStock;
  sigslot::signal2<int, const GetJueceStockSearchResultRsp&> m_sigGetStrategyStockPoolStockSearchResult;
};

// Records are const throughout, so no slot can change what the next one reads. Because each signal
// has its own lock and holds it while slots run, a slow slot delays other threads that emit,
// connect or disconnect on that same signal, but not those using its neighbours.
struct DataSignalHub {
  sigslot::signal2<int, const GetStockRadarRsp&> m_sigGetStockRadar;
  sigslot::signal2<int, const GetLeadingBlockRsp&> m_sigGetLeadingBlock;
  sigslot::signal2<int, const GetBullStockStyleRsp&> m_sigGetBullStockStyle;
  sigslot::signal2<int, const GetBlockConstituentStockHotRsp&> m_sigGetBlockConstituentStockHot;
  sigslot::signal2<int, const GetNetValMinuteRsp&> m_sigGetNetValMinute;
  sigslot::signal2<int, const GetSnFundDataRsp&> m_sigGetSnFundDataInfo;
  sigslot::signal2<int, const GetSDCJGRsp&> m_sigGetSDCJG;
  sigslot::signal2<int, const GetSnFundSouthDataRsp&> m_sigGetSnFundSouthInfo;
  sigslot::signal2<int, const GetStockCompareRsp&> m_sigGetStockCompare;
  sigslot::signal2<int, const GetBlockTrendCommentRsp&> m_sigGetBlockTrendComment;
  // Carries one record per reply, unlike the name-to-result map of FileResultSignalHub. The
  // CDN-first variant below has a different record type, so a slot for one does not fit the other.
  sigslot::signal2<int, const HttpRequestFileRsp&> m_sigGetSingleFile;
  sigslot::signal2<int, const HttpRequestFileCDNFirstRsp&> m_sigGetFileCdnFirst;
  // The record type is the general GetStockTop10HoldersRsp; the restriction to the last season
  // appears only in the signal's name.
  sigslot::signal2<int, const GetStockTop10HoldersRsp&> m_sigGetLastSeasonTop10Holders;
  sigslot::signal2<int, const GetCirHolderBaseInfoRsp&> m_sigGetCirHolderBaseInfo;
  sigslot::signal2<int, const GetCirHolderLastPositionRsp&> m_sigGetCirHolderLastPosition;
  sigslot::signal2<int, const GetCirHolderTradeRecordRsp&> m_sigGetCirHolderTradeRecord;
  sigslot::signal2<int, const GetCirHolderSeasonsRsp&> m_sigGetCirHolderSeasons;
  sigslot::signal2<int, const GetAddLikeRsp&> m_sigGetAddLike;
  sigslot::signal2<int, const GetDelLikeRsp&> m_sigGetDelLike;
  sigslot::signal2<int, const GetLikeListRsp&> m_sigGetLikeList;
  sigslot::signal2<int, const GetExecListRsp&> m_sigGetExecList;
  sigslot::signal2<int, const GetExecPerMonthPositionRsp&> m_sigGetExecPerMonthPosition;
  // The signal spells "Manger" where the record spells "Manager"; a text search needs both
  // spellings to find every use.
  sigslot::signal2<int, const GetManagerMd5OfDateFileRsp&> m_sigGetMangerMd5OfDateFile;
  sigslot::signal2<int, const GetPublicOfferingMd5OfDateFileRsp&> m_sigGetPublicOfferingMd5OfDateFile;
  sigslot::signal2<int, const GetBlockTradeMd5OfDateFileRsp&> m_sigGetBlockTradeMd5OfDateFile;
  sigslot::signal2<int, const GetBlockTradeListRsp&> m_sigGetBlockTradeList;
  sigslot::signal2<int, const GetHSGTZBRsp&> m_sigGetHSGTZB;
  sigslot::signal2<int, const GetHSGTMoneyRsp&> m_sigGetHSGTMoney;
  sigslot::signal2<int, const GetStaffStockRsp&> m_sigGetStaffStock;
  sigslot::signal2<int, const GetGeneExtractRsp&> m_sigGetGeneExtract;
  sigslot::signal2<int, const GetDynamicStockRsp&> m_sigGetDynamicStock;
  sigslot::signal2<int, const GetPoineerBlockRsp&> m_sigGetPoineerBlock;
  sigslot::signal2<int, const GetPoineerStockRsp&> m_sigGetPoineerStock;
  sigslot::signal2<int, const GetMassStrategyCountRsp&> m_sigGetMassStrategyCount;
  sigslot::signal2<int, const GetMassStrategyStockRsp&> m_sigGetMassStrategyStock;
  sigslot::signal2<int, const GetShapeGroupStatRsp&> m_sigGetShapeGroupStat;
  sigslot::signal2<int, const GetShapeStockListRsp&> m_sigGetShapeStockList;
  sigslot::signal2<int, const GetMultiSignalStockListRsp&> m_sigGetMultiSignalStockList;
  sigslot::signal2<int, const GetStockShapeListRsp&> m_sigGetStockShapeList;
  // GetIndexTacticsRsp also carries the replies of the tactics search below, so a slot fits either
  // signal.
  sigslot::signal2<int, const GetIndexTacticsRsp&> m_sigGetIndexTactics;
  sigslot::signal2<int, const GetIndexTacticsRsp&> m_sigGetTacticsSearch;
  sigslot::signal2<int, const GetIndexSignalPoolRsp&> m_sigGetIndexSignalPool;
  sigslot::signal2<int, const GetThreeFlowersStockRsp&> m_sigGetThreeFlowersStock;
  sigslot::signal2<int, const UpdateMineMonitorWarningRsp&> m_sigUpdateMineMonitorWarning;
  // Carries SetMineMonitorWarningRsp although the signal is named Get. The update signal above has
  // its own type, so the two are not interchangeable.
  sigslot::signal2<int, const SetMineMonitorWarningRsp&> m_sigGetMineMonitorWarning;
  sigslot::signal2<int, const GetStockHolderListRsp&> m_sigGetStockHolderList;
  // GetDayListRsp is used by three signals: this one, the specified-size search below and
  // m_sigGetMFlowDayList. Their slots are interchangeable to the compiler, so the choice of signal
  // alone decides which day list a receiver gets.
  sigslot::signal2<int, const GetDayListRsp&> m_sigGetDayList;
  sigslot::signal2<int, const GetDayListRsp&> m_sigGetSpecifiedSizeSearchServerDayList;
  sigslot::signal2<int, const GetBlockHisMFlowRsp&> m_sigGetBlockHisMFlow;
  sigslot::signal2<int, const GetBlockStockHisMFlowRsp&> m_sigGetBlockStockHisMFlow;
  sigslot::signal2<int, const GetDayListRsp&> m_sigGetMFlowDayList;
  sigslot::signal2<int, const GetFunctionExplainInfoRsp&> m_sigGetFunctionExplainInfo;
  sigslot::signal2<int, const GetZbDataForeignHoldRsp&> m_sigGetZbDataForeignHold;  // declared only
  sigslot::signal2<int, const GetZbDataMarginDeltaRsp&> m_sigGetZbDataMarginDelta;  // declared only
  // The one signal of the GetZbData group without the "declared only" mark. A connection to a
  // marked neighbour compiles just as well, so a wrong pick shows up only as a slot that is not
  // called.
  sigslot::signal2<int, const GetZbDataShxRsp&> m_sigGetZbDataShx;
  sigslot::signal2<int, const GetZbDataVvtrRsp&> m_sigGetZbDataVvtr;  // declared only
  sigslot::signal2<int, const GetZbDataWxppeRsp&> m_sigGetZbDataWxppe;  // declared only
  sigslot::signal2<int, const GetZbDataCIRsp&> m_sigGetZbDataCI;  // declared only
  sigslot::signal2<int, const GetSmChangeDetailRsp&> m_sigGetSmChangeDetail;
  sigslot::signal2<int, const GetCapInfoListRsp&> m_sigGetCapInfoList;
  sigslot::signal2<int, const GetCapSeatListRsp&> m_sigGetCapSeatList;
  sigslot::signal2<int, const GetCapStockListRsp&> m_sigGetCapStockList;
  // Following a seat and following a cap are separate operations, and adding and cancelling differ
  // too: the four signals have four record types, so a handler for one cannot be attached to
  // another by mistake.
  sigslot::signal2<int, const AddFollowCapSeatRsp&> m_sigAddFollowCapSeat;
  sigslot::signal2<int, const CancelFollowCapSeatRsp&> m_sigCancelFollowCapSeat;
  sigslot::signal2<int, const AddFollowCapRsp&> m_sigAddFollowCap;
  sigslot::signal2<int, const CancelFollowCapRsp&> m_sigCancelFollowCap;
  sigslot::signal2<int, const GetThreeStarDetailRsp&> m_sigGetThreeStarDetail;
  sigslot::signal2<int, const SaveThreeStarConditionRsp&> m_sigSaveThreeStarCondition;
  sigslot::signal2<int, const GetThreeStarConditionRsp&> m_sigGetThreeStarCondition;
  sigslot::signal2<int, const DeleteThreeStarConditionRsp&> m_sigDeleteThreeStarCondition;
  sigslot::signal2<int, const GetCirHolderBullListRsp&> m_sigGetCirHolderBullList;
  sigslot::signal2<int, const GetCirHolderHoldRecordListRsp&> m_sigGetCirHolderHoldRecordList;
  sigslot::signal2<int, const GetCirHolderJointOperationListRsp&> m_sigGetCirHolderJointOperationList;
  sigslot::signal2<int, const GetCirHolderEndDateIntListRsp&> m_sigGetCirHolderEndDateIntList;
  sigslot::signal2<int, const GetCirHolderStockPeriodStatsListRsp&> m_sigGetCirHolderStockPeriodStatsList;
  sigslot::signal2<int, const GetCirHolderRobberyRsp&> m_sigGetCirHolderRobbery;
  sigslot::signal2<int, const GetCirHolderStockHoldStatsLatListRsp&> m_sigGetCirHolderStockHoldStatsLatList;
  sigslot::signal2<int, const GetCirHolderChangeZbDataRsp&> m_sigGetCirHolderChangeZbData;
  sigslot::signal2<int, const GetCirHolderReturnInvestListRsp&> m_sigGetCirHolderReturnInvestList;
  sigslot::signal2<int, const CirHolderAddAttentionRsp&> m_sigCirHolderAddAttention;
  sigslot::signal2<int, const CirHolderDelAttentionRsp&> m_sigCirHolderDelAttention;
  sigslot::signal2<int, const GetCirHolderAttentionStockStatsListRsp&> m_sigGetCirHolderAttentionStockStatsList;
  sigslot::signal2<int, const GetCirHolderAttentionOrgStatsListRsp&> m_sigGetCirHolderAttentionOrgStatsList;
  sigslot::signal2<int, const GetCirHolderDataPageListRsp&> m_sigGetCirHolderDataPageList;
  sigslot::signal2<int, const GetCirHolderSeriesRelaPageListRsp&> m_sigGetCirHolderSeriesRelaPageList;
  sigslot::signal2<int, const GetSmChangeDateRsp&> m_sigGetSmChangeDate;
  sigslot::signal2<int, const UserCommandPermissionRsp&> m_sigGetUserCommandPermission;
};
// Each getter returns the same non-null pointer on every call. The hub is a static object, so
// callers must not delete it, and no thread may still use it once static destruction begins after
// main.
LoginSignalHub* GetLoginSignalHub();
BannerSignalHub* GetBannerSignalHub();
SimulatedTradeSignalHub* GetSimulatedTradeSignalHub();
FileResultSignalHub* GetFileResultSignalHub();
ZxgSignalHub* GetZxgSignalHub();
LhbSignalHub* GetLhbSignalHub();
StockSearchSignalHub* GetStockSearchSignalHub();
// The definitions come from a macro that joins "Get" to the struct name, so a new hub needs its
// struct, a declaration here with exactly that name and a macro line in web_signal_hubs.cpp.
// Without the macro line, callers compile but fail to link.
DataSignalHub* GetDataSignalHub();

}  // namespace data_web_signal
