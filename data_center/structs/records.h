#pragma once
// The plain value records that cross the quote service's border: the result record that
// travels with every answer, the connection status, a security, a server address, the
// start parameters, the login request and answer, the tested-server record, and the full quote of one security
// (HStockHq) with its parts. Numbers of HStockHq start at "no value" sentinels so that a
// window can tell a missing value from a real zero.
//
// Thread safety: plain values; copy them to hand them to another thread.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

// "No value" sentinels.
constexpr int32_t kInvalidInt32 = 87654321;       // 0x05397FB1
constexpr int16_t kInvalidInt16 = 0x7FB1;         // 32689
constexpr uint32_t kInvalidKindMarketWord = 0x7FB17FB1u;
constexpr double kInvalidDouble = 7654321.0;
constexpr int64_t kInvalidInt64 = 87654321;

struct ResultMsg {
  int32_t code = 0;
  std::string desc;
  int32_t nReqId = 0;
  int16_t iVersion = 0;
  bool bFlag1 = false;
  bool bLastPage = false;  // last page of a paged history
};

// Connection status as listeners see it.
enum NetStatusCode : int32_t {
  kNetConnected = 0,
  kNetLost = 1,        // lost, or an attempt failed: the next address is tried
  kNetConnecting = 2,  // an attempt is under way
};

struct NetStatus {
  int32_t eNetStatusCode = kNetLost;
  std::string sAddress;
  std::string sServerName;
};

struct StkInfo {
  int16_t market = 0;
  std::string code;
  bool operator==(const StkInfo& o) const { return market == o.market && code == o.code; }
};

struct ServerAddrInfo {
  std::string host;
  int32_t port = 0;
  std::string name;
  int32_t weight = 0;
  // Same address: host, port and name (the weight does not count).
  bool SameAddress(const ServerAddrInfo& o) const {
    return host == o.host && port == o.port && name == o.name;
  }
};

struct DataCenterInitParam {
  std::wstring sHomeDir;
  std::wstring sCacheDir;
  bool bCompress = false;
};

// Proxy settings of one connection. `pwd` is plain text in memory only; never log it.
struct ProxyInfo {
  int32_t type = 0;  // 0 none; otherwise the framework's proxy kind (1 HTTP, 2 SOCKS4, 3 SOCKS5)
  std::string ip;
  int32_t port = 0;
  std::string user;
  std::string pwd;
  bool operator==(const ProxyInfo& o) const {
    return type == o.type && ip == o.ip && port == o.port && user == o.user && pwd == o.pwd;
  }
  bool operator!=(const ProxyInfo& o) const { return !(*this == o); }
};

// One quote server to connect to. Empty address or name: no server chosen.
struct HqServerInfo {
  std::string address;  // host:port
  std::string servername;
  ProxyInfo proxy;
  bool operator==(const HqServerInfo& o) const {
    return address == o.address && servername == o.servername && proxy == o.proxy;
  }
  bool operator!=(const HqServerInfo& o) const { return !(*this == o); }
};

// The login request. An empty user name makes the login frame carry the configured
// credentials.
struct GetUserLogin_req {
  int32_t iHeader = 65536;
  std::string sText;
  int32_t iReserved[6] = {0, 0, 0, 0, 0, 0};
  std::string sUserName;
  std::string sPassword;
};

struct GetUserLogin_ans {
  int32_t eStatus = 0;  // 0 accepted, 1 refused (2 and 3 are given meaning by the login subsystem)
  std::string sMessage;
};

// One tested quote server, the record of the "serverInfo" kind. Declared so that the registry
// and the hub can carry the kind; nothing in the quote service fills it.
struct GetTestNetRes_ans {
  std::string sAddress;
  int32_t iPort = 0;
  int32_t iTickTime = 0;
  int32_t ConnNum = 0;
  int32_t MaxConnNum = 0;
  std::string sServerName;
  NetStatus netStatus;
};

// ---- HStockHq and its parts -----------------------------------------------------------------

struct HqFlowBlock {
  HqFlowBlock() { Reset(); }
  void Reset();

  int32_t iFlowDate;   // yyyymmdd (UTC+8) of the flow record
  int32_t iFlowValue;  // the record's second field
  char szCode[8];      // six characters, zero-filled
  double dFlow[8];     // four (first, second) pairs
  double dRefPrice;
  double dNetFlow[4];  // first minus second of each pair
  double dFlowTotal;
  double dUnused[2];  // set by no merge
  double dNetFlowPercent[4];
  double dTotalPercent;
  double dPricePercent;
};

// The main-force net inflow of a money-flow record (the quote grids' "主力净买").
inline double MainNetInflow(const HqFlowBlock& flow) { return flow.dFlowTotal; }

struct HStockHqDepth {
  HStockHqDepth() { Reset(); }
  // Back to the initial values; the vectors keep their storage.
  void Reset();

