/*
 * Simulates a C: drive as an in-memory tree of entries, some of whose folders can stand for a host
 * folder. Split turns a path into parts. Find walks the parts case-insensitively through children
 * keyed by lower-case name, and it stops at any host-mapped folder, so only Open reaches host
 * files below one. Find enumerations, append-only text files and opened files each live in their
 * own handle map, all numbered from one counter that steps by 4. Failures set the last error
 * through the system info and return false or a null or invalid handle.
 */
#include "sim/pc/file_sandbox.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

#include "platform/errors.h"
#include "platform/file_access.h"

namespace sim {

// An entry is either a file, which uses content, or a folder, which uses children.
struct FileSandbox::Entry {
    std::string name;
    bool folder = false;
    std::string content;
    // When nonzero, DeleteFile fails with this error instead of deleting.
    uint32_t deleteError = 0;
    std::map<std::string, std::unique_ptr<Entry>> children;  // by lower-case name
    std::string hostFolder;  // not empty: the folder stands for this host folder
};

namespace {

std::string Lower(const std::string& text) {
    std::string lower(text);
    // Each character is cast to unsigned char first so that std::tolower gets a valid argument for
    // bytes above 7Fh.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// FindFirstFile's wildcards: '*' any run, '?' any one character; "*.*" matches every name.
bool Matches(const std::string& pattern, const std::string& name) {
    // The "*.*" shortcut also matches names without a dot.
    if (pattern == "*.*") return true;
    // On a mismatch after a '*', the pattern returns to the character after that star and the star
    // absorbs one more name character. For "a*c" against "abbc", the star takes both b's before
    // 'c' matches.
    size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' ||
                                   std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                       std::tolower(static_cast<unsigned char>(name[n])))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A name inside a host folder as the host spells it: Windows finds "USBMSC.SB" as "usbmsc.sb".
// A name that is not there stays as given.
std::string HostName(const std::string& folder, const std::string& name) {
    struct stat status;
    // The name as given is tried first. Otherwise the first directory entry equal to it, ignoring
    // case, is used.
    if (::stat((folder + "/" + name).c_str(), &status) == 0) return name;
    std::string found = name;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (Lower(entry->d_name) == Lower(name)) {
                found = entry->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

// The host path of the parts from `from` on, below the host folder.
std::string HostPath(const std::string& hostFolder, const std::vector<std::string>& parts, size_t from) {
    std::string path = hostFolder;
    // Each part is looked up in the path built so far, so the host's spelling is found at every
    // level.
    for (size_t i = from; i < parts.size(); ++i) path += "/" + HostName(path, parts[i]);
    return path;
}

}  // namespace

FileSandbox::FileSandbox(platform::ISystemInfo& system) : m_system(system), m_root(new Entry()) {
    m_root->folder = true;
}

FileSandbox::~FileSandbox() = default;

// Returns false so callers can write `return Fail(...)` or `x || Fail(...)`.
bool FileSandbox::Fail(uint32_t error) {
    m_system.SetLastError(error);
    return false;
}

bool FileSandbox::Split(const std::string& path, std::vector<std::string>* parts) {
    parts->clear();
    // Only paths starting with "C:" (either case) are accepted.
    if (path.size() < 2 || std::toupper(static_cast<unsigned char>(path[0])) != 'C' ||
        path[1] != ':') {
        return false;
    }
    size_t start = 2;
    // Both separators split parts, and empty parts and "." are skipped. ".." drops the previous
    // part but never goes above the root. "C:\a\.\b\..\c" gives {"a", "c"}, and "C:\" gives no
    // parts, meaning the root.
    while (start <= path.size()) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts->empty()) parts->pop_back();
            continue;
        }
        parts->push_back(part);
    }
    return true;
}

FileSandbox::Entry* FileSandbox::Find(const std::vector<std::string>& parts) const {
    Entry* entry = m_root.get();
    for (const std::string& part : parts) {
        // A host-mapped folder keeps no children that can be reached in the tree, so a deeper path
        // is not found.
        if (!entry->hostFolder.empty()) return nullptr;
        auto found = entry->children.find(Lower(part));
        if (found == entry->children.end()) return nullptr;
        entry = found->second.get();
    }
    return entry;
}

FileSandbox::Entry* FileSandbox::FindPath(const std::string& path) const {
    std::vector<std::string> parts;
    return Split(path, &parts) ? Find(parts) : nullptr;
}

FileSandbox::Entry* FileSandbox::Parent(const std::string& path, std::string* leaf,
                                        uint32_t* error) const {
    std::vector<std::string> parts;
    *error = platform::kErrorPathNotFound;
    // The root has no parent. Every failure here reports ERROR_PATH_NOT_FOUND.
    if (!Split(path, &parts) || parts.empty()) return nullptr;
    *leaf = parts.back();
    parts.pop_back();
    Entry* parent = Find(parts);
    // The parent must exist and be a folder, though the leaf itself need not exist.
    return parent != nullptr && parent->folder ? parent : nullptr;
}

FileSandbox::Entry* FileSandbox::Create(const std::string& path, bool folder) {
    std::vector<std::string> parts;
    if (!Split(path, &parts)) return nullptr;
    Entry* entry = m_root.get();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!entry->hostFolder.empty()) return nullptr;
        // Missing intermediate parts are created as folders, and only the last one follows
        // `folder`. Entries that already exist are kept as they are, even a file where a folder is
        // wanted.
        std::unique_ptr<Entry>& child = entry->children[Lower(parts[i])];
        if (!child) {
            child.reset(new Entry());
            child->name = parts[i];
            child->folder = folder || i + 1 < parts.size();
        }
        entry = child.get();
    }
    return entry;
}

