// QRVLBrowser's view-host mode: WebKitGTK web views, one per browser of the main program, each
// embedded (XEmbed plug) in the X window of the browser's render child, and the wire to the
// main program's engine (platform/cef/view_wire.h). WebKit's own processes run under this one
// and in its process group; its web processes load the extension that gives every frame the
// `external` object.
//
// Threading: everything runs on the process's main thread (GTK's loop).
#pragma once

// Serves the engine on descriptor `fd` until it says "quit" or goes away; returns the exit code.
int RunWebKitViewHost(int argc, char** argv, int fd);
