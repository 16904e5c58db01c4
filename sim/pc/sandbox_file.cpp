// 64-bit file offsets also in the 32-bit Linux build.
#define _FILE_OFFSET_BITS 64

#include "sim/pc/sandbox_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstring>

#include "platform/errors.h"
#include "platform/file_access.h"

namespace sim {

namespace {

// Serves a sandbox file whose bytes live in a caller's string. Its size is always that string's
// size, so reads, writes and seeks from the end all follow it.
class MemoryFile final : public SandboxFile {
public:
    // Binds a reference to *content, so every write lands in the caller's string at once.
    MemoryFile(std::string* content, uint32_t access) : SandboxFile(access), m_content(*content) {}

private:
    // Copies whatever lies between offset and the end, capped at size. An offset at or past the
    // end reads 0 bytes and still succeeds. A 10-byte file read at offset 8 for 5 gives done 2.
    bool ReadAt(uint64_t offset, uint8_t* buffer, uint32_t size, uint32_t* done, uint32_t*) override {
        *done = 0;
        if (offset < m_content.size()) {
            const uint64_t left = m_content.size() - offset;
            *done = static_cast<uint32_t>(left < size ? left : size);
            std::memcpy(buffer, m_content.data() + offset, *done);
        }
        return true;
    }
    // Grows the string when a write runs past its end. On a 4-byte string, a write of 2 at offset
    // 6 resizes it to 8, zeros bytes 4 and 5, then copies.
    bool WriteAt(uint64_t offset, const uint8_t* buffer, uint32_t size, uint32_t* error) override {
        if (offset + size > m_content.max_size()) {
            *error = platform::kErrorDiskFull;
            return false;
        }
        // A write past the end fills the gap with zeros.
        if (offset + size > m_content.size()) m_content.resize(static_cast<size_t>(offset + size), '\0');
        std::memcpy(&m_content[static_cast<size_t>(offset)], buffer, size);
        return true;
    }
    bool Size(uint64_t* size, uint32_t*) override {
        *size = m_content.size();
        return true;
    }

    std::string& m_content;
};

#ifdef _WIN32
// Windows' C runtime (BvUpdaterApp-sim.exe) has no positioned read and write, and opens in
// text mode unless told otherwise.
constexpr int kOpenFlags = O_BINARY | O_NOINHERIT;
// This form moves the descriptor's own offset before a plain read or write. HostFile passes an
// absolute offset on every call, so nothing relies on where the descriptor was left.
ssize_t ReadAtOffset(int fd, uint8_t* buffer, uint32_t size, uint64_t offset) {
    if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return ::read(fd, buffer, size);
}
ssize_t WriteAtOffset(int fd, const uint8_t* buffer, uint32_t size, uint64_t offset) {
    if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return ::write(fd, buffer, size);
}
#else
constexpr int kOpenFlags = O_CLOEXEC;
// pread and pwrite take the offset themselves. _FILE_OFFSET_BITS makes off_t 64 bits wide, so
// offsets past 4 GiB pass through the cast.
ssize_t ReadAtOffset(int fd, uint8_t* buffer, uint32_t size, uint64_t offset) {
    return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}
ssize_t WriteAtOffset(int fd, const uint8_t* buffer, uint32_t size, uint64_t offset) {
    return ::pwrite(fd, buffer, size, static_cast<off_t>(offset));
}
#endif

// Turns an errno value into the Windows error the platform layer uses; any errno not listed
// becomes the general failure.
uint32_t ErrorOf(int error) {
    switch (error) {
        case ENOENT: return platform::kErrorFileNotFound;
        case ENOTDIR: return platform::kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return platform::kErrorAccessDenied;
        case EEXIST: return platform::kErrorFileExists;
        case ENOSPC: return platform::kErrorDiskFull;
        case ENAMETOOLONG: return platform::kErrorInvalidName;
        default: return platform::kErrorGenFailure;
    }
}

// Owns a host file descriptor and closes it when the handle is destroyed.
class HostFile final : public SandboxFile {
public:
    HostFile(int fd, uint32_t access) : SandboxFile(access), m_fd(fd) {}
    ~HostFile() override { ::close(m_fd); }

private:
    // Loops because a read may return fewer bytes than asked. It repeats a call interrupted by a
    // signal, stops with success when a read returns 0 at end of file, and otherwise fails with
    // the mapped errno. A 100-byte file read at offset 90 for 20 gets 10, then 0, so done is 10.
    bool ReadAt(uint64_t offset, uint8_t* buffer, uint32_t size, uint32_t* done, uint32_t* error) override {
        *done = 0;
        while (*done < size) {
            const ssize_t got = ReadAtOffset(m_fd, buffer + *done, size - *done, offset + *done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                *error = ErrorOf(errno);
                return false;
            }
            if (got == 0) break;
            *done += static_cast<uint32_t>(got);
        }
        return true;
    }
    // Loops until every byte is written. An interrupted call is repeated, and a call that writes
    // nothing without an errno is reported as disk full, since no progress would follow.
    bool WriteAt(uint64_t offset, const uint8_t* buffer, uint32_t size, uint32_t* error) override {
        for (uint32_t written = 0; written < size;) {
            const ssize_t put = WriteAtOffset(m_fd, buffer + written, size - written, offset + written);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                *error = put < 0 ? ErrorOf(errno) : platform::kErrorDiskFull;
                return false;
            }
            written += static_cast<uint32_t>(put);
        }
        return true;
    }
    // Asks the host for the size on each call, so a seek from the end sees the file as it is now.
    bool Size(uint64_t* size, uint32_t* error) override {
        struct stat status;
        if (::fstat(m_fd, &status) != 0) {
            *error = ErrorOf(errno);
            return false;
        }
        *size = static_cast<uint64_t>(status.st_size);
        return true;
    }

