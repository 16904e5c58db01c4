/*
 * Opens INF files from the file sandbox as parsed texts behind handles, walks their lines through
 * an InfContext, and copies them into the Windows folder's INF subfolder. Load reads and parses a
 * file for both OpenInfFile and CopyOemInf, setting the last error when it fails. Open texts are
 * kept in m_open by handle. A context carries the handle plus section and line indices, and each
 * line call looks the text up again, so after CloseInfFile later calls fail with invalid handle.
 * Copies are matched to earlier ones by source file name without case, and are remembered in
 * m_copies.
 */
#include "sim/pc/inf_store.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <tuple>

#include "platform/errors.h"

namespace sim {

namespace {

// Takes what follows the last backslash, slash or colon, so "C:oem.inf" gives "oem.inf"; a bare
// name comes back whole.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// DriverVer = mm/dd/yyyy[,a.b.c.d] as a comparable tuple; a missing one is the oldest.
std::tuple<int, int, int, int, int, int, int> DriverVersion(const InfText& inf) {
    // Parts that are absent or that sscanf cannot read stay 0, and a later DriverVer line
    // overrides an earlier one because the loop does not stop at the first.
    int month = 0, day = 0, year = 0, a = 0, b = 0, c = 0, d = 0;
    const InfSection* version = inf.Section("Version");
    if (version != nullptr) {
        for (const InfLine& line : version->lines) {
            if (strcasecmp(line.key.c_str(), "DriverVer") != 0 || line.fields.empty()) continue;
            std::sscanf(line.fields[0].c_str(), "%d/%d/%d", &month, &day, &year);
            if (line.fields.size() > 1) {
                std::sscanf(line.fields[1].c_str(), "%d.%d.%d.%d", &a, &b, &c, &d);
            }
        }
    }
    return std::make_tuple(year, month, day, a, b, c, d);
}

}  // namespace

bool InfStore::Fail(uint32_t error) {
    m_system.SetLastError(error);
    return false;
}

bool InfStore::Load(const char* path, std::string* content, InfText* text) {
    if (!m_files.ReadFile(path, content)) {
        // A folder cannot be read as a file, so it fails with access denied rather than file not
        // found.
        return Fail(m_files.IsFolder(path) ? platform::kErrorAccessDenied
                                           : platform::kErrorFileNotFound);
    }
    *text = ParseInf(*content);
    return text->IsWindows4Style() || Fail(platform::kErrorWrongInfStyle);
}

platform::Handle InfStore::OpenInfFile(const char* path) {
    std::string content;
    InfText text;
    if (!Load(path, &content, &text)) return platform::kInvalidHandle;
    // The counter is raised before use, so the first handle is 0x7004 and no handle repeats.
    m_nextHandle += 4;
    m_open[m_nextHandle] = text;
    return m_nextHandle;
}

const InfText* InfStore::Text(std::uintptr_t inf) const {
    auto found = m_open.find(inf);
    return found == m_open.end() ? nullptr : &found->second;
}

bool InfStore::FindFirstLine(platform::Handle inf, const char* section,
                             platform::InfContext* context) {
    const InfText* text = Text(inf);
    if (text == nullptr) return Fail(platform::kErrorInvalidHandle);
    for (size_t i = 0; i < text->sections.size(); ++i) {
        if (strcasecmp(text->sections[i].name.c_str(), section) != 0) continue;
        // Only the first section with the name counts; when it has no lines, the search ends with
        // line not found.
        if (text->sections[i].lines.empty()) break;
        context->inf = context->currentInf = inf;
        context->section = static_cast<std::uint32_t>(i);
        context->line = 0;
        return true;
    }
    return Fail(platform::kErrorLineNotFound);
}

bool InfStore::FindNextLine(platform::InfContext* context) {
    const InfText* text = Text(context->currentInf);
    if (text == nullptr || context->section >= text->sections.size()) {
        return Fail(platform::kErrorInvalidHandle);
    }
    // At the last line the call fails and leaves the context unchanged.
    if (context->line + 1 >= text->sections[context->section].lines.size()) {
        return Fail(platform::kErrorLineNotFound);
    }
    ++context->line;
    return true;
}

bool InfStore::GetLineText(const platform::InfContext& context, char* buffer,
                           std::uint32_t size, std::uint32_t* required) {
    const InfText* text = Text(context.currentInf);
    if (text == nullptr || context.section >= text->sections.size() ||
        context.line >= text->sections[context.section].lines.size()) {
        return Fail(platform::kErrorInvalidHandle);
    }
    const std::string line = text->LineText(text->sections[context.section].lines[context.line]);
    // The size needed, terminator included, is reported before the size check, so a call with a
    // zero-size buffer learns it: fields "a" and "b" need 4.
    if (required != nullptr) *required = static_cast<std::uint32_t>(line.size() + 1);
    if (size < line.size() + 1) return Fail(platform::kErrorInsufficientBuffer);
    std::memcpy(buffer, line.c_str(), line.size() + 1);
    return true;
}

void InfStore::CloseInfFile(platform::Handle inf) { m_open.erase(inf); }

bool InfStore::CopyOemInf(const char* sourcePath, const char* mediaLocation,
                          std::uint32_t mediaType, std::uint32_t copyStyle) {
    std::string content;
    InfText text;
    if (!Load(sourcePath, &content, &text)) return false;
    const std::string originalName = FileNameOf(sourcePath);
    OemInfCopy* existing = nullptr;
    // There is no break, so when several copies share the name, the last one wins.
    for (OemInfCopy& copy : m_copies) {
        if (strcasecmp(copy.originalName.c_str(), originalName.c_str()) == 0) existing = &copy;
    }
    if (existing != nullptr && (copyStyle & platform::kSpCopyNoOverwrite) != 0) {
        return Fail(platform::kErrorFileExists);
    }
    if (existing == nullptr && (copyStyle & platform::kSpCopyReplaceOnly) != 0) {
        return Fail(platform::kErrorFileNotFound);
    }
    if (existing != nullptr && (copyStyle & platform::kSpCopyNewerOrSame) != 0) {
        std::string stored;
        // A stored copy that cannot be read parses as empty text and so has the oldest version,
        // which lets the source through.
        m_files.ReadFile(existing->storedPath, &stored);
        if (DriverVersion(text) < DriverVersion(ParseInf(stored))) {
            return Fail(platform::kErrorFileExists);
        }
    }
    OemInfCopy copy{originalName, std::string(), mediaLocation, mediaType};
    if (existing != nullptr) {
        copy.storedPath = existing->storedPath;
    } else {
        // Takes the first free name counting up from oem0.inf: with oem0.inf and oem1.inf present,
        // the copy becomes oem2.inf.
        int n = 0;
        do {
            copy.storedPath = m_host.WindowsFolder() + "\\INF\\oem" + std::to_string(n++) + ".inf";
        } while (m_files.Exists(copy.storedPath));
    }
    if (!m_files.WriteFile(copy.storedPath, content)) return Fail(platform::kErrorPathNotFound);
    if (existing != nullptr) {
        *existing = copy;
    } else {
        m_copies.push_back(copy);
    }
    return true;
}

}  // namespace sim
