/*
 * Builds, for each of the program's windows, the title and control texts it should show in the
 * loaded language, and checks a live window against them through Win32 text reads. Template sizes
 * come from the dialog resource in this executable: it is copied with its visible style cleared, a
 * hidden dialog is made from the copy, and its header size is mapped to pixels through
 * MapDialogRect. ExpectFace and ExpectTemplateSize report each finding through Report, so their
 * failures add to the shared count.
 */
#include "tests/windows/common/dialog_faces.h"

#include <cstring>

#include "app/config_info.h"
#include "tests/windows/common/win_check.h"
#include "text/language_module.h"
#include "text/status_message.h"

namespace wincheck {

namespace {

// Returns whatever GetText leaves in the string; an empty text makes that control fail in
// ExpectText, which refuses an empty expected text.
std::wstring Text(CBvLanguageModule& texts, int32_t id) {
    std::wstring text;
    texts.GetText(id, text, false);
    return text;
}

// Returns FALSE for every message, so the hidden copy gets only default dialog handling.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

DialogFace SearchFace(CBvLanguageModule& texts) {
    return {"search", 129, Text(texts, 106), {{1003, Text(texts, 102)}, {IDCANCEL, Text(texts, 632)}}};
}

DialogFace MainFace(const CBvConfigInfo& config, CBvLanguageModule& texts) {
    DialogFace face{"main", 102, {}, {}};
    config.GetAppShortName(face.title, 0);
    const struct {
        int id;
        int32_t text;
    } controls[] = {{1018, 140}, {1010, 141}, {1001, 142}, {1017, 143}, {1007, 144}, {1008, 145}, {1012, 146}, {1, 147}};
    // Each pair maps a control id to a text id of the language module, and ExpectFace reports them
    // in this order.
    for (const auto& c : controls) face.texts.emplace_back(c.id, Text(texts, c.text));
    return face;
}

DialogFace DetailsFace(CBvLanguageModule& texts) {
    return {"details", 130, Text(texts, 154), {{1030, Text(texts, 151)}}};
}

DialogFace AboutFace(const CBvConfigInfo& config, CBvLanguageModule& texts) {
    DialogFace face{"about", 100, {}, {}};
    config.GetAboutMenuText(face.title, 0);
    std::wstring version;
    texts.GetVersionText(version);
    face.texts.emplace_back(1016, version);
    return face;
}

DialogFace ErrorBoxFace(CBvLanguageModule& texts, int32_t code) {
    std::wstring message, details;
    ComposeStatusMessage(texts, code, message, details, false);
    // The program's own texts: OK, Details >>, << Details.
    return {"box", 139, Text(texts, 67), {{1001, message}, {IDOK, Text(texts, 66)}, {1009, Text(texts, 63)}, {1008, Text(texts, 62)}}};
}

// No control texts and template 0, so ExpectFace checks only the title.
DialogFace QuestionFace(CBvLanguageModule& texts) { return {"question", 0, Text(texts, 70), {}}; }

void ExpectFace(HWND window, const DialogFace& face) {
    ExpectText((std::string(face.name) + ": title").c_str(), Title(window), face.title);
    for (const auto& control : face.texts) {
        // For example "main: control 1018", so each failing line names its window and control.
        const std::string what = std::string(face.name) + ": control " + std::to_string(control.first);
        ExpectText(what.c_str(), ItemText(window, control.first), control.second);
    }
}

namespace {

// The template's size in dialog units (from its header) and its bytes, DWORD-aligned.
bool ReadTemplate(uint16_t templateId, std::vector<DWORD>& copy, short& cx, short& cy) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));  // RT_DIALOG
    const DWORD bytes = found != nullptr ? SizeofResource(self, found) : 0;
    const void* data = found != nullptr ? LockResource(LoadResource(self, found)) : nullptr;
    // Below 28 bytes the header fields read below, up to offset 26, would not all be there.
    if (data == nullptr || bytes < 28 || bytes > 0x10000) return false;  // a template is small
    // Rounds up to whole DWORDs, keeping the template DWORD-aligned: 30 bytes take 8 DWORDs, with
    // 2 zero bytes of padding.
    copy.assign((bytes + 3) / 4, 0);
    std::memcpy(copy.data(), data, bytes);
    // The extended template starts 1, 0xFFFF; its style lies at 12, its size at 22.
    auto* raw = reinterpret_cast<unsigned char*>(copy.data());
    // Otherwise the classic header: style at 0, size at 14 and 16.
    const bool extended = raw[0] == 1 && raw[1] == 0 && raw[2] == 0xFF && raw[3] == 0xFF;
    DWORD style = 0;
    std::memcpy(&style, raw + (extended ? 12 : 0), 4);
    std::memcpy(&cx, raw + (extended ? 22 : 14), 2);
    std::memcpy(&cy, raw + (extended ? 24 : 16), 2);
    // Without WS_VISIBLE the dialog made from the copy is never shown.
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    std::memcpy(raw + (extended ? 12 : 0), &style, 4);
    return true;
}

}  // namespace

HWND CreateHiddenCopy(uint16_t templateId) {
    std::vector<DWORD> copy;
    short cx = 0, cy = 0;
    if (!ReadTemplate(templateId, copy, cx, cy)) return nullptr;
    // The template is read while the dialog is created, so the local copy only has to outlive this
    // call.
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(copy.data()),
                                      nullptr, &QuietDialogProc, 0);
}

SIZE TemplatePixels(uint16_t templateId) {
    std::vector<DWORD> copy;
    short cx = 0, cy = 0;
    // Read again for the header size, which CreateHiddenCopy does not return.
    if (!ReadTemplate(templateId, copy, cx, cy)) return SIZE{0, 0};
    HWND hidden = CreateHiddenCopy(templateId);
    RECT r{0, 0, cx, cy};
    // Converts with the hidden copy's base units: 200 dialog units wide at a horizontal base unit
    // of 6 gives 300 pixels.
    const bool mapped = hidden != nullptr && MapDialogRect(hidden, &r);
    if (hidden != nullptr) DestroyWindow(hidden);
    return mapped ? SIZE{r.right, r.bottom} : SIZE{0, 0};
}

void ExpectTemplateSize(HWND window, const DialogFace& face) {
    const SIZE expected = TemplatePixels(face.templateId);
    RECT client{};
    GetClientRect(window, &client);
    // expected.cx > 0 makes an unreadable template fail instead of matching a zero-sized client.
    Report(expected.cx > 0 && client.right == expected.cx && client.bottom == expected.cy,
           "%s: client %ldx%ld (template %u: %ldx%ld)", face.name, client.right, client.bottom, face.templateId,
           expected.cx, expected.cy);
}

}  // namespace wincheck
