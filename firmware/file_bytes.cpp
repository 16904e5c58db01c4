/*
 * Reads a whole file into memory through the platform's file interface. Open records the size by
 * seeking to the end and back. Read loops over block-sized ReadSome calls until every byte has
 * arrived. BvReadFileBytes combines these into one owned buffer, and the destructor closes the
 * handle.
 */
#include "firmware/file_bytes.h"

#include <algorithm>
#include <new>

#include "app/status.h"
#include "platform/platform.h"

namespace {

// Large enough that a big image costs few requests, small enough that no system refuses it.
constexpr uint32_t kBlock = 4u << 20;

}  // namespace

BvFileBytesReader::~BvFileBytesReader() {
    if (platform::IsValidHandle(m_file)) platform::Files().CloseFile(m_file);
}

int32_t BvFileBytesReader::Open(const std::wstring& fileName) {
    platform::IFiles& files = platform::Files();
    m_file = files.OpenFile(fileName, platform::kGenericRead, platform::kOpenExisting);
    if (!platform::IsValidHandle(m_file)) return ERR_FILE_OPEN;
    uint64_t end = 0;
    // Seeking to the end yields the size, and the second seek returns to offset 0 so that the
    // first read starts there.
    if (!files.SetFilePointer(m_file, 0, platform::kFileEnd, &end) ||
        !files.SetFilePointer(m_file, 0, platform::kFileBegin, nullptr)) {
        return ERR_FILE_READ;
    }
    m_size = end;
    return ERR_OK;
}

int32_t BvFileBytesReader::Read(uint8_t* out, uint32_t length) {
    // A short read is a failure: the image would otherwise end in bytes that were never read.
    while (length > 0) {
        uint32_t done = 0;
        // Each request asks for at most kBlock, 4 MiB; for example, a 10 MiB read takes at least
        // three requests.
        const int32_t status = ReadSome(out, std::min(length, kBlock), done);
        if (status != ERR_OK) return status;
        // A successful read of zero bytes means the file ended before length was met. Without this
        // check the loop would never end.
        if (done == 0) return ERR_FILE_READ;
        out += done;
        length -= done;
    }
    return ERR_OK;
}

int32_t BvFileBytesReader::ReadSome(uint8_t* out, uint32_t length, uint32_t& done) {
    done = 0;
    if (!platform::IsValidHandle(m_file)) return ERR_FILE_READ;
    return platform::Files().ReadFile(m_file, out, length, &done) ? ERR_OK : ERR_FILE_READ;
}

int32_t BvFileBytesReader::Seek(uint64_t offset) {
    // Offsets past the recorded size are refused, while an offset equal to the size is allowed.
    if (!platform::IsValidHandle(m_file) || offset > m_size) return ERR_FILE_READ;
    return platform::Files().SetFilePointer(m_file, static_cast<int64_t>(offset), platform::kFileBegin, nullptr)
               ? ERR_OK
               : ERR_FILE_READ;
}

int32_t BvReadFileBytes(const std::wstring& fileName, std::unique_ptr<uint8_t[]>& bytes, uint32_t& size) {
    BvFileBytesReader file;
    int32_t status = file.Open(fileName);
    if (status != ERR_OK) return status;
    // A size above 32 bits cannot be held in size, so it is reported as ERR_NO_MEMORY.
    if (file.Size() > UINT32_MAX) return ERR_NO_MEMORY;
    const uint32_t length = static_cast<uint32_t>(file.Size());
    // An empty file still gets a one-byte buffer, so the allocation never has zero length and an
    // empty file yields a valid pointer with size 0.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[length ? length : 1]);
    if (!buffer) return ERR_NO_MEMORY;
    status = file.Read(buffer.get(), length);
    if (status != ERR_OK) return status;
    // bytes and size are changed only on success.
    bytes = std::move(buffer);
    size = length;
    return ERR_OK;
}
