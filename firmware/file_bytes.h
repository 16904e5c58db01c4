#pragma once
// A file's raw bytes (no line-end translation, no end-of-text byte) through the platform's
// files: read whole, or a piece at a time by a reader, so that a large file is never held
// twice. File names are the platform's: relative ones are taken from the current directory.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/types.h"

class BvFileBytesReader {
public:
    BvFileBytesReader() = default;
    ~BvFileBytesReader();
    BvFileBytesReader(const BvFileBytesReader&) = delete;
    BvFileBytesReader& operator=(const BvFileBytesReader&) = delete;

    // ERR_FILE_OPEN when the file cannot be opened (a folder neither); ERR_FILE_READ when its
    // size cannot be determined.
    int32_t Open(const std::wstring& fileName);
    uint64_t Size() const { return m_size; }
    // Reads exactly `length` bytes from where the last read ended (at first the start), in
    // large blocks; ERR_FILE_READ when fewer can be read.
    int32_t Read(uint8_t* out, uint32_t length);
    // Reads what one request gives, at most `length` bytes and fewer only at the end of the
    // file (`done` is 0 there); ERR_FILE_READ when the request fails.
    int32_t ReadSome(uint8_t* out, uint32_t length, uint32_t& done);
    // The next read starts at `offset`; ERR_FILE_READ when the file cannot be positioned.
    int32_t Seek(uint64_t offset);

private:
    platform::Handle m_file = platform::kInvalidHandle;
    uint64_t m_size = 0;
};

// The whole file. The reader's failures, or ERR_NO_MEMORY when no buffer of its size can be
// had (also for files of 4 GiB and more, which no image array can hold).
int32_t BvReadFileBytes(const std::wstring& fileName, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size);
