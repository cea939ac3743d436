// Text dumps through which a developer looks into the loaded data: written only when a file
// or folder of the trigger's name exists in the cache market folder, replacing a trigger file
// (a folder stays). The dumps are GBK text; lines are formatted into strings of their own size.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "base/files/atomic_file.h"
#include "base/text/encoding.h"
#include "data_center/store/market.h"
#include "data_center/store/market_file_io.h"

namespace data_center {

namespace {

// printf into a string of the needed size.
void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up |args|, so the writing pass needs its own copy, taken before the
  // first vsnprintf.
  va_list again;
  va_copy(again, args);
  // With a null buffer of size 0 vsnprintf only counts the characters, without the closing null. A
  // negative result means a format error, and then |out| stays as it was.
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (needed > 0) {
    const size_t at = out.size();
    // One extra byte takes the null that vsnprintf writes, and the last resize cuts it off again.
    // With 5 characters held and 7 needed, the string grows to 13 and ends at 12. The arguments
    // must not point into |out|, because growing may move its buffer.
    out.resize(at + static_cast<size_t>(needed) + 1);
    std::vsnprintf(&out[at], static_cast<size_t>(needed) + 1, format, again);
    out.resize(at + static_cast<size_t>(needed));
  }
  va_end(again);
}

// A GBK format from a wide literal.
std::string Gbk(const wchar_t* text) { return WideToAnsi(text); }

// The names are static strings, so the returned pointer stays good after the call. Kinds 1 to 6
// pick their own entry; 0, 7 or a negative kind falls back to entry 0.
const char* QXKindName(int32_t kind) {
  static const std::string names[] = {Gbk(L"未知"),     Gbk(L"派息"),     Gbk(L"送股"),      Gbk(L"转增"),
                                      Gbk(L"配股"),     Gbk(L"公开增发"), Gbk(L"非公开增发")};
  return names[kind >= 1 && kind <= 6 ? kind : 0].c_str();
}

// Values of a per-code map in code order, so that a dump reads the same every time.
template <typename Map>
std::vector<const typename Map::mapped_type*> ByCode(const Map& map) {
  // The rows point into the map instead of copying its records, so the map must not change while
  // they are in use.
  std::vector<const typename Map::mapped_type*> rows;
  for (const auto& [key, value] : map) rows.push_back(&value);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->sCode < b->sCode; });
  return rows;
}

}  // namespace

std::string CMarket::FormatCodeTableDump() const {
  // These formats are built at run time, where the compiler cannot check them: the arguments below
  // must match in number, order and type, hence the casts to long long for %lld.
  static const std::string head = Gbk(L"校验码:%s,\n");
  static const std::string line =
      Gbk(L"股票代码:%s,交易单位:%d,证券名称:%s,量比的基量:%lld,小数点位数:%d,主站证券类别码:%d,证券属性:%d,曾用名:%s \n");
  std::string out;
  AppendFormat(out, head.c_str(), check_code_.c_str());
  // Lines follow the table's own order, not code order, so a line's place shows the position that
  // the code index refers to.
  for (const MarketCodeInfo& e : codes_) {
    std::string former;
    // A comma follows the last name too: two names give "A,B,", none gives an empty field.
    for (const FormerNameEntry& name : e.vFormerNames) former += name.sName + ",";
    AppendFormat(out, line.c_str(), e.sCode.c_str(), e.shtLotSize, e.sName.c_str(),
                 static_cast<long long>(e.lVolumeBase), e.cDecimals, e.shtType, e.iAttribute, former.c_str());
  }
  return out;
}

