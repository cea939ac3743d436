/*
 * Supplies one plate's compact grid with its cells and keeps the quote registrations matched to
 * its rows. ResetSortZxgIndex refills rows_ from the plate, and OnUpdatazxgRegist then compares
 * them with registered_ to release and request only what changed. RegistHqToSvr chooses between
 * one feed per security and a single combined request, depending on the "OptStock" configuration.
 * Pushed answers are not stored here: the handlers only ask for a throttled repaint, and
 * GetCellData then reads the values from CPTDBEngine.
 */
#include "app/windows/mini/watch/mini_zixuangu_data_model.h"

#include <algorithm>

#include "app/global/config_manager.h"
#include "app/global/config_opt_stock.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/mini/watch/notify_throttle.h"
#include "base/tables/grid_column_table.h"
#include "base/text/encoding.h"
#include "data_center/datacenter_signal.h"
#include "data_center/hq_request.h"
#include "data_center/net/hq_connection.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/carried_answer_records.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/detail_paging.h"
#include "ui/grid/mini_grid_ctrl.h"
#include "win32/format.h"

using data_center::structs::HStockHq;
using data_center::structs::MarketCodeInfo;
using data_center::structs::RegOptStockHq_ans;
using data_center::structs::RegOptStockHq_req;
using data_center::structs::RegStockHq_ans;
using data_center::structs::RegStockHq_req;
using data_center::structs::ResultMsg;
using data_center::structs::StkInfo;

namespace {
// Marks a quote field that has no value. It is a whole number that a double holds exactly, so
// comparing with == is reliable.
constexpr double kMiniZxgMissing = 7654321.0;
constexpr int16_t kMiniZxgSuspended = 9;
constexpr int32_t kMiniZxgPreOpen = 2;
constexpr UINT kMiniZxgLeft = 0x24;
constexpr UINT kMiniZxgCentre = 0x25;
constexpr UINT kMiniZxgRight = 0x26;
// The id single-stock registrations go with; pushes come with the pushed-answer id.
constexpr int32_t kMiniZxgFeedId = 0;

bool MiniZxgConnected() { return data_center::net::HqConnection::GetInstance()->connected(); }

// Both parts must match, since a code is unique only within its market: "000001" is the Shanghai
// composite in market 1 but another security elsewhere. Rows keep wide codes and requests narrow
// ones, hence the conversion.
bool SameStock(const StkInfo& stock, const ZxgStockInfo& row) {
  return stock.market == row.market && stock.code == WideToAnsi(row.code);
}
}  // namespace

// The receivers and signals call back into this object through captured this, so the destructor
// has to detach them before the members go.
MiniZiXuanGuDataModel::MiniZiXuanGuDataModel(DataChanged changed, std::function<void()> second)
    : columns_{kNameColumn, kLatestColumn, kRatioColumn},
      changed_(std::move(changed)),
      second_(std::move(second)),
      quotes_(data_center::GetStockHqSignal(),
              [this](const RegStockHq_ans& a, const RegStockHq_req& r, const ResultMsg& m) { OnRegStockHq(a, r, m); }),
      opt_(
          data_center::GetOptStockHqSignal(),
          [this](const RegOptStockHq_ans& a, const RegOptStockHq_req& r, const ResultMsg& m) {
            OnRegOptStockHq(a, r, m);
          },
          // The service forgets registrations with the connection: ask again when it is back.
          [this] {
            if (opt_wanted_ && visible_) AskOpt(true);
          }) {
  data_center::GetNetStatusSignal().connect(this, &MiniZiXuanGuDataModel::OnNetStatusChanged);
  GetZxgStockChangedSignal().connect(this, &MiniZiXuanGuDataModel::OnZXGDataChanged);
}

// Slots are cut off first so that none runs during teardown. The throttle may still hold a
// callback that captures this, so it is told to forget the model. AskOpt(false) comes last and
// still reads rows_ and opt_req_id_.
MiniZiXuanGuDataModel::~MiniZiXuanGuDataModel() {
  disconnect_all();
  GetZxgStockChangedSignal().disconnect(this);
  MiniNotifyThrottle::Get().Forget(this);
  StopBatches();
  if (opt_wanted_) AskOpt(false);
}