void FileSandbox::AddFolder(const std::string& path) { Create(path, true); }

void FileSandbox::AddFile(const std::string& path, const std::string& content) {
    if (Entry* entry = Create(path, false)) entry->content = content;
}

void FileSandbox::SetDeleteError(const std::string& path, uint32_t error) {
    if (Entry* entry = FindPath(path)) entry->deleteError = error;
}

bool FileSandbox::Exists(const std::string& path) const { return FindPath(path) != nullptr; }

bool FileSandbox::IsFolder(const std::string& path) const {
    const Entry* entry = FindPath(path);
    return entry != nullptr && entry->folder;
}

bool FileSandbox::ReadFile(const std::string& path, std::string* content) const {
    const Entry* entry = FindPath(path);
    if (entry == nullptr || entry->folder) return false;
    *content = entry->content;
    return true;
}

bool FileSandbox::WriteFile(const std::string& path, const std::string& content) {
    std::string leaf;
    uint32_t error = 0;
    Entry* parent = Parent(path, &leaf, &error);
    if (parent == nullptr) return false;
    std::unique_ptr<Entry>& entry = parent->children[Lower(leaf)];
    // Returns false without setting a last error when the leaf is a folder or its parent is
    // missing. Otherwise the file is created or its content replaced.
    if (entry && entry->folder) return false;
    if (!entry) {
        entry.reset(new Entry());
        entry->name = leaf;
    }
    entry->content = content;
    return true;
}

std::vector<std::string> FileSandbox::Names(const Entry& folder) const {
    std::vector<std::string> names;
    // Every folder but the root lists "." and ".." first, and the rest follow in lower-case key
    // order.
    if (&folder != m_root.get()) names = {".", ".."};
    for (const auto& child : folder.children) names.push_back(child.second->name);
    return names;
}

std::vector<std::string> FileSandbox::List(const std::string& folder) const {
    const Entry* entry = FindPath(folder);
    return entry != nullptr && entry->folder ? Names(*entry) : std::vector<std::string>();
}

platform::Handle FileSandbox::FindFirstFile(const char* pattern, std::string* name) {
    std::string leaf;
    uint32_t error = 0;
    // The pattern's last part is the wildcard and the parts before it name the folder.
    Entry* folder = Parent(pattern, &leaf, &error);
    if (folder == nullptr) {
        Fail(error);
        return platform::kInvalidHandle;
    }
    std::vector<std::string> matching;
    for (const std::string& candidate : Names(*folder)) {
        if (Matches(leaf, candidate)) matching.push_back(candidate);
    }
    if (matching.empty()) {
        Fail(platform::kErrorFileNotFound);
        return platform::kInvalidHandle;
    }
    *name = matching.front();
    // The first match is returned at once and the rest are queued under the new handle. The list
    // is a snapshot, so later changes to the folder do not show in it.
    matching.erase(matching.begin());
    // The counter only grows, so a closed handle's number is not handed out again.
    m_nextHandle += 4;
    m_finds[m_nextHandle] = matching;
    return m_nextHandle;
}

