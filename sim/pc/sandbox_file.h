#pragma once
// A file of the simulated PC's drive C: open by handle: either one of the sandbox's own files,
// its bytes in memory, or a host file below a folder that stands for a host folder. Reads and
// writes go at the handle's position and move it, as ReadFile and WriteFile do on a
// synchronous handle; failures give Windows' error numbers.
#include <cstdint>
#include <memory>
#include <string>

namespace sim {

class SandboxFile {
public:
    explicit SandboxFile(uint32_t access) : m_access(access) {}
    virtual ~SandboxFile() = default;
    SandboxFile(const SandboxFile&) = delete;
    SandboxFile& operator=(const SandboxFile&) = delete;

    // Each is false with the error in *error.
    bool Read(void* buffer, uint32_t size, uint32_t* done, uint32_t* error);
    bool Write(const void* buffer, uint32_t size, uint32_t* done, uint32_t* error);
    bool Seek(int64_t distance, uint32_t moveMethod, uint64_t* position, uint32_t* error);

protected:
    // Fewer bytes than asked only at the end of the file.
    virtual bool ReadAt(uint64_t offset, uint8_t* buffer, uint32_t size, uint32_t* done, uint32_t* error) = 0;
    virtual bool WriteAt(uint64_t offset, const uint8_t* buffer, uint32_t size, uint32_t* error) = 0;
    virtual bool Size(uint64_t* size, uint32_t* error) = 0;

private:
    uint32_t m_access;
    uint64_t m_position = 0;
};

// One of the sandbox's own files, its bytes in *content (which must outlive the handle), with
// CreateFile's access rights.
std::unique_ptr<SandboxFile> OpenMemoryFile(std::string* content, uint32_t access);

// The host file at hostPath, opened as CreateFile opens a file with that access and disposition;
// null with the error in *error (2 no such file, 3 no such folder, 5 a folder or denied, 80 the
// file exists for kCreateNew).
std::unique_ptr<SandboxFile> OpenHostFile(const std::string& hostPath, uint32_t access, uint32_t disposition,
                                          uint32_t* error);

}  // namespace sim
