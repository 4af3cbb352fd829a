// Splits a raw command line into switches ("/s", "-fsr", stored without the
// leading character) and positional words (stored under "0", "1", ...).
#pragma once

#include "app/DynamicVariables.h"

#include <string_view>

namespace orvanta {

void ParseCommandLine(std::string_view text, ArgumentMap& args);

} // namespace orvanta