bool FileSandbox::FindNextFile(platform::Handle find, std::string* name) {
    auto found = m_finds.find(find);
    if (found == m_finds.end()) return Fail(platform::kErrorInvalidHandle);
    // An exhausted enumeration keeps its handle until FindClose.
    if (found->second.empty()) return Fail(platform::kErrorNoMoreFiles);
    *name = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

bool FileSandbox::FindClose(platform::Handle find) {
    // The call succeeds only if the handle was in the map, since erase returns 1 exactly then.
    return m_finds.erase(find) == 1 || Fail(platform::kErrorInvalidHandle);
}

bool FileSandbox::DeleteFile(const char* path) {
    std::string leaf;
    uint32_t error = 0;
    Entry* parent = Parent(path, &leaf, &error);
    if (parent == nullptr) return Fail(error);
    auto found = parent->children.find(Lower(leaf));
    if (found == parent->children.end()) return Fail(platform::kErrorFileNotFound);
    Entry* entry = found->second.get();
    if (entry->folder) return Fail(platform::kErrorAccessDenied);
    if (entry->deleteError != 0) return Fail(entry->deleteError);
    // A file still held by an append handle or an open in-memory handle cannot be deleted. Host
    // files are stored with a null entry, so they never match here.
    for (const auto& text : m_texts) {
        if (text.second == entry) return Fail(platform::kErrorSharingViolation);
    }
    for (const auto& file : m_files) {
        if (file.second.entry == entry) return Fail(platform::kErrorSharingViolation);
    }
    parent->children.erase(found);
    return true;
}

bool FileSandbox::RemoveDirectory(const char* path) {
    std::string leaf;
    uint32_t error = 0;
    Entry* parent = Parent(path, &leaf, &error);
    if (parent == nullptr) return Fail(error);
    auto found = parent->children.find(Lower(leaf));
    if (found == parent->children.end()) return Fail(platform::kErrorFileNotFound);
    // Only an empty folder can be removed, and a file gives ERROR_DIRECTORY.
    if (!found->second->folder) return Fail(platform::kErrorDirectory);
    if (!found->second->children.empty()) return Fail(platform::kErrorDirNotEmpty);
    parent->children.erase(found);
    return true;
}

platform::Handle FileSandbox::OpenTextForAppend(const char* path) {
    std::string leaf;
    uint32_t error = 0;
    Entry* parent = Parent(path, &leaf, &error);
    if (parent == nullptr) {
        Fail(error);
        return platform::kNullHandle;
    }
    // The file is created if missing. Existing content is kept, so writes append to it.
    std::unique_ptr<Entry>& entry = parent->children[Lower(leaf)];
    if (entry && entry->folder) {
        Fail(platform::kErrorAccessDenied);
        return platform::kNullHandle;
    }
    if (!entry) {
        entry.reset(new Entry());
        entry->name = leaf;
    }
    m_nextHandle += 4;
    m_texts[m_nextHandle] = entry.get();
    return m_nextHandle;
}

bool FileSandbox::WriteText(platform::Handle file, const char* text) {
    auto found = m_texts.find(file);
    if (found == m_texts.end()) return Fail(platform::kErrorInvalidHandle);
    for (const char* c = text; *c != '\0'; ++c) {
        // Each '\n' is stored as "\r\n".
        if (*c == '\n') found->second->content += '\r';
        found->second->content += *c;
    }
    return true;
}

bool FileSandbox::CloseText(platform::Handle file) {
    return m_texts.erase(file) == 1 || Fail(platform::kErrorInvalidHandle);
}

void FileSandbox::MapHostFolder(const std::string& path, const std::string& hostFolder) {
    // Turns the entry into a host-backed folder even if it was a file. Any children it had stay in
    // the map, but Find no longer descends into them.
    if (Entry* entry = Create(path, true)) {
        entry->folder = true;
        entry->content.clear();
        entry->hostFolder = hostFolder;
    }
}

platform::Handle FileSandbox::Open(const std::string& path, uint32_t access, uint32_t disposition) {
    std::vector<std::string> parts;
    if (!Split(path, &parts)) {
        Fail(platform::kErrorPathNotFound);
        return platform::kInvalidHandle;
    }
    Entry* folder = m_root.get();
    for (size_t i = 0; i < parts.size(); ++i) {
        // Once the walk meets a host-mapped folder, the rest of the path goes to OpenHostFile with
        // the host's spelling. That handle has no entry.
        if (!folder->hostFolder.empty()) {
            uint32_t error = 0;
            std::unique_ptr<SandboxFile> file =
                OpenHostFile(HostPath(folder->hostFolder, parts, i), access, disposition, &error);
            if (!file) {
                Fail(error);
                return platform::kInvalidHandle;
            }
            return AddOpenFile(std::move(file), nullptr);
        }
        // The last part opens in memory, and every part before it must be an existing folder.
        if (i + 1 == parts.size()) return OpenInMemory(folder, parts[i], access, disposition);
        auto found = folder->children.find(Lower(parts[i]));
        if (found == folder->children.end() || !found->second->folder) {
            Fail(platform::kErrorPathNotFound);
            return platform::kInvalidHandle;
        }
        folder = found->second.get();
    }
    // Only a path with no parts ("C:" or "C:\") reaches this point.
    Fail(platform::kErrorAccessDenied);  // the root folder
    return platform::kInvalidHandle;
}

platform::Handle FileSandbox::OpenInMemory(Entry* parent, const std::string& leaf, uint32_t access,
                                           uint32_t disposition) {
    auto found = parent->children.find(Lower(leaf));
    Entry* entry = found != parent->children.end() ? found->second.get() : nullptr;
    uint32_t error = 0;
    // CREATE_NEW fails if the entry exists. CREATE_ALWAYS and OPEN_ALWAYS accept either case.
    // TRUNCATE_EXISTING needs GENERIC_WRITE and then acts like OPEN_EXISTING. Any other
    // disposition is an invalid parameter.
    switch (disposition) {
        case platform::kCreateNew:
            if (entry != nullptr) error = platform::kErrorFileExists;
            break;
        case platform::kCreateAlways:
        case platform::kOpenAlways: break;
        case platform::kTruncateExisting:
            if ((access & platform::kGenericWrite) == 0) {
                error = platform::kErrorInvalidParameter;
                break;
            }
            [[fallthrough]];
        case platform::kOpenExisting:
            if (entry == nullptr) error = platform::kErrorFileNotFound;
            break;
        default: error = platform::kErrorInvalidParameter; break;
    }
    // A folder cannot be opened as a file, whatever the disposition.
    if (error == 0 && entry != nullptr && entry->folder) error = platform::kErrorAccessDenied;
    if (error != 0) {
        Fail(error);
        return platform::kInvalidHandle;
    }
    if (entry == nullptr) {
        std::unique_ptr<Entry>& created = parent->children[Lower(leaf)];
        created.reset(new Entry());
        created->name = leaf;
        entry = created.get();
    }
    // CREATE_ALWAYS and TRUNCATE_EXISTING empty the content, while OPEN_ALWAYS and OPEN_EXISTING
    // keep it.
    if (disposition == platform::kCreateAlways || disposition == platform::kTruncateExisting) entry->content.clear();
    // The memory file gets the entry's content by pointer. The entry is recorded with the handle
    // so that DeleteFile can see the file is open.
    return AddOpenFile(OpenMemoryFile(&entry->content, access), entry);
}

platform::Handle FileSandbox::AddOpenFile(std::unique_ptr<SandboxFile> file, Entry* entry) {
    m_nextHandle += 4;
    m_files[m_nextHandle] = OpenedFile{std::move(file), entry};
    return m_nextHandle;
}

SandboxFile* FileSandbox::OpenFile(platform::Handle file) {
    auto found = m_files.find(file);
    if (found != m_files.end()) return found->second.file.get();
    // An unknown handle sets ERROR_INVALID_HANDLE here, so Read, Write and Seek then return false
    // without setting another error.
    Fail(platform::kErrorInvalidHandle);
    return nullptr;
}

bool FileSandbox::Read(platform::Handle file, void* buffer, uint32_t size, uint32_t* done) {
    SandboxFile* opened = OpenFile(file);
    uint32_t error = 0;
    *done = 0;
    // *done is cleared first, so it reads 0 after any failure, including an unknown handle.
    return opened != nullptr && (opened->Read(buffer, size, done, &error) || Fail(error));
}

bool FileSandbox::Write(platform::Handle file, const void* buffer, uint32_t size, uint32_t* done) {
    SandboxFile* opened = OpenFile(file);
    uint32_t error = 0;
    *done = 0;
    return opened != nullptr && (opened->Write(buffer, size, done, &error) || Fail(error));
}

bool FileSandbox::Seek(platform::Handle file, int64_t distance, uint32_t moveMethod, uint64_t* position) {
    SandboxFile* opened = OpenFile(file);
    uint32_t error = 0;
    return opened != nullptr && (opened->Seek(distance, moveMethod, position, &error) || Fail(error));
}

bool FileSandbox::Close(platform::Handle file) {
    // Closing drops the SandboxFile with its map entry, and it also frees the entry for
    // DeleteFile.
    return m_files.erase(file) == 1 || Fail(platform::kErrorInvalidHandle);
}

}  // namespace sim