  int64_t lExtVolume;
  int64_t lInside;
  int64_t lOutside;
  std::vector<double> vBuyp;   // best first
  std::vector<int64_t> vBuyv;
  std::vector<double> vSellp;
  std::vector<int64_t> vSellv;
  double dAvgPrice;
  double dZTPrice;  // upper limit
  double dDTPrice;  // lower limit
  double dTurnoverRate;
  int32_t iMinute;
  int32_t iDate;
  int32_t iTime;
  uint8_t cFlag;
  int16_t shtTradeStatus;
  double dImbalancePercent;
  double dImbalance;
};

struct SignedStat {
  int32_t value = 0;
  int32_t sign = 0;
  bool operator==(const SignedStat& o) const { return value == o.value && sign == o.sign; }
};

struct HStockHqExt {
  static constexpr int kExtStatCount = 11;
  // The last four market statistics come from their own push and survive a reset.
  static constexpr int kExtStatKeptFrom = 7;

  HStockHqExt();
  // Back to the initial values except the last four iExtStat and vSignedStat.
  void Reset();

  int16_t shtMarket;
  std::string sCode;
  std::string sName;
  double dStatValue[2];
  int32_t iCount[5];
  double dTotalMarketValue;
  double dCirculateValue;
  int32_t iStat;
  double dStatTail[3];
  int32_t iExtStat[kExtStatCount];
  std::vector<SignedStat> vSignedStat;
};

struct HStockHq {
  static constexpr int kFlowPeriods = 10;

  HStockHq() { Reset(); }
  // Everything back to the initial values, with HStockHqExt's own exception.
  void Reset();

  int16_t shtKind;
  int16_t shtMarket;
  std::string sCode;
  std::string sName;
  double dNowPrice;
  double dOpen;
  double dHigh;
  double dLow;
  double dPreClose;
  int64_t lVolume;
  double dAmount;
  double dChange;
  double dChangePercent;
  double dRangePercent;
  double dTickChange;
  double dTotalMarketValue;
  double dCirculateValue;
  double dPriceRatio;
  double dPeRatio;
  HStockHqDepth depth;
  double dExtValue[4];
  int32_t iExtValue;
  double dExtDiff;
  HqFlowBlock mfFlow;
  double dExtAmount;
  HStockHqExt hqExt;
  double dLiangBi;
  double dRatioExt;
  int64_t lValue;
  int32_t iLotSize;
  HqFlowBlock mfPeriods[kFlowPeriods];
};

// ---- StockHqItem: one decoded quote item, merged by the market data store -------------------

// Every block opens with a byte that construction sets to 255; no decoder touches it.
constexpr uint8_t kItemLeadByte = 255;

struct PriceBlock {
  uint8_t lead = kItemLeadByte;
  double dNowPrice = 0, dOpen = 0, dHigh = 0, dLow = 0, dPreClose = 0;
  int64_t lVolume = 0;
  double dAmount = 0;
  double dExtPrice[3] = {0, 0, 0};
  double dPeRatio = 0;
  double dPriceRatio = 0;
};

struct DepthBlock {
  uint8_t lead = kItemLeadByte;
  int64_t lExtVolume = 0, lInside = 0, lOutside = 0;
  std::vector<double> vBuyp;
  std::vector<int64_t> vBuyv;
  std::vector<double> vSellp;
  std::vector<int64_t> vSellv;
  double dAvgPrice = 0, dZTPrice = 0, dDTPrice = 0, dTurnoverRate = 0;
  int32_t iMinute = 0, iDate = 0, iTime = 0;
  uint8_t cFlag = 0;
  uint8_t cTradeStatus = 0;
};

struct ExtraBlock {
  uint8_t lead = kItemLeadByte;
  double dExtValue[4] = {0, 0, 0, 0};
  int32_t iExtValue = 0;
  double dExtLast = 0;
};

struct MoneyFlowBlock {
  uint8_t lead = kItemLeadByte;
  int32_t iFlowDate = 0;
  int16_t shtMarket = 0;
  std::string sCode;
  double dFlow[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct InfoBlock {
  uint8_t lead = kItemLeadByte;
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sName;
  double dInfo[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct StatBlock {
  uint8_t lead = kItemLeadByte;
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sName;
  double dStatValue[2] = {0, 0};
  int32_t iCount[5] = {0, 0, 0, 0, 0};
  double dTotalMarketValue = 0, dCirculateValue = 0;
  int32_t iStat = 0;
  double dStatTail[3] = {0, 0, 0};
};

struct ValuationBlock {
  uint8_t lead = kItemLeadByte;
  double dLiangBi = 0, dRatioExt = 0;
  int64_t lValue = 0;
  double dValue[2] = {0, 0};
  int64_t lVolumeExt[4] = {0, 0, 0, 0};
  int32_t iLotSize = 0;
};

struct StockHqItem {
  uint8_t lead = kItemLeadByte;
  int16_t shtKind = 0;
  int16_t shtMarket = 0;
  std::string sCode;
  std::string sName;
  PriceBlock price;
  DepthBlock depth;
  ExtraBlock extra;
  MoneyFlowBlock mflow;
  double dExtAmount = 0;
  InfoBlock info;
  StatBlock stat;
  ValuationBlock valuation;
};

}  // namespace structs
}  // namespace data_center
