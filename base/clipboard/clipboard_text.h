// Putting text on the clipboard. Callable from any thread (the clipboard serialises openers).
#pragma once

#include <string>

// Replaces the clipboard's contents with the narrow (GBK) text as CF_TEXT. False, with the
// clipboard left closed, when it cannot be opened, emptied or given the block.
bool CopyTextToClipboard(const std::string& text);
