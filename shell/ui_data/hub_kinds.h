// The hub signal of each answer kind, by the kind's typed key (data_center::answers::StockHq,
// ...): HubKind<Kind>::Hub() is the signal the kit's subscriptions connect to, Answer and
// Request its record types. Expanded from the kind table, so a new kind needs nothing here.
// The signals are reached in hub_kinds.cpp: a window that includes the kit's headers does not
// see the hub.
#pragma once

#include "data_center/hub_signal_types.h"

namespace ui_data {

template <class Kind>
struct HubKind;

#define QRVL_KIT_ANSWER_KIND(name, Stem, Ans, Req, Signal, Accessor)   \
  template <>                                                         \
  struct HubKind<data_center::answers::Stem> {                        \
    using Answer = data_center::structs::Ans;                         \
    using Request = data_center::structs::Req;                        \
    static data_center::AnswerSignal<Answer, Request>& Hub();          \
  };
QRVL_ANSWER_KINDS(QRVL_ANSWER_SKIP, QRVL_KIT_ANSWER_KIND, QRVL_ANSWER_SKIP)
#undef QRVL_KIT_ANSWER_KIND

}  // namespace ui_data
