// The pango context the hand-written cairo anchors lay their texts out with: the screen's 96 dpi
// and hinted metrics, as the drawing layer under test measures. Header only; the caller unrefs it.
#pragma once

#include <pango/pangocairo.h>

namespace qrvl_bench {

inline PangoContext* NewScreenPangoContext() {
  PangoContext* ctx = pango_font_map_create_context(pango_cairo_font_map_get_default());
  pango_cairo_context_set_resolution(ctx, 96.0);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(ctx, opts);
  cairo_font_options_destroy(opts);
  return ctx;
}

}  // namespace qrvl_bench
