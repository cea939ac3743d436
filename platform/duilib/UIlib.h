// The layout toolkit's umbrella header.
#pragma once

#include <windows.h>

#include "ui_builder.h"
#include "ui_container.h"
#include "ui_control.h"
#include "ui_controls.h"
#include "ui_defines.h"
#include "ui_manager.h"
#include "ui_menu.h"
#include "ui_notify_pump.h"
#include "ui_render.h"
#include "ui_resource_manager.h"
#include "ui_shadow.h"
#include "ui_string.h"
#include "ui_window.h"
#include "ui_xml.h"
