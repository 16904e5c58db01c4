/*
 * Looks up a dialog template with a linear scan of the generated table and returns the first entry
 * with a matching id, or null.
 */
#include "sim/pc/dialog_templates.h"

namespace sim {

const DialogTemplate* FindDialogTemplate(uint16_t id) {
    const DialogTemplate* templates = BuiltDialogTemplates();
    for (size_t i = 0; i < BuiltDialogTemplateCount(); ++i)
        if (templates[i].id == id) return &templates[i];
    return nullptr;
}

}  // namespace sim
