#pragma once
// Files and folders by path, in wide characters: attributes, deletion, the process's current
// directory, and a file's bytes through a handle. Failures set the calling thread's last error
// to Windows' number (2 no such file, 3 no such path, 5 access denied, ...).
#include <cstdint>
#include <string>

#include "platform/file_access.h"
#include "platform/types.h"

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

    // A file's bytes, as CreateFileW, ReadFile, WriteFile, SetFilePointerEx and CloseHandle give
    // them on a file. A relative path is taken relative to the current directory. access:
    // kGenericRead and/or kGenericWrite; disposition: kCreateNew ... kTruncateExisting
    // (platform/file_access.h). Other programs may read and write the file while it is open.
    // kInvalidHandle with the last error on failure (a folder: 5).
    virtual Handle OpenFile(const std::wstring& path, std::uint32_t access, std::uint32_t disposition) = 0;
    // From the handle's position, which moves past what was read; fewer bytes than asked only
    // at the end of the file.
    virtual bool ReadFile(Handle file, void* buffer, std::uint32_t size, std::uint32_t* bytesRead) = 0;
    virtual bool WriteFile(Handle file, const void* buffer, std::uint32_t size, std::uint32_t* bytesWritten) = 0;
    // moveMethod kFileBegin, kFileCurrent or kFileEnd; newPosition may be null.
    virtual bool SetFilePointer(Handle file, std::int64_t distance, std::uint32_t moveMethod,
                                std::uint64_t* newPosition) = 0;
    virtual bool CloseFile(Handle file) = 0;
};

}  // namespace platform