// A missing configuration, or one of another type, makes the cast give null and selects the old
// logic. The setting is read on each call, so a change takes effect at the next RegistHqToSvr.
bool MiniZiXuanGuDataModel::UseOldLogic() {
  std::shared_ptr<gconfig::ConfigBase> base = gconfig::ConfigManager::GetInstance()->GetConfig("OptStock");
  auto* config = dynamic_cast<gconfig::ConfigOptStock*>(base.get());
  return config ? config->m_old_logic : true;
}

// Gives 0 both for a column out of range and for one the column table does not know.
int MiniZiXuanGuDataModel::GetColumnWidth(int column) {
  if (column < 0 || column >= GetColumnCount()) return 0;
  const GridColumnDef* def = GridColumnRow(columns_[static_cast<size_t>(column)]);
  return def ? def->width : 0;
}

int MiniZiXuanGuDataModel::GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                                         UINT& format) {
  // Alignment goes by position, not by column id: with the initial columns, 0 and 1 are
  // left-aligned and 2 is right-aligned.
  format = column <= 1 ? kMiniZxgLeft : kMiniZxgRight;
  if (column >= 0 && column < GetColumnCount()) text = GetColumnTitle(columns_[static_cast<size_t>(column)]);
  text_color = 0x999999;
  background = 0x312825;
  return 0;
}

int MiniZiXuanGuDataModel::GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color,
                                            COLORREF& background, UINT& format) {
  // Rows count from 0 but are shown from 1, so row 0 reads "1".
  text = std::to_wstring(row + 1);
  format = kMiniZxgCentre;
  text_color = 0xB2B2B2;
  background = selected ? 0x38FF00 : (row % 2 ? 0x211D1C : 0x2B26FF);
  return 0;
}

// Returns -1 and leaves the outputs alone when the row or column is out of range. Otherwise it
// returns 0, even when data is missing, and shows a placeholder or an empty name instead.
int MiniZiXuanGuDataModel::GetCellData(int row, int column, bool, std::wstring& text, COLORREF& text_color,
                                       COLORREF&, UINT& format, bool&) {
  if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount()) return -1;
  const ZxgStockInfo& stock = rows_[static_cast<size_t>(row)];
  const std::string code = WideToAnsi(stock.code);
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  HStockHq quote;
  engine->GetCurrStockData(stock.market, code, quote);
  const bool suspended = quote.depth.shtTradeStatus == kMiniZxgSuspended;
  // Called only by the branches that need it, as it costs an engine lookup. A failed lookup counts
  // as status 0, which is logged but is not the pre-open state, so the cell goes on to show the
  // quote.
  auto market_status = [&] {
    int32_t status = 0;
    if (!engine->GetMarketStatus(stock.market, code, status)) status = 0;
    if (status == 0)
      fw::log::LogDebug(L"[MiniZiXuanGuDataModel]市场[%d]代码[%s]获取市场交易状态为未知！！！", stock.market,
                        stock.code.c_str());
    // The Shanghai composite shows its ratio before the open.
    if (stock.market == 1 && code == "000001") status = 5;
    return status;
  };
  // Judges zero by the rounded text and not by the number: a change of 0.004 prints as "0.00%" and
  // is grey, not a rise. Callers must rule out kMiniZxgMissing first, because that value is
  // positive and would be coloured as a rise.
  auto ratio_colour = [&](const std::wstring& shown) {
    if (shown == L"0.00%" || shown == L"0.00") return kGrey;
    return quote.dChangePercent > 0 ? kRise : kFall;
  };
  switch (columns_[static_cast<size_t>(column)]) {
    case kNameColumn: {
      format = kMiniZxgLeft;
      MarketCodeInfo info;
      if (!engine->GetMarketCodeInfo(stock.market, code, info)) {
        fw::log::LogWarning(L"[MiniZiXuanGuDataModel] GetData GetMarketCodeInfoByCode[%s]失败了", stock.code.c_str());
        // A failed lookup leaves the cell blank rather than showing whatever the record held.
        info.sName.clear();
      }
      text = AnsiToWide(info.sName);
      text_color = kNameColour;
      return 0;
    }
    case kRatioColumn: {
      format = kMiniZxgRight;
      const int32_t status = market_status();
      // Suspension is tested first, so a suspended stock shows the suspension text even before the
      // open or when its ratio is missing.
      if (suspended) {
        text = StringBundle::GetText(L"IDR_TEXT_BIZ_TRADE_TINGPAI");
        text_color = kGrey;
      } else if (quote.dChangePercent == kMiniZxgMissing || status == kMiniZxgPreOpen) {
        text = L"---";
        text_color = kGrey;
      } else {
        // The doubled percent sign prints a literal one: 1.234 becomes "1.23%".
        text = platform::FormatW(L"%.2f%%", quote.dChangePercent);
        text_color = ratio_colour(text);
      }
      return 0;
    }
    case kLatestColumn: {
      format = kMiniZxgRight;
      // Tested before the market status, so a missing price shows dashes before the open as well,
      // not the previous close.
      if (quote.dNowPrice == kMiniZxgMissing) {
        text = L"---";
        text_color = kGrey;
        return 0;
      }
      MarketCodeInfo info;
      const bool known = engine->GetMarketCodeInfo(stock.market, code, info);
      // Falls back to two decimals when the security is unknown or its record gives none.
      const int decimals = known && info.cDecimals > 0 ? info.cDecimals : 2;
      // Builds a format string out of the decimals. With 3 it yields "%.3f", and a price of 12.5
      // then prints as "12.500".
      const std::wstring price_format = platform::FormatW(L"%s.%df", L"%", decimals);
      // Before the open the cell shows the previous close in grey, as there is no trade of the day
      // to colour it by.
      if (market_status() == kMiniZxgPreOpen) {
        text = platform::FormatW(price_format.c_str(), quote.dPreClose);
        text_color = kGrey;
        return 0;
      }
      text = platform::FormatW(price_format.c_str(), quote.dNowPrice);
      // The price takes its colour from the ratio, not from a comparison with the previous close.
      // The text is formatted without a percent sign here, which is why ratio_colour also accepts
      // "0.00".
      text_color = quote.dChangePercent == kMiniZxgMissing
                       ? kGrey
                       : ratio_colour(platform::FormatW(L"%.2f", quote.dChangePercent));
      return 0;
    }
    default:
      return 0;
  }
}

