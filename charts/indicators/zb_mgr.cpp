/*
 * Opens the formula library, keeps its root, and stores per-date series under a key made from
 * market and code. Both Init overloads end in OpenRoot, which registers the data callback and
 * loads the formula groups; GetZB logs an error and returns null until that has succeeded. Chart
 * code replaces whole series through the setters, and some getters hand out references into the
 * same maps, so a caller can change the stored data directly.
 */
#include "charts/indicators/zb_mgr.h"

#include <unistd.h>

#include <climits>
#include <string>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "src/logmgr/fw_log.h"

using fw::log::LogError;

namespace {

// The running program's folder, UTF-8, without its trailing separator.
std::string ProgramFolder() {
  char buffer[PATH_MAX] = {0};
  // readlink writes no terminator, so the path is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n <= 0) return std::string();
  const std::string path(buffer, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  // The program /opt/x/app gives /opt/x. An empty result makes Init pass a null root to OpenRoot,
  // which reports the failure.
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

int32_t IgnoreKernelMessage(int32_t, int32_t, int32_t) { return 0; }

// Setters, getters and HasMFlowDayEntry must all build their key here; a key made in another way
// would address a different entry.
uint32_t StockKey(int16_t market, const std::wstring& code) {
  return static_cast<uint32_t>(
      data_center::MarketCodeHash(static_cast<unsigned>(market), WideToAnsi(code).c_str()));
}

// The new map takes the place of the old one as a whole, so days absent from it are gone. An empty
// map leaves an empty entry behind, unlike in the two money-flow setters.
template <typename Map, typename Value>
void Replace(Map& stocks, int16_t market, const std::wstring& code, const Value& days) {
  stocks[StockKey(market, code)] = days;
}

}  // namespace

ZBMgr& ZBMgr::GetInstance() {
  static ZBMgr instance;
  return instance;
}

bool ZBMgr::Init() {
  const std::string folder = ProgramFolder();
  return OpenRoot(folder.empty() ? nullptr : fc::NewSelfFace(folder.c_str()), folder);
}

bool ZBMgr::Init(const fc::RootOptions& options) {
  return OpenRoot(options.folder ? fc::NewSelfFaceEx(options) : nullptr,
                  options.folder ? options.folder : "");
}

bool ZBMgr::OpenRoot(fc::IFormulaRoot* root, const std::string& folder) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  m_lpSelf = root;
  // The folder is kept only together with a root, so a failed opening leaves GetFolder empty.
  folder_ = root ? folder : std::string();
  if (!m_lpSelf) {
    // Without a root no indicator can be shown; the start sequence must hear of it.
    LogError(L"[ZBMgr][Init]打开指标公式库失败");
    return false;
  }
  fc::SetMsgHandle(&IgnoreKernelMessage);
  fc::RegisterDataIO(&ZBMgr::DataIOCallback);
  for (uint8_t g = 0; g < 8; ++g) m_lpSelf->LoadGroup(g, 0);
  return true;
}

void ZBMgr::ResetForTesting() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (m_lpSelf) {
    // The callback is detached before the root is deleted and the maps are cleared, so no data
    // request can arrive through it while the state is half torn down.
    fc::RegisterDataIO(nullptr);
    fc::DelSelfFace(m_lpSelf);
  }
  m_lpSelf = nullptr;
  folder_.clear();
  m_mapZBParam.clear();
  m_mapMFlowDay.clear();
  m_mapMFlowDayEx.clear();
  m_mapHSGTZB.clear();
  m_mapForeignHold.clear();
  m_mapMarginDelta.clear();
  m_mapShx.clear();
  m_mapVvtr.clear();
  m_mapWxppe.clear();
  m_mapCI.clear();
  m_mapHSGTMoneySH.clear();
  m_mapHSGTMoneySZ.clear();
  m_mapCirHolderChange.clear();
}

const fc::FormulaRecord* ZBMgr::GetZB(uint8_t group, const char* name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_lpSelf) {
    LogError(L"[ZBMgr][GetZB]指标公式根节点m_lpSelf为空");
    return nullptr;
  }
  // A null name counts as not found and never reaches FindFormula; a negative index likewise never
  // reaches GetFormulaAt.
  const int32_t index = name ? m_lpSelf->FindFormula(group, name) : -1;
  const fc::FormulaRecord* record = index < 0 ? nullptr : m_lpSelf->GetFormulaAt(group, index);
  if (!record) {
    LogError(L"[ZBMgr][GetZB]查询名称为\"%s\"的指标公式失败", AnsiToWide(name));
  }
  return record;
}

