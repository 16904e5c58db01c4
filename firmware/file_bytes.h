#pragma once
// A file's raw bytes (no line-end translation, no end-of-text byte): read whole, or a piece at
// a time by a reader, so that a large file is never held twice.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class BvFileBytesReader {
public:
    // ERR_FILE_OPEN when the file cannot be opened; ERR_FILE_READ when it cannot be read at
    // all (a directory) or its size cannot be determined.
    int32_t Open(const std::string& fileName);
    uint64_t Size() const { return m_size; }
    // Reads exactly `length` bytes from where the last read ended (at first the start);
    // ERR_FILE_READ when fewer can be read.
    int32_t Read(uint8_t* out, uint32_t length);
    // The next read starts at `offset`; ERR_FILE_READ when the file cannot be positioned.
    int32_t Seek(uint64_t offset);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_file;
    uint64_t m_size = 0;
};

// The whole file. The reader's failures, or ERR_NO_MEMORY when no buffer of its size can be
// had (also for files of 4 GiB and more, which no image array can hold).
int32_t BvReadFileBytes(const std::string& fileName, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size);