void MiniZiXuanGuDataModel::OnSelect(int row, int) {
  if (row < 0 || row >= GetRowCount() || !handler_) return;
  const ZxgStockInfo& stock = rows_[static_cast<size_t>(row)];
  handler_->OnCurrStockChanged(stock.market, stock.code);
}

// Appends to out without clearing it, so a caller that wants only this plate's rows passes an
// empty vector.
void MiniZiXuanGuDataModel::GetStockCodeList(std::vector<StockCodeItem>& out) const {
  for (const ZxgStockInfo& row : rows_) out.push_back({static_cast<uint16_t>(row.market), row.code});
}

// Opens the security's page in the main window and hands over the whole plate as a list, along
// with the position of this stock in it.
void MiniZiXuanGuDataModel::OnDBClick(int row, int) {
  if (row < 0 || row >= GetRowCount()) return;
  const ZxgStockInfo& stock = rows_[static_cast<size_t>(row)];
  const std::string code = WideToAnsi(stock.code);
  MarketCodeInfo info;
  const bool found = data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, code, info);
  global::IPageTagHandler* handler = GetDefaultPageTagHandler();
  if (!handler) return;
  std::vector<StockCodeItem> list;
  GetStockCodeList(list);
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(GetStockIndexInList(stock.market, code, list), list, &command);
  // The enter information has to be stored before a page is opened, because each Show call below
  // passes on the id returned here.
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  fw::log::LogInfo(L"[MiniZiXuanGuDataModel] OnEnterKeyDown UpdateShowSingleDetailEnterInfo[%d]...", id);
  const std::wstring name = AnsiToWide(info.sName);
  const int type = info.shtType;
  // The security's type picks the page: 1 and 6 open the index page, 2 to 4, 7 to 10 and 70 to 75
  // the single-stock page, 22 to 31 the block page. Anything between, such as 5 or 11, is only
  // logged.
  if (type == 1 || type == 6) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] OnEnterKeyDown ShowIndexStock[%d]...", id);
    handler->ShowIndexStockForMiniFrame(stock.market, stock.code, name, id);
  } else if ((type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75)) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] OnEnterKeyDown ShowSingleStock[%d]...", id);
    handler->ShowSingleStockForMiniFrame(stock.market, stock.code, name, id);
  } else if (type >= 22 && type <= 31) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] OnEnterKeyDown ShowBlockStock[%d]...", id);
    handler->ShowBlockStockForMiniFrame(stock.code, name, id);
  } else {
    fw::log::LogWarning(
        L"[MiniZiXuanGuDataModel] OnDBClick 无法打开不支持的股票类型... is_success[%d], type[%d], setcode[%d], "
        L"code[%s], name[%s].",
        found ? 1 : 0, type, stock.market, stock.code.c_str(), name.c_str());
  }
}

