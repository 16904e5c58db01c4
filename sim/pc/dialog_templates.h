#pragma once
// The program's dialog templates as the simulated PC builds its windows from them. The tables
// are generated at build time (bvrcgen) from resources/dialogs.rc, the file windres compiles
// into the Windows program, so both faces show the same controls at the same places.
#include <cstddef>
#include <cstdint>

namespace sim {

struct DialogItemTemplate {
    uint16_t id;
    const char* className;  // "Button", "Edit", "Static", "msctls_progress32", "SysAnimate32"
    uint32_t style;         // WS_, BS_, SS_, ES_ and ACS_ bits as Windows reads them
    uint32_t exStyle;
    int16_t x, y, cx, cy;   // dialog units
    const char16_t* text;
};

struct DialogTemplate {
    uint16_t id;
    uint32_t style;
    uint32_t exStyle;
    int16_t x, y, cx, cy;   // dialog units
    const char16_t* caption;
    uint16_t pointSize;
    const char16_t* font;
    const DialogItemTemplate* items;
    size_t itemCount;
};

const DialogTemplate* BuiltDialogTemplates();
size_t BuiltDialogTemplateCount();

// The template of this id, or null.
const DialogTemplate* FindDialogTemplate(uint16_t id);

}  // namespace sim
