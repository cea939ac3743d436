// The kernel's file formats (registry, INI, paths) use the platform's UTF-8 conversions.
#pragma once

#include "platform/utf8.h"