std::vector<StkInfo> MiniZiXuanGuDataModel::RowStocks() const {
  std::vector<StkInfo> stocks;
  for (const ZxgStockInfo& row : rows_) stocks.push_back({row.market, WideToAnsi(row.code)});
  return stocks;
}

// Callers pass only stocks that have no feed yet; nothing here looks for duplicates.
void MiniZiXuanGuDataModel::StartBatch(std::vector<StkInfo> stocks) {
  // One feed per security: the service re-sends a security registered twice, so a later
  // change can only be sent as a difference when each security is released on its own.
  for (StkInfo& stock : stocks) {
    // The feed's own callback is empty on purpose: answers reach the model through quotes_, which
    // calls OnRegStockHq.
    auto feed = std::make_unique<grid_models::StockHqFeed>([](const RegStockHq_ans&, const RegStockHq_req&,
                                                              const ResultMsg&) {});
    // Start gets a copy of the stock, so it must run before the next line moves the original into
    // the batch.
    feed->Start({stock}, kQuoteKind, kRequestKind);
    batches_.emplace_back(std::vector<StkInfo>{std::move(stock)}, std::move(feed));
  }
  quotes_.Expect(kMiniZxgFeedId);
}

// Each feed is stopped before the vector destroys it, and quotes_ drops the ids it expects so that
// late answers are ignored.
void MiniZiXuanGuDataModel::StopBatches() {
  for (Batch& batch : batches_) batch.second->Stop();
  batches_.clear();
  quotes_.ForgetAll();
}

// Registers (flag 1) or releases (flag 2) all rows in one request. Callers on the way in may be
// offline: opt_wanted_ is set before asking, so the wish survives and the reconnect callback can
// repeat it.
bool MiniZiXuanGuDataModel::AskOpt(bool on) {
  RegOptStockHq_req request;
  request.market = 0;
  request.vStock = RowStocks();
  request.ePushFlag = on ? 1 : 2;
  if (on) {
    opt_wanted_ = true;
    return opt_.Ask([&](int32_t* id) {
      const bool sent = data_center::net::HQ_RegOptStockHq(request, id);
      // The bookkeeping holds the registration under this id even when no frame went out.
      opt_req_id_ = *id;
      return sent;
    });
  }
  opt_wanted_ = false;
  opt_.ForgetAll();
  // An id of 0 means nothing was registered, so there is nothing to release and that counts as
  // success.
  if (opt_req_id_ == 0) return true;
  // The release goes out under the id of the earlier registration. The member is zeroed first, so
  // a second release finds 0 and sends nothing.
  int32_t id = opt_req_id_;
  opt_req_id_ = 0;
  return data_center::net::HQ_RegOptStockHq(request, &id);
}

// Entry point for both ways of registering. The old logic returns early, so the combined request
// and the per-security feeds are not started by the same call.
void MiniZiXuanGuDataModel::RegistHqToSvr(bool on) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (UseOldLogic()) {
    RegistHqToSvrOld(on);
    return;
  }
  if (rows_.empty()) {
    if (on) registered_.clear();
    return;
  }
  fw::log::LogInfo(on ? L"[ZiXuanGuDataModel] 注册行情RegistHqToSvr" : L"[ZiXuanGuDataModel] 反注册行情RegistHqToSvr");
  if (!MiniZxgConnected()) {
    fw::log::LogInfo(L"CKLineChartPanelUI::OnConnect, 行情还未连接，这里不进行数据获取");
    // Owed: the receiver asks when the link is up.
    if (on) AskOpt(true);
    else opt_wanted_ = false;
    return;
  }
  AskOpt(on);
  pushing_ = on;
  if (on)
    registered_ = RowStocks();
  else
    registered_.clear();
}

