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

Handle Files::OpenFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) {
    const HANDLE file = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return reinterpret_cast<Handle>(file);
}

// A file handle is read, written and positioned as a device handle is.
bool Files::ReadFile(Handle file, void* buffer, std::uint32_t size, std::uint32_t* bytesRead) {
    return DeviceIo().ReadFile(file, buffer, size, bytesRead);
}

bool Files::WriteFile(Handle file, const void* buffer, std::uint32_t size, std::uint32_t* bytesWritten) {
    return DeviceIo().WriteFile(file, buffer, size, bytesWritten);
}

bool Files::SetFilePointer(Handle file, std::int64_t distance, std::uint32_t moveMethod,
                           std::uint64_t* newPosition) {
    return DeviceIo().SetFilePointer(file, distance, moveMethod, newPosition);
}

bool Files::CloseFile(Handle file) { return ::CloseHandle(reinterpret_cast<HANDLE>(file)) != FALSE; }

}  // namespace win32
}  // namespace platform
