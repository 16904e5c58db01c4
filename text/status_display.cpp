#include "text/status_display.h"

#include "app/error_record.h"
#include "app/status.h"
#include "platform/platform.h"
#include "text/language_module.h"
#include "text/status_message.h"
#include "ui/box_type.h"
#include "ui/message_box.h"

namespace {

// The box a status is shown in, or -1 for none.
int BoxTypeOf(int32_t code, const CBvStatusOutput* output) {
    switch (code) {
        case ERR_OK: return -1;
        case ERR_PLAYER_LOST_START:
        case ERR_PLAYER_LOST_DETAILS: return kBvBoxWarning;
        case ERR_FORMAT_NEEDED: return output != nullptr && output->IsQuiet() ? -1 : kBvBoxInformation;
        default: return kBvBoxError;
    }
}

std::wstring Caption(CBvLanguageModule& texts, int type) {
    std::wstring caption;
    const int32_t textId = BvBoxCaptionTextId(type);
    if (textId != 0) texts.GetText(textId, caption, false);
    return caption;
}

}  // namespace

void ShowStatus(CBvLanguageModule& texts, CBvStatusOutput* output, int32_t code, platform::Handle owner,
                bool logOnly) {
    // Composing and showing may record a text that fails to load; the log must tell the
    // failure the status is about, as the box did, so it composes from the same record.
    CBvErrorRecord* record = texts.GetErrorRecord();
    const CBvErrorRecord reported = record != nullptr ? *record : CBvErrorRecord();

    if (!logOnly) {
        std::wstring message, details;
        ComposeStatusMessage(texts, code, message, details, false);
        const int type = BoxTypeOf(code, output);
        if (type >= 0) MessageBoxWithDetails(texts, type, message, details, owner);
    }
    if (output != nullptr && output->IsLogEnabled()) {
        if (record != nullptr) *record = reported;
        output->WriteLogLine(ComposeStatusLogLine(texts, code));
    }
}

int MessageBoxPlain(CBvLanguageModule& texts, int type, const std::wstring& text, platform::Handle owner) {
    return platform::Ui().MessageBox(owner, text, Caption(texts, type), BvBoxSystemStyle(type));
}

int MessageBoxWithDetails(CBvLanguageModule& texts, int type, const std::wstring& text,
                          const std::wstring& details, platform::Handle owner) {
    if (details.empty()) return MessageBoxPlain(texts, type, text, owner);
    return CBvMessageBox::ShowMessageBox(&texts, type, Caption(texts, type), text, details, owner);
}
