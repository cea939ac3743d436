// The replies of the holder web APIs: what each worker step accepts (its rule for the step
// frame) and how it decodes an accepted reply into its record.
//
// The five holder pages' replies (top-10 holders, base information, last positions, trade
// record, seasons) are read leniently: a member of another type reads as its default. The
// circulating-holder lists are read strictly: a member of the wrong type, or an element that is
// not of the list's kind, throws in the middle of the list, so the step delivers flag 0 with the
// entries read before it instead of presenting a cut list as complete.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <rapidjson/document.h>

#include "webapi/web_records.h"
#include "webapi/worker_step.h"

namespace holders {

// The reading rule of a step and its decoder, which may throw to end the step with flag 0.
template <class Record>
struct ReplyForm {
  webstep::StepRule rule;
  void (*decode)(const rapidjson::Value& root, Record& rsp);
};

// The five holder page replies.
const ReplyForm<data_web_signal::GetStockTop10HoldersRsp>& Top10HoldersForm();
const ReplyForm<data_web_signal::GetCirHolderBaseInfoRsp>& BaseInfoForm();
const ReplyForm<data_web_signal::GetCirHolderLastPositionRsp>& LastPositionForm();
const ReplyForm<data_web_signal::GetCirHolderTradeRecordRsp>& TradeRecordForm();
const ReplyForm<data_web_signal::GetCirHolderSeasonsRsp>& SeasonsForm();

// Attention changes and the holder-change series.
const ReplyForm<data_web_signal::CirHolderAddAttentionRsp>& AddAttentionForm();
const ReplyForm<data_web_signal::CirHolderDelAttentionRsp>& DelAttentionForm();
const ReplyForm<data_web_signal::GetCirHolderChangeZbDataRsp>& ChangeZbDataForm();

// The circulating-holder lists: organisations.
const ReplyForm<data_web_signal::GetCirHolderBullListRsp>& BullListForm();
const ReplyForm<data_web_signal::GetCirHolderAttentionOrgStatsListRsp>& AttentionOrgListForm();
const ReplyForm<data_web_signal::GetCirHolderDataPageListRsp>& DataPageListForm();
const ReplyForm<data_web_signal::GetCirHolderSeriesRelaPageListRsp>& SeriesRelaPageListForm();
// Holdings.
const ReplyForm<data_web_signal::GetCirHolderHoldRecordListRsp>& HoldRecordListForm();
const ReplyForm<data_web_signal::GetCirHolderJointOperationListRsp>& JointOperationListForm();
const ReplyForm<data_web_signal::GetCirHolderEndDateIntListRsp>& EndDateListForm();
const ReplyForm<data_web_signal::GetCirHolderAttentionStockStatsListRsp>& AttentionStockListForm();
// Statistics of stocks.
const ReplyForm<data_web_signal::GetCirHolderStockPeriodStatsListRsp>& PeriodStatsListForm();
const ReplyForm<data_web_signal::GetCirHolderRobberyRsp>& RobberyForm();
const ReplyForm<data_web_signal::GetCirHolderStockHoldStatsLatListRsp>& HoldStatsListForm();
const ReplyForm<data_web_signal::GetCirHolderReturnInvestListRsp>& ReturnInvestListForm();

}  // namespace holders