ZBParam& ZBMgr::GetZBParam(const std::string& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The reference stays valid while other names are added, because std::map does not move its
  // nodes; ResetForTesting ends its life.
  return m_mapZBParam[name];
}

void ZBMgr::SetMFlowDayData(int16_t market, const std::wstring& code,
                            const ZBDateMap<MFlowDayRecord>& m) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Storing the empty map would keep the key, and HasMFlowDayEntry, which tests only for the key,
  // would still answer true.
  if (m.empty()) {
    m_mapMFlowDay.erase(StockKey(market, code));
    return;
  }
  Replace(m_mapMFlowDay, market, code, m);
}

void ZBMgr::SetMFlowDayExData(int16_t market, const std::wstring& code,
                              const ZBDateMap<MFlowDayRecord>& m) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (m.empty()) {
    m_mapMFlowDayEx.erase(StockKey(market, code));
    return;
  }
  Replace(m_mapMFlowDayEx, market, code, m);
}

void ZBMgr::SetHSGTZBData(int16_t market, const std::wstring& code,
                          const ZBDateMap<HSGTZBRecord>& m) {
  Replace(m_mapHSGTZB, market, code, m);
}
void ZBMgr::SetForeignHoldData(int16_t market, const std::wstring& code,
                               const ZBDateMap<ForeignHoldRecord>& m) {
  Replace(m_mapForeignHold, market, code, m);
}
void ZBMgr::SetMarginDeltaData(int16_t market, const std::wstring& code,
                               const ZBDateMap<Int64PairRecord>& m) {
  Replace(m_mapMarginDelta, market, code, m);
}
void ZBMgr::SetShxData(int16_t market, const std::wstring& code,
                       const ZBDateMap<Int64PairRecord>& m) {
  Replace(m_mapShx, market, code, m);
}
void ZBMgr::SetVvtrData(int16_t market, const std::wstring& code, const ZBDateMap<int32_t>& m) {
  Replace(m_mapVvtr, market, code, m);
}
void ZBMgr::SetWxppeData(int16_t market, const std::wstring& code,
                         const ZBDateMap<WxppeRecord>& m) {
  Replace(m_mapWxppe, market, code, m);
}
void ZBMgr::SetCIData(int16_t market, const std::wstring& code, const ZBDateMap<CIRecord>& m) {
  Replace(m_mapCI, market, code, m);
}

void ZBMgr::SetHSGTMoneyData(int market, const ZBDateMap<HSGTMoneyRecord>& m) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (market == 1) m_mapHSGTMoneySH = m;
  if (market == 0) m_mapHSGTMoneySZ = m;
}

void ZBMgr::SetCirHolderChangeZbData(const ZBDateMap<int64_t>& m) { m_mapCirHolderChange = m; }

ZBDateMap<HSGTZBRecord>& ZBMgr::GetHSGTZBData(int16_t market, const std::wstring& code) {
  // The caller gets the stored map itself. A later setter call for the same stock assigns into
  // that same object, so a held reference then shows the new days.
  return m_mapHSGTZB[StockKey(market, code)];
}
ZBDateMap<ForeignHoldRecord>& ZBMgr::GetForeignHoldData(int16_t market, const std::wstring& code) {
  return m_mapForeignHold[StockKey(market, code)];
}
ZBDateMap<Int64PairRecord>& ZBMgr::GetMarginDeltaData(int16_t market, const std::wstring& code) {
  return m_mapMarginDelta[StockKey(market, code)];
}

const ZBDateMap<HSGTMoneyRecord>& ZBMgr::GetHSGTMoneyData(int market) const {
  // Static, because the function returns a reference that has to outlive the call.
  static const ZBDateMap<HSGTMoneyRecord> kNone;
  if (market == 1) return m_mapHSGTMoneySH;
  if (market == 0) return m_mapHSGTMoneySZ;
  return kNone;
}

bool ZBMgr::HasMFlowDayEntry(int16_t market, const std::wstring& code) const {
  // count leaves the map as it is, whereas operator[] would create the very entry being asked
  // about.
  return m_mapMFlowDay.count(StockKey(market, code)) != 0;
}
