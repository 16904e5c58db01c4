#pragma once
// What each of the program's windows shows in a language: its template, its title and the
// texts of its controls, taken from the language module (written here from the templates'
// control ids, apart from the program's own tables); and the checks of a window against them.
#include "platform/win32/windows_api.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CBvConfigInfo;
class CBvLanguageModule;

namespace wincheck {

struct DialogFace {
    const char* name;
    uint16_t templateId;
    std::wstring title;
    std::vector<std::pair<int, std::wstring>> texts;  // control id, its text
};

DialogFace SearchFace(CBvLanguageModule& texts);
DialogFace MainFace(const CBvConfigInfo& config, CBvLanguageModule& texts);
DialogFace DetailsFace(CBvLanguageModule& texts);
DialogFace AboutFace(const CBvConfigInfo& config, CBvLanguageModule& texts);
// The error box with details that the program shows for status code.
DialogFace ErrorBoxFace(CBvLanguageModule& texts, int32_t code);
// The system's Yes/No box of the program's questions: only its title is the program's.
DialogFace QuestionFace(CBvLanguageModule& texts);

// The title and every control text of the window are the face's.
void ExpectFace(HWND window, const DialogFace& face);

// A hidden dialog made from a copy of the template in this program's resources, with the
// font and dialog base units a window of that template has on this system; null on failure.
// The caller destroys it.
HWND CreateHiddenCopy(uint16_t templateId);

// The template's client size in pixels at the dialog base units its font has on this system:
// measured on a hidden copy, so that it holds for a window of another process too
// (MapDialogRect reads only its own process's dialogs).
SIZE TemplatePixels(uint16_t templateId);
void ExpectTemplateSize(HWND window, const DialogFace& face);

}  // namespace wincheck
