// The installed log4cplus is built for narrow (UTF-8) text. Our Windows stand-in defines
// UNICODE, which would switch log4cplus's headers to wide strings and break the ABI, so every
// use of log4cplus inside logmgr goes through this header.
#pragma once

#pragma push_macro("UNICODE")
#pragma push_macro("_UNICODE")
#undef UNICODE
#undef _UNICODE
#include <log4cplus/tchar.h>
#include <log4cplus/appender.h>
#include <log4cplus/config.hxx>
#include <log4cplus/consoleappender.h>
#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/helpers/timehelper.h>
#include <log4cplus/layout.h>
#include <log4cplus/logger.h>
#include <log4cplus/loglevel.h>
#include <log4cplus/spi/loggingevent.h>
#pragma pop_macro("_UNICODE")
#pragma pop_macro("UNICODE")

static_assert(sizeof(log4cplus::tchar) == 1, "log4cplus must be used with narrow text");