// Turning on may be repeated freely, since it only fills the gap between feeds and rows; turning
// off drops every feed.
void MiniZiXuanGuDataModel::RegistHqToSvrOld(bool on) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (rows_.empty()) {
    if (on) registered_.clear();
    return;
  }
  // Groups that start collapsed ask for a release they never needed; this returns before any work
  // is done.
  if (!on && registered_.empty() && batches_.empty()) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] 反注册行情RegistHqToSvr不需要，因为没有注册过行情");
    return;
  }
  fw::log::LogInfo(on ? L"[MiniZiXuanGuDataModel] 注册行情RegistHqToSvr"
                      : L"[MiniZiXuanGuDataModel] 反注册行情RegistHqToSvr");
  if (!on) {
    StopBatches();
    pushing_ = false;
    registered_.clear();
    return;
  }
  if (!MiniZxgConnected())
    fw::log::LogInfo(L"MiniZiXuanGuDataModel::OnConnect, 行情还未连接，这里不进行数据获取");
  // A feed for every row not fed yet, none for a row gone: expanding twice (the header's own
  // selectchanged follows the first expansion) sends nothing the second time. A started feed
  // registers when the link comes up.
  const std::vector<StkInfo> rows = RowStocks();
  // With feeds for A, B and C and rows B, C and D, this loop stops A and the next one finds D
  // missing. Each batch holds exactly one stock, so front() identifies it. erase returns the next
  // iterator, which is why only the kept branch advances.
  for (auto it = batches_.begin(); it != batches_.end();) {
    if (std::find(rows.begin(), rows.end(), it->first.front()) != rows.end()) {
      ++it;
      continue;
    }
    it->second->Stop();
    it = batches_.erase(it);
  }
  std::vector<StkInfo> missing;
  for (const StkInfo& stock : rows) {
    const bool fed = std::any_of(batches_.begin(), batches_.end(),
                                 [&](const Batch& batch) { return batch.first.front() == stock; });
    if (!fed) missing.push_back(stock);
  }
  StartBatch(missing);
  // Feeds started while offline are not pushing yet; OnNetStatusChanged sets the flag when the
  // link comes up.
  pushing_ = MiniZxgConnected();
  registered_ = RowStocks();
}

// Reloads the rows, treating an unset (negative) plate as plate 0. row_count_ must change together
// with rows_, since the range checks rely on it. registered_ is left alone so that
// OnUpdatazxgRegist can still see what was registered before.
int MiniZiXuanGuDataModel::ResetSortZxgIndex() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fw::log::LogInfo(L"[MiniZiXuanGuDataModel]ResetSortZxgIndex[plate_id_= %d]", plate_id_);
  rows_.clear();
  GetZxgPlate(plate_id_ < 0 ? 0 : plate_id_)->GetZxgList(rows_);
  row_count_ = static_cast<int>(rows_.size());
  return row_count_;
}

// Must run after ResetSortZxgIndex, as it compares the new rows with the old registered_. If A and
// B were registered and the rows are now B and C, A is released, C is requested and B's feed goes
// on undisturbed.
void MiniZiXuanGuDataModel::OnUpdatazxgRegist() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  std::vector<StkInfo> removed;
  for (const StkInfo& stock : registered_) {
    if (std::none_of(rows_.begin(), rows_.end(), [&](const ZxgStockInfo& row) { return SameStock(stock, row); }))
      removed.push_back(stock);
  }
  std::vector<StkInfo> added;
  for (const ZxgStockInfo& row : rows_) {
    if (std::none_of(registered_.begin(), registered_.end(), [&](const StkInfo& stock) { return SameStock(stock, row); }))
      added.push_back({row.market, WideToAnsi(row.code)});
  }
  if (!removed.empty()) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] 股票更新反注册行情");
    // Each security has a feed of its own, so a removal releases just that one.
    for (auto it = batches_.begin(); it != batches_.end();) {
      if (std::find(removed.begin(), removed.end(), it->first.front()) == removed.end()) {
        ++it;
        continue;
      }
      it->second->Stop();
      it = batches_.erase(it);
    }
  }
  if (!MiniZxgConnected()) {
    fw::log::LogInfo(L"OnUpdatazxgRegist::OnConnect, 行情还未连接，这里不进行数据获取");
    // The started feeds register what they hold when the link comes up; the added rows join
    // them then.
    if (!added.empty()) StartBatch(added);
    registered_ = RowStocks();
    return;
  }
  if (!added.empty()) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] 股票更新注册行情");
    StartBatch(added);
  }
  // Overwritten only at the end, because both comparisons above need the previous set.
  registered_ = RowStocks();
}

