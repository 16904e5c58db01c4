#include "platform/win32/win32_platform.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

std::wstring CommandLineArguments() {
    const wchar_t* p = ::GetCommandLineW();
    if (*p == L'"') {
        // A quoted program name ends at the closing quote, blanks and all.
        ++p;
        while (*p != L'\0' && *p != L'"') ++p;
        if (*p == L'"') ++p;
    } else {
        while (*p > L' ') ++p;
    }
    while (*p != L'\0' && *p <= L' ') ++p;
    return p;
}

}  // namespace win32
}  // namespace platform
