// The engine's fixed texts (messages, captions) are written in UTF-8 in the
// source; Shift_JIS games need them in Shift_JIS so that they mix with
// script texts. The conversion is done once per text and kept.
#pragma once

#include "app/ScriptCharset.h"

#include <string>
#include <string_view>

namespace orvanta {

// utf8 in the given script charset (UTF-8 games get it unchanged).
const std::string& LocalText(std::string_view utf8, ScriptCharset cs);

} // namespace orvanta
