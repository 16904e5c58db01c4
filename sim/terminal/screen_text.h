#pragma once
// The simulated screen as text: each shown window a titled block of its texts, fields and
// progress bars, and the keys of the window that takes input. The terminal face prints it.
#include <string>
#include <vector>

#include "sim/pc/sim_ui.h"

namespace sim {

// A button or check box a person can use with one key.
struct KeyBinding {
    char key;          // lower-case letter or digit
    int controlId;
    std::wstring label;  // the control's text without its '&'
    bool isDefault;      // also answers Enter
};

// The keys of the window's enabled, shown buttons and check boxes: each takes its mnemonic
// ('&' letter) where it has a free one, else the first free letter of its text, else a digit.
std::vector<KeyBinding> KeysOf(const SimUi& ui, const SimWindow& window);

// A control's text as shown: without the '&' of its mnemonic ("&&" is one '&').
std::wstring WithoutMnemonic(const std::wstring& text);

// Columns a text takes on a terminal: full-width characters two, control characters none.
size_t Columns(const std::wstring& text);

// The text lines of one window, wrapped at width columns; the key line last when withKeys.
std::vector<std::wstring> WindowText(const SimUi& ui, const SimWindow& window, size_t width, bool withKeys,
                                     unsigned frame);

std::string ToUtf8(const std::wstring& text);

}  // namespace sim
