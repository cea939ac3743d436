/*
 * Expands the answer-kind table so that each kind's Hub() returns the signal its data-center
 * accessor gives.
 */
#include "shell/ui_data/hub_kinds.h"

#include "data_center/datacenter_signal.h"

namespace ui_data {

#define QRVL_KIT_ANSWER_HUB(name, Stem, Ans, Req, Signal, Accessor)                         \
  data_center::AnswerSignal<data_center::structs::Ans, data_center::structs::Req>&          \
  HubKind<data_center::answers::Stem>::Hub() {                                              \
    return data_center::Accessor();                                                         \
  }
// Only entries handed to the table's second macro define a Hub(); the other two positions are
// skipped.
QRVL_ANSWER_KINDS(QRVL_ANSWER_SKIP, QRVL_KIT_ANSWER_HUB, QRVL_ANSWER_SKIP)
#undef QRVL_KIT_ANSWER_HUB

}  // namespace ui_data
