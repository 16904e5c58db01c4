#include "platform/win32/services.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace win32 {

std::uint32_t Files::GetFileAttributes(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()); }

bool Files::SetFileAttributes(const std::wstring& path, std::uint32_t attributes) {
    return ::SetFileAttributesW(path.c_str(), attributes) != FALSE;
}

bool Files::DeleteFile(const std::wstring& path) { return ::DeleteFileW(path.c_str()) != FALSE; }

bool Files::GetCurrentDirectory(std::wstring& path) {
    // The size asked for first includes the terminating zero; the copy's length does not. The
    // directory may change in between, so ask until it fits.
    for (;;) {
        const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
        if (needed == 0) return false;
        std::wstring buffer(needed, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(needed, &buffer[0]);
        if (length == 0) return false;
        if (length < needed) {
            buffer.resize(length);
            path = buffer;
            return true;
        }
    }
}

}  // namespace win32
}  // namespace platform
