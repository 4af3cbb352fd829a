// Modal message boxes. The caption and text always go to standard error
// as well; in headless runs standard error is the only destination.
#pragma once

#include <string>

namespace orvanta {

enum : unsigned { MB_OK = 0x00, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };

// caption and text are UTF-8.
void ShowMessageBox(const std::string& caption, const std::string& text, unsigned flags);

// Headless runs never open a box (nothing would answer it).
void SetMessageBoxHeadless(bool headless);

} // namespace orvanta
