#include "sim/pc/file_sandbox.h"

#include <cctype>

#include "platform/errors.h"

namespace sim {

struct FileSandbox::Entry {
    std::string name;
    bool folder = false;
    std::string content;
    uint32_t deleteError = 0;
    std::map<std::string, std::unique_ptr<Entry>> children;  // by lower-case name
};

namespace {

std::string Lower(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// FindFirstFile's wildcards: '*' any run, '?' any one character; "*.*" matches every name.
bool Matches(const std::string& pattern, const std::string& name) {
    if (pattern == "*.*") return true;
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

}  // namespace

FileSandbox::FileSandbox(platform::ISystemInfo& system) : m_system(system), m_root(new Entry()) {
    m_root->folder = true;
}

FileSandbox::~FileSandbox() = default;

bool FileSandbox::Fail(uint32_t error) {
    m_system.SetLastError(error);
    return false;
}

bool FileSandbox::Split(const std::string& path, std::vector<std::string>* parts) {
    parts->clear();
    if (path.size() < 2 || std::toupper(static_cast<unsigned char>(path[0])) != 'C' ||
        path[1] != ':') {
        return false;
    }
    size_t start = 2;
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
    if (!Split(path, &parts) || parts.empty()) return nullptr;
    *leaf = parts.back();
    parts.pop_back();
    Entry* parent = Find(parts);
    return parent != nullptr && parent->folder ? parent : nullptr;
}

FileSandbox::Entry* FileSandbox::Create(const std::string& path, bool folder) {
    std::vector<std::string> parts;
    if (!Split(path, &parts)) return nullptr;
    Entry* entry = m_root.get();
    for (size_t i = 0; i < parts.size(); ++i) {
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
    matching.erase(matching.begin());
    m_nextHandle += 4;
    m_finds[m_nextHandle] = matching;
    return m_nextHandle;
}

bool FileSandbox::FindNextFile(platform::Handle find, std::string* name) {
    auto found = m_finds.find(find);
    if (found == m_finds.end()) return Fail(platform::kErrorInvalidHandle);
    if (found->second.empty()) return Fail(platform::kErrorNoMoreFiles);
    *name = found->second.front();
    found->second.erase(found->second.begin());
    return true;
}

bool FileSandbox::FindClose(platform::Handle find) {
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
    for (const auto& text : m_texts) {
        if (text.second == entry) return Fail(platform::kErrorSharingViolation);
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
        if (*c == '\n') found->second->content += '\r';
        found->second->content += *c;
    }
    return true;
}

bool FileSandbox::CloseText(platform::Handle file) {
    return m_texts.erase(file) == 1 || Fail(platform::kErrorInvalidHandle);
}

}  // namespace sim