    int m_fd;
};

// Gives false both when the path is missing and when it is not a folder; stat follows symbolic
// links.
bool IsFolder(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

// Reading needs the read right from the access mask given at open. The position moves only by the
// bytes actually read, and only on success.
bool SandboxFile::Read(void* buffer, uint32_t size, uint32_t* done, uint32_t* error) {
    *done = 0;
    if ((m_access & platform::kGenericRead) == 0) {
        *error = platform::kErrorAccessDenied;
        return false;
    }
    if (!ReadAt(m_position, static_cast<uint8_t*>(buffer), size, done, error)) return false;
    m_position += *done;
    return true;
}

// Writing needs the write right. WriteAt either writes everything or fails, so on success *done
// and the position both move by the full size, and on failure *done stays 0 and the position stays
// put.
bool SandboxFile::Write(const void* buffer, uint32_t size, uint32_t* done, uint32_t* error) {
    *done = 0;
    if ((m_access & platform::kGenericWrite) == 0) {
        *error = platform::kErrorAccessDenied;
        return false;
    }
    if (!WriteAt(m_position, static_cast<const uint8_t*>(buffer), size, error)) return false;
    *done = size;
    m_position += size;
    return true;
}

// The base is 0 for kFileBegin, the current position for kFileCurrent and the file's size for
// kFileEnd. Any other method is an invalid parameter.
bool SandboxFile::Seek(int64_t distance, uint32_t moveMethod, uint64_t* position, uint32_t* error) {
    uint64_t base = 0;
    if (moveMethod == platform::kFileCurrent) {
        base = m_position;
    } else if (moveMethod == platform::kFileEnd) {
        if (!Size(&base, error)) return false;
    } else if (moveMethod != platform::kFileBegin) {
        *error = platform::kErrorInvalidParameter;
        return false;
    }
    // Before the start is refused; past the end is allowed, as on Windows.
    const uint64_t magnitude = distance < 0 ? static_cast<uint64_t>(-(distance + 1)) + 1 : static_cast<uint64_t>(distance);
    // The magnitude is formed as -(distance + 1) + 1, so that INT64_MIN, whose plain negation
    // overflows, still gives 2^63. A backward move larger than the base is refused, and a forward
    // move must end at or below INT64_MAX. With base 10, a distance of -11 is refused and -4 gives
    // position 6.
    if (distance < 0 ? magnitude > base : magnitude > static_cast<uint64_t>(INT64_MAX) - base) {
        *error = platform::kErrorNegativeSeek;
        return false;
    }
    m_position = distance < 0 ? base - magnitude : base + magnitude;
    if (position != nullptr) *position = m_position;
    return true;
}

std::unique_ptr<SandboxFile> OpenMemoryFile(std::string* content, uint32_t access) {
    return std::unique_ptr<SandboxFile>(new MemoryFile(content, access));
}

// With neither the read nor the write right the host file is opened read-only, and Read and Write
// still refuse both.
std::unique_ptr<SandboxFile> OpenHostFile(const std::string& hostPath, uint32_t access, uint32_t disposition,
                                          uint32_t* error) {
    const bool reads = (access & platform::kGenericRead) != 0;
    const bool writes = (access & platform::kGenericWrite) != 0;
    int flags = kOpenFlags | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
    // kCreateNew adds O_EXCL, so an existing file gives EEXIST, which maps to the file-exists
    // error. An unknown disposition fails before the host is touched.
    switch (disposition) {
        case platform::kCreateNew: flags |= O_CREAT | O_EXCL; break;
        case platform::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
        case platform::kOpenExisting: break;
        case platform::kOpenAlways: flags |= O_CREAT; break;
        case platform::kTruncateExisting: flags |= O_TRUNC; break;
        default: *error = platform::kErrorInvalidParameter; return nullptr;
    }
    // Truncating needs the write right, so kTruncateExisting without it is refused before anything
    // is opened.
    if (disposition == platform::kTruncateExisting && !writes) {
        *error = platform::kErrorInvalidParameter;
        return nullptr;
    }
    // A folder is no file, however it is asked for.
    if (IsFolder(hostPath)) {
        *error = platform::kErrorAccessDenied;
        return nullptr;
    }
    // The mode 0644 applies only when O_CREAT creates the file.
    const int fd = ::open(hostPath.c_str(), flags, 0644);
    if (fd < 0) {
        // errno is saved at once, because the IsFolder call below can change it.
        const int reason = errno;
        *error = ErrorOf(reason);
        // Windows tells a missing folder on the way from a missing file.
        const size_t slash = hostPath.find_last_of('/');
        // For "/a/b/c.txt" with /a/b missing, open gives ENOENT and /a/b is no folder, so the
        // error becomes path-not-found; with /a/b present it stays file-not-found. A path without
        // a slash keeps file-not-found.
        if (reason == ENOENT && slash != std::string::npos && !IsFolder(hostPath.substr(0, slash))) {
            *error = platform::kErrorPathNotFound;
        }
        return nullptr;
    }
    return std::unique_ptr<SandboxFile>(new HostFile(fd, access));
}

}  // namespace sim
