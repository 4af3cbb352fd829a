// Opens web addresses in the user's browser.
#pragma once

#include <string>
#include <string_view>

namespace orvanta {

// Only "http://" and "https://" addresses (scheme in any case) are opened.
bool IsBrowsableUrl(std::string_view url);

// Starts "xdg-open url" without a shell and does not wait for it. True
// when url is not browsable or the program cannot be started.
bool OpenBrowser(const std::string& url);

} // namespace orvanta