std::string CMarket::FormatFinanceDump() const {
  // The labels are matched to the values by position alone. A pair added or removed below needs
  // the same change here, or the later figures print under the wrong label.
  static const std::string labels[] = {
      Gbk(L"股票代码"), Gbk(L"市场"), Gbk(L"更新日期"), Gbk(L"上市日期"), Gbk(L"总股本"), Gbk(L"流通股本"),
      Gbk(L"B 股"), Gbk(L"H 股"), Gbk(L"人均持股"), Gbk(L"每股收益"), Gbk(L"每股净资产"), Gbk(L"每股公积金"),
      Gbk(L"每股未分配"), Gbk(L"营业收入同比"), Gbk(L"净利润同比"), Gbk(L"净资产收益率"), Gbk(L"净利率"),
      Gbk(L"营业利润率"), Gbk(L"销售毛利率"), Gbk(L"流动比率"), Gbk(L"资产负债比率"), Gbk(L"股东权益比"),
      Gbk(L"营业收入"), Gbk(L"营业成本"), Gbk(L"投资收益"), Gbk(L"营业利润"), Gbk(L"营业外收支"),
      Gbk(L"利润总额"), Gbk(L"净利润"), Gbk(L"总资产"), Gbk(L"流动资产"), Gbk(L"固定资产"), Gbk(L"无形资产"),
      Gbk(L"长期股权投资"), Gbk(L"总负债"), Gbk(L"流动负债"), Gbk(L"长期负债"), Gbk(L"净资产"),
      Gbk(L"资本公积金"), Gbk(L"未分配利润"), Gbk(L"报告期"), Gbk(L"行业"), Gbk(L"发行价"), Gbk(L"版本号"),
      Gbk(L"每股收益动态")};
  std::string out;
  for (const CWDataItem* r : ByCode(finance_)) {
    // Starts again for each record; the 45 pairs of a record use labels 0 to 44.
    int label = 0;
    auto pair = [&](const char* format, auto value) {
      // The label and the value go out in one call: "%f" becomes "%s:%f,". The value passes
      // through varargs, so its type has to fit the format given by the caller.
      AppendFormat(out, ("%s:" + std::string(format) + ",").c_str(), labels[label].c_str(), value);
      // Three pairs are followed by six tabs, to line the long records up in an editor.
      if (label == 10 || label == 20 || label == 30) out += "\t\t\t\t\t\t";
      // Moves on only after the tab check, so the tabs follow the pairs with labels 10, 20 and 30,
      // which are the 11th, 21st and 31st.
      ++label;
    };
    pair("%s", r->sCode.c_str());
    pair("%d", static_cast<int>(r->shtMarket));
    pair("%d", r->iUpdateDate);
    pair("%d", r->iListDate);
    // The unnamed figure between net assets per share and the reserve is not printed.
    for (double v : {r->dTotalShares, r->dFloatShares, r->dBShares, r->dHShares, r->dSharesPerHolder, r->dEps,
                     r->dNavPerShare, r->dReservePerShare, r->dUndistPerShare, r->dRevenueYoY, r->dNetProfitYoY,
                     r->dRoe, r->dNetMargin, r->dOperMargin, r->dGrossMargin, r->dCurrentRatio, r->dDebtRatio,
                     r->dEquityRatio, r->dRevenue, r->dOperCost, r->dInvestIncome, r->dOperProfit, r->dNonOperBalance,
                     r->dTotalProfit, r->dNetProfit, r->dTotalAssets, r->dCurrentAssets, r->dFixedAssets,
                     r->dIntangibleAssets, r->dLongTermInvest, r->dTotalLiabilities, r->dCurrentLiabilities,
                     r->dLongTermLiabilities, r->dNetAssets, r->dCapitalReserve, r->dUndistProfit})
      pair("%f", v);
    // The 4 leading pairs and the 36 figures of the loop have used labels 0 to 39, so the report
    // period gets label 40 and the last pair label 44.
    pair("%lld", static_cast<long long>(r->lReportPeriod));
    pair("%s", r->sIndustry.c_str());
    pair("%f", r->dIssuePrice);
    pair("%lld", static_cast<long long>(r->lVersion));
    pair("%f", r->dDynamicEps);
    out += "\n";
  }
  return out;
}

std::string CMarket::FormatBaseInfoDump() const {
  static const std::string line = Gbk(L"股票代码:%s,股票市场:%d,市盈率:%f,市净率:%f,总市值:%f,流通市值:%f,\n");
  std::string out;
  for (const StockBaseInfo* r : ByCode(base_infos_))
    AppendFormat(out, line.c_str(), r->sCode.c_str(), r->shtMarket, r->dPe, r->dPb, r->dTotalValue, r->dFloatValue);
  return out;
}