// Each model hears the changes of all plates and acts only on its own. Kind 1 reloads the rows
// without touching registrations; kind 0 reloads them and also adjusts the registrations while the
// list is visible. Other kinds end here, without a repaint.
void MiniZiXuanGuDataModel::OnZXGDataChanged(int kind, int extra, int plate_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (plate_id != plate_id_) return;
  fw::log::LogInfo(L"[MiniZiXuanGuDataModel]OnZXGDataChanged[plate_id_= %d]", plate_id);
  if (kind == 1) {
    ResetSortZxgIndex();
  } else if (kind == 0) {
    ResetSortZxgIndex();
    if (visible_) OnUpdatazxgRegist();
    // Taken after the rows are reloaded; -1 means this grid has no selection, in which case the
    // current stock is left as it is.
    const int current = grid_ ? grid_->GetCurrentRow() : -1;
    if (rows_.empty() && current >= 0 && handler_) {
      // The plate has just become empty while it held the selection, so the window falls back to
      // the Shanghai composite.
      handler_->OnCurrStockChanged(1, L"000001");
    } else if (!rows_.empty() && extra >= 0 && extra < row_count_ && current != -1 && grid_) {
      grid_->SelectRow(0, -1, true);
    }
  } else {
    return;
  }
  if (visible_) NotifyDataChanged();
}

// Pushes can come in quick succession, so repaints go through a shared throttle keyed by this
// model, with an interval that depends on the number of rows. An empty plate asks for nothing.
void MiniZiXuanGuDataModel::NotifyDataChanged() {
  if (row_count_ <= 0) return;
  MiniNotifyThrottle::Get().Notify(this, MiniNotifyThrottle::IntervalFor(row_count_), [this] {
    if (changed_) changed_(0xFFFFFFFFu);
  });
}

// Code 0 means the link is up and anything else that it is down. This only keeps pushing_ truthful
// and sends no request itself.
void MiniZiXuanGuDataModel::OnNetStatusChanged(const data_center::structs::NetStatus& status) {
  const int code = status.eNetStatusCode;
  fw::log::LogInfo(L"[MiniZiXuanGuDataModel] OnNetStatusChanged 网络状态改变[%d]，%s", code,
                   code != 0 ? L"网络断了？？？" : L"长连接正常");
  if (code == 0) {
    fw::log::LogInfo(L"[MiniZiXuanGuDataModel] HQ_RegStock2Block 网络连接上后继续发起请求...");
    if (pushing_) fw::log::LogWarning(L"[MiniZiXuanGuDataModel] RegistHqToSvr已经在 push 了");
    // The feeds and the receiver register again by themselves; the model only notes it.
    if (visible_)
      pushing_ = !batches_.empty() || opt_wanted_;
    else
      fw::log::LogWarning(L"[MiniZiXuanGuDataModel] 列表不可见，不需要RegistHqToSvr");
  } else {
    // A lost link carries nothing any more.
    pushing_ = false;
  }
}

// The signal can carry securities of other lists, so the answer is searched for one of our rows.
// The first match is enough, as a single notification refreshes the grid and the values are read
// from the engine at paint time.
void MiniZiXuanGuDataModel::OnRegStockHq(const RegStockHq_ans& answer, const RegStockHq_req&,
                                         const ResultMsg& result) {
  if (registered_.empty() || batches_.empty() || result.code != 0 || answer.empty()) return;
  for (const HStockHq& record : answer) {
    const bool ours = std::any_of(rows_.begin(), rows_.end(), [&](const ZxgStockInfo& row) {
      return row.market == record.shtMarket && WideToAnsi(row.code) == record.sCode;
    });
    if (ours) {
      NotifyDataChanged();
      return;
    }
  }
}

void MiniZiXuanGuDataModel::OnRegOptStockHq(const RegOptStockHq_ans& answer, const RegOptStockHq_req&,
                                            const ResultMsg& result) {
  // The receiver passes only answers to this model's own request ids.
  if (registered_.empty() || result.code != 0 || answer.empty()) return;
  NotifyDataChanged();
}
