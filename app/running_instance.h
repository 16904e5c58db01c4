#pragma once
// A second start of the updater brings the first one's window to the front instead.
#include <cstdint>

class CBvConfigInfo;
class CBvLanguageModule;

// Looks for the first instance's window by the titles it can have: the main download dialog
// (the short application name), the search dialog while searching and while recovering.
// Restores it if minimised and brings its last active pop-up to the foreground: 1; 0 when
// no such window exists.
int32_t ActivateRunningInstance(const CBvConfigInfo& config, CBvLanguageModule& texts);
