// Whether a calling frame belongs to the program. Every page command checks the frame that
// called it here before it acts: only the program's own web hosts may drive it. Those are the
// hosts of the configured endpoints, the %{name} values that the URL bundle's addresses are
// made of (config/endpoints.ini, read once).
//
// Thread safety: any thread.
#pragma once

#include <string>
#include <vector>

// "host:port" (or "host") of an http or https address, lower case, without credentials; empty
// for any other scheme and for text that is no such address.
std::string WebAuthority(const std::string& url);

// True when `url` (a frame's origin or address) is http or https and names one of the own
// hosts. A host entry with a port matches that port only; one without matches any port.
bool IsOwnWebHost(const std::string& url);

// The own hosts are `hosts` ("host" or "host:port") from now on; an empty list goes back to
// the endpoints file.
void SetOwnWebHostsForTesting(std::vector<std::string> hosts);
