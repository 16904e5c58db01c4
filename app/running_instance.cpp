/*
 * Finds an earlier instance's window by trying three titles in order. If one exists, it restores
 * that window and brings its last active pop-up forward.
 */
#include "app/running_instance.h"

#include <string>

#include "app/config_info.h"
#include "platform/platform.h"
#include "text/language_module.h"

namespace {

constexpr int32_t kSearchingTitle = 106;
constexpr int32_t kRecoveryTitle = 107;

}  // namespace

int32_t ActivateRunningInstance(const CBvConfigInfo& config, CBvLanguageModule& texts) {
    std::wstring titles[3];
    config.GetAppShortName(titles[0], texts.GetUserLangId());
    texts.GetText(kSearchingTitle, titles[1], false);
    texts.GetText(kRecoveryTitle, titles[2], false);

    platform::IWindowSearch& search = platform::WindowSearch();
    platform::Handle window = platform::kNullHandle;
    // The first title that matches wins, and the remaining titles are not tried.
    for (const std::wstring& title : titles) {
        window = search.FindTopLevelWindow(title);
        if (window != platform::kNullHandle) break;
    }
    if (window == platform::kNullHandle) return 0;

    platform::IUi& ui = platform::Ui();
    const platform::Handle popup = search.GetLastActivePopup(window);
    // The restore acts on the found window, and the foreground call acts on its pop-up.
    if (ui.IsMinimized(window)) ui.ShowWindow(window, platform::kSwRestore);
    ui.SetForegroundWindow(popup);
    return 1;
}
