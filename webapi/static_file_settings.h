// Settings of the reference-data downloads. The list's source addresses name the quote server's
// file port; the files are fetched from its web port instead.
//
// Thread safety: set before the downloads start (start-up or a test's set-up); read on the
// worker pool.
#pragma once

#include <string>

struct StaticFileSettings {
  std::wstring source_port_from = L":8602";
  std::wstring source_port_to = L":8080";
};

StaticFileSettings& MutableStaticFileSettings();
