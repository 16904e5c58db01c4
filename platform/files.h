#pragma once
// Files and folders by path, in wide characters: attributes, deletion and the process's
// current directory. Failures set the calling thread's last error to Windows' number (2 no
// such file, 3 no such path, 5 access denied, ...).
#include <cstdint>
#include <string>

namespace platform {

constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// FILE_ATTRIBUTE_...
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeHidden = 0x02;
constexpr std::uint32_t kFileAttributeSystem = 0x04;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
constexpr std::uint32_t kFileAttributeNormal = 0x80;

class IFiles {
public:
    virtual ~IFiles() = default;

    // kInvalidFileAttributes and the last error when there is no such file or folder. A file
    // without any attribute reports kFileAttributeNormal.
    virtual std::uint32_t GetFileAttributes(const std::wstring& path) = 0;
    // kFileAttributeNormal alone clears them all.
    virtual bool SetFileAttributes(const std::wstring& path, std::uint32_t attributes) = 0;
    // A read-only file is not deleted (5).
    virtual bool DeleteFile(const std::wstring& path) = 0;
    // The whole path, however long; false with the last error when it cannot be read.
    virtual bool GetCurrentDirectory(std::wstring& path) = 0;
};

}  // namespace platform
