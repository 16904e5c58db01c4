#pragma once
// The DIALOGEX statement of the resource reader.
#include <string>

#include "tools/rcgen/rc_lexer.h"
#include "tools/rcgen/rc_reader.h"

namespace rcgen {

// Reads what follows "id DIALOGEX" up to its END into dialog (whose id and language are set).
bool ReadDialog(Lexer& lexer, RcDialog& dialog, std::string& error);

// The value of a style name of windows.h or commctrl.h that our templates may use.
bool StyleValue(const std::string& name, uint32_t& value);

}  // namespace rcgen
