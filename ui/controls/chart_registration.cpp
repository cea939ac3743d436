/*
 * Gives the toolkit's shared control factory a way to build the chart, picture and tag controls by
 * name. Each entry pairs a class name with a small function that returns a new instance, so no
 * control exists until the factory is asked for that name. The function keeps no state of its own,
 * and its entries do not depend on their order.
 */
#include "ui/controls/chart_registration.h"

#include "UIlib.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/bar_chart_ui.h"
#include "ui/controls/chart_pie_ui.h"
#include "ui/controls/dashboard_ui.h"
#include "ui/controls/head_icon_ui.h"
#include "ui/controls/line_chart_ex_ui.h"
#include "ui/controls/line_chart_ui.h"
#include "ui/controls/picture_rotation_ui.h"
#include "ui/controls/polygon_label_ui.h"
#include "ui/controls/selfadapt_tile_layout_ui.h"
#include "ui/controls/subject_star_panel_ui.h"
#include "ui/controls/tree_map_ui.h"

// Each string is matched to its class by hand and the compiler does not compare the two. A
// misspelt name still builds, and the mistake shows only when a layout asks for the control.
void RegisterChartControls() {
  DuiLib::CControlFactory* factory = DuiLib::CControlFactory::GetInstance();
  factory->RegistControl(L"CBarChartUI", [] { return new CBarChartUI(); });
  factory->RegistControl(L"CBarChartExUI", [] { return new CBarChartExUI(); });
  factory->RegistControl(L"CChartPieUI", [] { return new CChartPieUI(); });
  factory->RegistControl(L"CDashboardUI", [] { return new CDashboardUI(); });
  factory->RegistControl(L"CLineChartUI", [] { return new CLineChartUI(); });
  factory->RegistControl(L"CLineChartExUI", [] { return new CLineChartExUI(); });
  factory->RegistControl(L"CTreeMapUI", [] { return new CTreeMapUI(); });
  factory->RegistControl(L"CSubjectStarPanelUI", [] { return new CSubjectStarPanelUI(); });
  factory->RegistControl(L"CPolygonLabelUI", [] { return new CPolygonLabelUI(); });
  factory->RegistControl(L"CPolygonMultiLabelUI", [] { return new CPolygonMultiLabelUI(); });
  factory->RegistControl(L"CPictureRotationUI", [] { return new CPictureRotationUI(); });
  factory->RegistControl(L"CHeadIconUI", [] { return new CHeadIconUI(); });
  factory->RegistControl(L"CSelfadaptTileLayoutUI", [] { return new CSelfadaptTileLayoutUI(); });
}
