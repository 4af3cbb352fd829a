// The one entry into fontconfig: every caller starts it through here.
#pragma once

namespace orvanta {

// FcInit; false when fontconfig cannot load its configuration.
bool InitFontConfig();

} // namespace orvanta
