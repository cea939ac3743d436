// The request operations that only hand the page's own request to their worker step: one row per
// operation, (operation, request type). The operation Name queues DoName with a copy of the
// request; the caller drew the identifier and keeps it to match the reply. Operations whose
// worker step takes more than the request are declared beside the table in data_web.h.
#pragma once

#define QRVL_WEB_PASS_THROUGH_OPS(X)                 \
  /* market tools, strategy panels, money flow */    \
  X(GetExecPerMonthPosition, HttpRequestInfo)        \
  X(GetMangerMd5OfDateFile, HttpRequestInfo)         \
  X(GetPublicOfferingMd5OfDateFile, HttpRequestInfo) \
  X(GetBlockTradeMd5OfDateFile, HttpRequestInfo)     \
  X(GetHSGTZB, HttpRequestInfo)                      \
  X(GetStaffStock, HttpRequestInfo)                  \
  X(GetGeneExtract, HttpRequestInfo)                 \
  X(GetShapeGroupStat, HttpRequestInfo)              \
  X(GetShapeStockList, HttpRequestInfo)              \
  X(GetMultiSignalStockList, HttpRequestInfo)        \
  X(GetStockShapeList, HttpRequestInfo)              \
  X(GetDynamicStock, HttpRequestInfo)                \
  X(GetPoineerBlock, HttpRequestInfo)                \
  X(GetPoineerStock, HttpRequestInfo)                \
  X(GetMassStrategyCount, HttpRequestInfo)           \
  X(GetMassStrategyStock, HttpRequestInfo)           \
  X(GetIndexTactics, HttpRequestInfo)                \
  X(GetTacticsSearch, HttpRequestInfo)               \
  X(GetIndexSignalPool, HttpRequestInfo)             \
  X(GetThreeFlowersStock, HttpRequestInfo)           \
  X(UpdateMineMonitorWarning, HttpRequestInfo)       \
  X(GetMineMonitorWarning, HttpRequestInfo)          \
  X(GetExecDayList, HttpRequestInfo)                 \
  X(GetSearchServerDayList, HttpRequestInfo)         \
  X(GetBlockHisMFlow, HttpRequestHisBlockMFInfo)     \
  X(GetBlockStockHisMFlow, HttpRequestInfo)          \
  X(GetMFlowDayList, HttpRequestInfo)                \
  /* stock-connect funds and block pages */          \
  X(GetNetValMinute, HttpRequestInfo)                \
  X(GetSnFundDataInfo, HttpRequestInfo)              \
  X(GetSnFundSouthInfo, HttpRequestInfo)             \
  X(GetSDCJG, HttpRequestInfo)                       \
  X(GetBlockConstituentStockHot, HttpRequestInfo)    \
  X(GetBlockTrendComment, HttpRequestInfo)          \
  /* main window: entry-button permissions and the version check (nothing delivered) */ \
  X(GetUserCommandPermission, HttpRequestInfo)       \
  X(GetClientVersion, HttpRequestInfo)
