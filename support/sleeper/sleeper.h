// What the sleeper's portable half (sleeper.cpp) and this platform's half (linux/, win32/) share.
#pragma once

#include <string_view>

[[noreturn]] void Stay();

// Does what `option` asks, if it is an option that only this platform knows, and tells whether
// it is. Where the system refuses what the option needs, the sleeper ends with exit code 1.
bool FollowPlatformOption(std::string_view option);
