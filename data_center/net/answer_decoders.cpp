/*
 * Binds message numbers to the functions that decode them and hands the bindings out as two lists.
 * Pushed messages, whose handler sits in the second field of a node, go into the message-type
 * list; replies, whose handler sits in the third, go into the command list. A node takes effect
 * only through these lists, so defining one is not enough.
 */
#include "data_center/net/answer_decoders.h"

#include "data_center/net/chip_answers.h"
#include "data_center/net/file_answers.h"
#include "data_center/net/full_market_answers.h"
#include "data_center/net/kline_answers.h"
#include "data_center/net/minute_answers.h"
#include "data_center/net/money_flow_answers.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/net/rank_answers.h"
#include "data_center/net/tick_answers.h"

namespace data_center {
namespace net {

namespace {

// The nodes are not const because the lists give out writable pointers to them.
RecvHandlerNode g_mflow_push{132, &HandleMFlowPush, nullptr, nullptr};
RecvHandlerNode g_mflow_ex_push{134, &HandleMFlowExPush, nullptr, nullptr};
RecvHandlerNode g_mflow_by_day{99, nullptr, &HandleMFlowByDayReply, nullptr};
RecvHandlerNode g_mflow_by_day_ex{380, nullptr, &HandleMFlowByDayExReply, nullptr};
RecvHandlerNode g_chip{501, nullptr, &DecodeChipReply, nullptr};
RecvHandlerNode g_nmx{98, nullptr, &DecodeNmxReply, nullptr};
RecvHandlerNode g_zh_rank{71, nullptr, &OnZhRankAns, nullptr};
RecvHandlerNode g_tick_pages{61, nullptr, &CollectTickPages, nullptr};
RecvHandlerNode g_file_info{77, nullptr, &OnFileInfoAns, nullptr};
RecvHandlerNode g_file_data{76, nullptr, &OnFileDataAns, nullptr};
RecvHandlerNode g_trade_push{130, &HandleTradePush, nullptr, nullptr};
RecvHandlerNode g_trade_multi_push{136, &HandleTradeMultiPush, nullptr, nullptr};
RecvHandlerNode g_min_push{120, &HandleMinDataPush, nullptr, nullptr};
RecvHandlerNode g_snap_push{123, &HandleHqSnapPush, nullptr, nullptr};
// The rows are listed one by one in AnswerMsgTypeNodes, so a row added here also needs its own
// entry there.
RecvHandlerNode g_quote_pushes[] = {{100, &HandlePriceSnapshotPush, nullptr, nullptr}, {101, &HandleQuotePush101, nullptr, nullptr},
                                    {102, &HandleQuoteExtPush, nullptr, nullptr},      {110, &HandleDepthPush, nullptr, nullptr},
                                    {170, &HandleIndexBreadthPush, nullptr, nullptr}};
RecvHandlerNode g_full_market[] = {{kFullMarketShares, &HandleFullMarketShares, nullptr, nullptr},
                                   {kFullMarketBlocks, &HandleFullMarketBlocks, nullptr, nullptr},
                                   {kFullMarketIndices, &HandleFullMarketIndices, nullptr, nullptr},
                                   {kFullMarketMarket3, &HandleFullMarketMarket3, nullptr, nullptr}};
// Daily to yearly bars use 90 to 94 and minute bars 300 to 304, each period with a handler of its
// own. AnswerCommandNodes names the ten rows by index.
RecvHandlerNode g_kline[] = {{90, nullptr, &HandleKLineDay, nullptr},     {91, nullptr, &HandleKLineWeek, nullptr},
                             {92, nullptr, &HandleKLineMonth, nullptr},   {93, nullptr, &HandleKLineSeason, nullptr},
                             {94, nullptr, &HandleKLineYear, nullptr},    {300, nullptr, &HandleKLineMin1, nullptr},
                             {301, nullptr, &HandleKLineMin5, nullptr},   {302, nullptr, &HandleKLineMin15, nullptr},
                             {303, nullptr, &HandleKLineMin30, nullptr},  {304, nullptr, &HandleKLineMin60, nullptr}};

}  // namespace

const std::vector<RecvHandlerNode*>& AnswerMsgTypeNodes() {
  // Built on the first call and kept for the life of the process. It stores addresses of the nodes
  // above, which have static storage, so callers may keep the pointers.
  static const std::vector<RecvHandlerNode*> nodes{&g_mflow_push, &g_mflow_ex_push, &g_trade_push,
                                                     &g_trade_multi_push, &g_min_push, &g_snap_push,
      &g_quote_pushes[0], &g_quote_pushes[1], &g_quote_pushes[2], &g_quote_pushes[3], &g_quote_pushes[4],
      &g_full_market[0], &g_full_market[1], &g_full_market[2], &g_full_market[3]};
  return nodes;
}

const std::vector<RecvHandlerNode*>& AnswerCommandNodes() {
  // Only nodes with a reply handler belong here; a push node would arrive with its third field
  // null.
  static const std::vector<RecvHandlerNode*> nodes{&g_mflow_by_day, &g_mflow_by_day_ex, &g_chip, &g_nmx, &g_zh_rank, &g_tick_pages,
      &g_file_info, &g_file_data,
      &g_kline[0], &g_kline[1], &g_kline[2], &g_kline[3], &g_kline[4], &g_kline[5], &g_kline[6], &g_kline[7], &g_kline[8], &g_kline[9]};
  return nodes;
}

}  // namespace net
}  // namespace data_center
