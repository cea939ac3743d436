// Every built-in control class, for code that builds or looks up controls.
#pragma once

#include "ui_button.h"
#include "ui_check_box.h"
#include "ui_combo.h"
#include "ui_container.h"
#include "ui_edit.h"
#include "ui_label.h"
#include "ui_list.h"
#include "ui_option.h"
#include "ui_progress.h"
#include "ui_rich_edit.h"
#include "ui_scrollbar.h"
#include "ui_text.h"
#include "ui_tile_layout.h"
#include "ui_virtual_list.h"
