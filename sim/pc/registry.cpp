/*
 * Holds a registry in memory as a tree of nodes under four predefined roots. Set-up calls build
 * keys and values by path, while calls shaped like the Windows registry API work on handles and
 * return its error codes. Names of keys and values are matched without case but kept as given.
 * Each opened key gets a handle in m_open that points at its node, and Lookup resolves roots and
 * handles alike. Deleting a key sets the handles into it or below it to null, so their later use
 * reports the key as deleted. Each public call holds m_mutex for its whole run.
 */
#include "sim/pc/registry.h"

#include <cstring>
#include <cwctype>
#include <iterator>
#include <set>

#include "platform/errors.h"

namespace sim {

struct Registry::Node {
    struct Value {
        std::wstring name;
        uint32_t type = platform::kRegNone;
        std::vector<uint8_t> data;
    };
    std::wstring name;
    Node* parent = nullptr;                                  // null for the roots
    // Children are ordered by lower-case name, and this is the order EnumKey gives.
    std::map<std::wstring, std::unique_ptr<Node>> children;  // by lower-case name
    std::map<std::wstring, Value> values;                    // by lower-case name
};

namespace {

std::wstring Lower(const std::wstring& text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(c));
    return lower;
}

// UTF-16LE with the terminating null, as the wide registry calls deliver strings.
std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        // Only the low 16 bits of each character are kept, low byte first: L"ab" gives 61 00 62
        // 00, followed by the two zero bytes.
        uint32_t unit = static_cast<uint32_t>(c) & 0xFFFF;
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

}  // namespace

Registry::Registry() {
    for (platform::RegKey root : {platform::kHkeyClassesRoot, platform::kHkeyCurrentUser,
                                  platform::kHkeyLocalMachine, platform::kHkeyUsers}) {
        m_roots[root].reset(new Node());
    }
}

Registry::~Registry() = default;

Registry::Node* Registry::Root(platform::RegKey root) {
    auto found = m_roots.find(root);
    return found == m_roots.end() ? nullptr : found->second.get();
}

std::int32_t Registry::Lookup(platform::RegKey key, Node** node) {
    *node = Root(key);
    if (*node != nullptr) return platform::kErrorSuccess;
    auto found = m_open.find(key);
    if (found == m_open.end()) return platform::kErrorInvalidHandle;
    *node = found->second;
    return *node != nullptr ? platform::kErrorSuccess : platform::kErrorKeyDeleted;
}

Registry::Node* Registry::Walk(Node* from, const std::wstring& path, bool create) {
    Node* node = from;
    size_t start = 0;
    while (node != nullptr && start <= path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos) end = path.size();
        std::wstring part = path.substr(start, end - start);
        start = end + 1;
        // Empty parts are skipped, so leading, doubled and trailing backslashes are ignored, and
        // an empty path yields the starting node.
        if (part.empty()) continue;
        auto found = node->children.find(Lower(part));
        if (found != node->children.end()) {
            node = found->second.get();
        } else if (create) {
            // A missing key is made only when creating, and it keeps the case it was given.
            std::unique_ptr<Node>& child = node->children[Lower(part)];
            child.reset(new Node());
            child->name = part;
            child->parent = node;
            node = child.get();
        } else {
            node = nullptr;
        }
    }
    return node;
}

void Registry::CreateKey(platform::RegKey root, const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Walk(Root(root), path, true);
}

void Registry::SetValue(platform::RegKey root, const std::wstring& path,
                        const std::wstring& name, uint32_t type, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = Walk(Root(root), path, true);
    // For an unknown root, Walk gives null and the value is dropped without any error.
    if (node == nullptr) return;
    Node::Value& value = node->values[Lower(name)];
    value.name = name;
    value.type = type;
    value.data = std::move(data);
}

void Registry::SetString(platform::RegKey root, const std::wstring& path,
                         const std::wstring& name, const std::wstring& value) {
    SetValue(root, path, name, platform::kRegSz, Utf16Bytes(value));
}

void Registry::SetDword(platform::RegKey root, const std::wstring& path,
                        const std::wstring& name, uint32_t value) {
    // Stored little-endian, so 0x12345678 becomes 78 56 34 12.
    SetValue(root, path, name, platform::kRegDword,
             {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)});
}

void Registry::SetBinary(platform::RegKey root, const std::wstring& path,
                         const std::wstring& name, const std::vector<uint8_t>& value) {
    SetValue(root, path, name, platform::kRegBinary, value);
}

bool Registry::KeyExists(platform::RegKey root, const std::wstring& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return Walk(Root(root), path, false) != nullptr;
}

size_t Registry::OpenKeyCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open.size();
}

