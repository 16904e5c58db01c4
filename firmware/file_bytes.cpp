// 64-bit file offsets also in the 32-bit Linux build.
#define _FILE_OFFSET_BITS 64

#include "firmware/file_bytes.h"

#include <cstdio>
#include <new>

#include "app/status.h"

namespace {

int SeekTo(std::FILE* file, int64_t offset, int origin) {
#ifdef _WIN32
    return _fseeki64(file, offset, origin);
#else
    return fseeko(file, offset, origin);
#endif
}

int64_t Position(std::FILE* file) {
#ifdef _WIN32
    return _ftelli64(file);
#else
    return ftello(file);
#endif
}

}  // namespace

int32_t BvFileBytesReader::Open(const std::string& fileName) {
    m_file.reset(std::fopen(fileName.c_str(), "rb"));
    if (!m_file) return ERR_FILE_OPEN;
    // A first read tells a file from something that opens but cannot be read (a directory),
    // whose size would mean nothing.
    std::fgetc(m_file.get());
    if (std::ferror(m_file.get())) return ERR_FILE_READ;
    if (SeekTo(m_file.get(), 0, SEEK_END) != 0) return ERR_FILE_READ;
    const int64_t size = Position(m_file.get());
    if (size < 0 || SeekTo(m_file.get(), 0, SEEK_SET) != 0) return ERR_FILE_READ;
    m_size = static_cast<uint64_t>(size);
    return ERR_OK;
}

int32_t BvFileBytesReader::Read(uint8_t* out, uint32_t length) {
    if (!m_file) return ERR_FILE_READ;
    // A short read is a failure: the image would otherwise end in bytes that were never read.
    if (length && std::fread(out, 1, length, m_file.get()) != length) return ERR_FILE_READ;
    return ERR_OK;
}

int32_t BvFileBytesReader::Seek(uint64_t offset) {
    if (!m_file || offset > m_size) return ERR_FILE_READ;
    return SeekTo(m_file.get(), static_cast<int64_t>(offset), SEEK_SET) == 0 ? ERR_OK : ERR_FILE_READ;
}

int32_t BvReadFileBytes(const std::string& fileName, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size) {
    BvFileBytesReader file;
    int32_t status = file.Open(fileName);
    if (status != ERR_OK) return status;
    if (file.Size() > UINT32_MAX) return ERR_NO_MEMORY;
    const uint32_t length = static_cast<uint32_t>(file.Size());
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length ? length : 1]);
    if (!buffer) return ERR_NO_MEMORY;
    status = file.Read(buffer.get(), length);
    if (status != ERR_OK) return status;
    bytes = std::move(buffer);
    size = length;
    return ERR_OK;
}
