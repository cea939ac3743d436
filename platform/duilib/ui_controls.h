// Every built-in control class, for code that builds or looks up controls.
#pragma once

#include "ui_container.h"
#include "ui_label.h"