std::int32_t Registry::OpenKey(platform::RegKey parent, const std::wstring& subKey,
                               std::uint32_t /*access*/, platform::RegKey* key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    *key = 0;
    Node* from = nullptr;
    if (std::int32_t status = Lookup(parent, &from)) return status;
    Node* node = Walk(from, subKey, false);
    if (node == nullptr) return platform::kErrorFileNotFound;
    // Every open makes a new handle, even for a key that is already open; the requested access is
    // never checked.
    m_nextKey += 4;
    m_open[m_nextKey] = node;
    *key = m_nextKey;
    return platform::kErrorSuccess;
}

std::int32_t Registry::EnumKey(platform::RegKey key, std::uint32_t index, std::wstring* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = nullptr;
    if (std::int32_t status = Lookup(key, &node)) return status;
    if (index >= node->children.size()) return platform::kErrorNoMoreItems;
    auto it = node->children.begin();
    // Advancing is linear in the index, so enumerating all children steps through the map again on
    // each call.
    std::advance(it, index);
    *name = it->second->name;
    return platform::kErrorSuccess;
}

std::int32_t Registry::QueryValue(platform::RegKey key, const std::wstring& valueName,
                                  std::uint32_t* type, void* data, std::uint32_t* size) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = nullptr;
    if (std::int32_t status = Lookup(key, &node)) return status;
    auto found = node->values.find(Lower(valueName));
    if (found == node->values.end()) return platform::kErrorFileNotFound;
    const Node::Value& value = found->second;
    if (type != nullptr) *type = value.type;
    // When no size is given, only a call without a buffer succeeds; it works as a query of
    // existence and type.
    if (size == nullptr) return data == nullptr ? platform::kErrorSuccess
                                                : platform::kErrorInvalidParameter;
    uint32_t needed = static_cast<uint32_t>(value.data.size());
    uint32_t room = *size;
    *size = needed;
    if (data == nullptr) return platform::kErrorSuccess;
    if (room < needed) return platform::kErrorMoreData;
    std::memcpy(data, value.data.data(), needed);
    return platform::kErrorSuccess;
}

std::int32_t Registry::QuerySubKeyCount(platform::RegKey key, std::uint32_t* count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = nullptr;
    if (std::int32_t status = Lookup(key, &node)) return status;
    *count = static_cast<std::uint32_t>(node->children.size());
    return platform::kErrorSuccess;
}

std::int32_t Registry::SetValue(platform::RegKey key, const std::wstring& name,
                                std::uint32_t type, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = nullptr;
    if (std::int32_t status = Lookup(key, &node)) return status;
    Node::Value& value = node->values[Lower(name)];
    value.name = name;
    value.type = type;
    value.data = std::move(data);
    return platform::kErrorSuccess;
}

std::int32_t Registry::DeleteKey(platform::RegKey key, const std::wstring& subKey,
                                 bool withSubkeys) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* from = nullptr;
    if (std::int32_t status = Lookup(key, &from)) return status;
    Node* target = Walk(from, subKey, false);
    if (target == nullptr) return platform::kErrorFileNotFound;
    // A root node cannot be deleted, for instance when the sub-key path is empty and the key
    // resolves to a root.
    if (target->parent == nullptr) return platform::kErrorAccessDenied;
    if (!target->children.empty() && !withSubkeys) return platform::kErrorAccessDenied;
    // The whole subtree is gathered so that open handles into it are set to null before the erase
    // below frees the nodes they point at.
    std::set<const Node*> doomed;
    std::vector<const Node*> pending{target};
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        doomed.insert(node);
        for (const auto& child : node->children) pending.push_back(child.second.get());
    }
    for (auto& open : m_open) {
        if (doomed.count(open.second) != 0) open.second = nullptr;
    }
    // Erasing the unique_ptr destroys the whole subtree.
    target->parent->children.erase(Lower(target->name));
    return platform::kErrorSuccess;
}

std::int32_t Registry::DeleteValue(platform::RegKey key, const std::wstring& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Node* node = nullptr;
    if (std::int32_t status = Lookup(key, &node)) return status;
    // Value names are matched in lower case, the form SetValue stored them under.
    return node->values.erase(Lower(name)) == 1 ? platform::kErrorSuccess
                                               : platform::kErrorFileNotFound;
}

std::int32_t Registry::CloseKey(platform::RegKey key) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Closing a root does nothing and succeeds. A handle to a deleted key still closes, because
    // its entry stays in m_open.
    if (Root(key) != nullptr) return platform::kErrorSuccess;
    return m_open.erase(key) == 1 ? platform::kErrorSuccess : platform::kErrorInvalidHandle;
}

}  // namespace sim