// The map is a parameter because the load-time dump prints the local versions and the update-time
// dump the new ones.
std::string CMarket::FormatVersionDump(const std::unordered_map<int32_t, StockVerInfo>& versions) const {
  static const std::string line =
      Gbk(L"股票代码:%s,股票市场:%d,财务数据最新版本:%lld,权息数据最新版本:%lld,流通股本最新版本:%lld,\n");
  std::string out;
  for (const StockVerInfo* r : ByCode(versions))
    AppendFormat(out, line.c_str(), r->sCode.c_str(), r->shtMarket, static_cast<long long>(r->lCWVersion),
                 static_cast<long long>(r->lQXVersion), static_cast<long long>(r->lLTGVersion));
  return out;
}

std::string CMarket::FormatExRightsDump() const {
  static const std::string line =
      Gbk(L"code:%s,变更日期:%lld,每10股派现:%f,每10股送股:%f,每10股转增:%f,10配几:%f,配股价:%f,增发价格:%f,"
          L"发行数量:%f,权息变动类型:%s \n");
  // One line goes out per item: a stock with three items repeats its code on three lines, and a
  // stock with none does not appear. Items keep the order they have in vItems.
  std::string out;
  for (const QXStockInfo* stock : ByCode(ex_rights_))
    for (const QXItem& i : stock->vItems)
      AppendFormat(out, line.c_str(), stock->sCode.c_str(), static_cast<long long>(i.lDate), i.dCashPer10,
                   i.dBonusPer10, i.dTransferPer10, i.dRightsPer10, i.dRightsPrice, i.dPlacementPrice,
                   i.dIssueQuantity, QXKindName(i.iKind));
  return out;
}

void CMarket::WriteDump(const char* trigger, const std::string& text) const {
  // The dump goes to the trigger's own path, so the written file is itself the trigger for the
  // next dump until it is deleted. The folder is set by SetPaths, which must have run.
  const std::string path = cache_folder_ + trigger;
  if (!MarketPathExists(path)) return;
  // A trigger that cannot be replaced (a folder) gets no dump.
  WriteFileBytesAtomic(AnsiToWide(path), text.data(), text.size());
}

void CMarket::DumpDataOnLoad() {
  // Pairs each trigger with its formatter, so one loop serves all four. The version formatter
  // takes an argument and does not fit this pointer type, so it is handled after the loop.
  const struct {
    const char* trigger;
    std::string (CMarket::*format)() const;
  } dumps[] = {{"ConvertData_QX", &CMarket::FormatExRightsDump},
               {"ConvertData_MB", &CMarket::FormatCodeTableDump},
               {"ConvertData_CW", &CMarket::FormatFinanceDump},
               {"ConvertData_BD", &CMarket::FormatBaseInfoDump}};
  // The trigger is looked up before formatting, because the formatter walks a whole table and its
  // text would be thrown away without one.
  for (const auto& dump : dumps)
    if (MarketPathExists(cache_folder_ + dump.trigger)) WriteDump(dump.trigger, (this->*dump.format)());
  if (MarketPathExists(cache_folder_ + "ConvertData_VER"))
    WriteDump("ConvertData_VER", FormatVersionDump(local_versions_));
}

void CMarket::DumpData(int32_t kind) {
  // The names end in 2, unlike those of the load-time dumps, so the two sorts of dump can be asked
  // for separately.
  const char* trigger = nullptr;
  switch (kind) {
    case 1: trigger = "ConvertData_MB2"; break;
    case 2: trigger = "ConvertData_BD2"; break;
    case 3: trigger = "ConvertData_VER2"; break;
    case 4: trigger = "ConvertData_CW2"; break;
    case 5: trigger = "ConvertData_QX2"; break;
    // Leaves before the null trigger could be joined to a path.
    default: return;
  }
  if (!MarketPathExists(cache_folder_ + trigger)) return;
  // Repeats the kinds of the switch above so that formatting starts only once the trigger is known
  // to exist. A new kind needs a case in both.
  switch (kind) {
    case 1: WriteDump(trigger, FormatCodeTableDump()); break;
    case 2: WriteDump(trigger, FormatBaseInfoDump()); break;
    // Kind 3 prints the versions last received, where the load-time dump prints local_versions_.
    case 3: WriteDump(trigger, FormatVersionDump(new_versions_)); break;
    case 4: WriteDump(trigger, FormatFinanceDump()); break;
    case 5: WriteDump(trigger, FormatExRightsDump()); break;
  }
}

}  // namespace data_center
