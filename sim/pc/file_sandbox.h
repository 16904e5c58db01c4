#pragma once
// The simulated PC's files: one folder tree standing for drive C:. Paths are Windows paths on
// C: ("C:\WINDOWS\INF\oem0.inf"), compared without regard to case; "." and ".." are resolved
// and repeated separators collapse, as Windows normalises a path. Other drives do not exist.
// A folder of the tree may stand for a folder of the host (the program's folder, whose
// component files are the host's): the files below it are the host's files, opened by handle.
// The clean-up library's calls and the set-up and inspection calls do not reach below such a
// folder, so no test of the library can touch the host's files.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sweep_files.h"
#include "platform/system_info.h"
#include "sim/pc/sandbox_file.h"

namespace sim {

class FileSandbox final : public platform::ISweepFiles {
public:
    explicit FileSandbox(platform::ISystemInfo& system);
    ~FileSandbox() override;

    // ---- set-up and inspection (folders on the way are created)
    void AddFolder(const std::string& path);
    void AddFile(const std::string& path, const std::string& content = std::string());
    // DeleteFile of this file fails with `error` (32: held open by another program).
    void SetDeleteError(const std::string& path, uint32_t error);
    bool Exists(const std::string& path) const;
    bool IsFolder(const std::string& path) const;
    // False when there is no such file.
    bool ReadFile(const std::string& path, std::string* content) const;
    // Writes a file whose folder exists; false otherwise.
    bool WriteFile(const std::string& path, const std::string& content);
    // Names in a folder, in the order a listing gives them.
    std::vector<std::string> List(const std::string& folder) const;
    size_t OpenHandleCount() const { return m_finds.size() + m_texts.size() + m_files.size(); }

    // The folder at path (made as needed) stands for the host folder from now on.
    void MapHostFolder(const std::string& path, const std::string& hostFolder);

    // ---- a file's bytes by handle, for the program's files (SimFiles): CreateFile's access
    // rights and dispositions; kInvalidHandle or false with the last error set.
    platform::Handle Open(const std::string& path, uint32_t access, uint32_t disposition);
    bool Read(platform::Handle file, void* buffer, uint32_t size, uint32_t* done);
    bool Write(platform::Handle file, const void* buffer, uint32_t size, uint32_t* done);
    bool Seek(platform::Handle file, int64_t distance, uint32_t moveMethod, uint64_t* position);
    bool Close(platform::Handle file);

    // ---- platform::ISweepFiles
    platform::Handle FindFirstFile(const char* pattern, std::string* name) override;
    bool FindNextFile(platform::Handle find, std::string* name) override;
    bool FindClose(platform::Handle find) override;
    bool DeleteFile(const char* path) override;
    bool RemoveDirectory(const char* path) override;
    platform::Handle OpenTextForAppend(const char* path) override;
    bool WriteText(platform::Handle file, const char* text) override;
    bool CloseText(platform::Handle file) override;

    struct Entry;

private:
    // The parts of a path below C:\, or false when it is not a path on C:.
    static bool Split(const std::string& path, std::vector<std::string>* parts);
    // Null also for a path below a folder that stands for a host folder.
    Entry* Find(const std::vector<std::string>& parts) const;
    Entry* FindPath(const std::string& path) const;
    // The folder that holds the path's last part, with that part's name; null with the
    // error Windows gives (3: no such folder) when the folder is missing.
    Entry* Parent(const std::string& path, std::string* leaf, uint32_t* error) const;
    Entry* Create(const std::string& path, bool folder);
    std::vector<std::string> Names(const Entry& folder) const;
    bool Fail(uint32_t error);
    platform::Handle OpenInMemory(Entry* parent, const std::string& leaf, uint32_t access, uint32_t disposition);
    platform::Handle AddOpenFile(std::unique_ptr<SandboxFile> file, Entry* entry);
    SandboxFile* OpenFile(platform::Handle file);

    platform::ISystemInfo& m_system;
    std::unique_ptr<Entry> m_root;
    std::map<platform::Handle, std::vector<std::string>> m_finds;  // names still to come
    std::map<platform::Handle, Entry*> m_texts;
    struct OpenedFile {
        std::unique_ptr<SandboxFile> file;
        Entry* entry;  // the sandbox's own file; null for a host file
    };
    std::map<platform::Handle, OpenedFile> m_files;
    platform::Handle m_nextHandle = 0x5000;
};

}  // namespace sim
