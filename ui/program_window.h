#pragma once
// What the program's two main windows (the search dialog and the main download dialog) share:
// the application icon, the "About" item of their system menus with the About box behind it,
// and the icon painted while they are minimised.
#include <cstdint>

#include "platform/tk/dialog.h"

class CBvProgramWindow : public tk::Dialog {
public:
    static constexpr uint32_t kAboutCommand = 0x10;
    static constexpr uint16_t kIconId = 128;

protected:
    // Loads the application icon at 16 x 16 pixels.
    CBvProgramWindow(uint16_t templateId, platform::Handle parent);

    // Initialisation steps of both windows: the separator and "&" + the About-menu text
    // appended to the system menu (if the window has one), the icon as large and small icon.
    void AddAboutItemAndIcon();

    // The About command opens the About box; the system's commands are left to the system.
    bool OnSysCommand(uint32_t command) override;
    // Minimised: the icon centred on the client area; otherwise default painting.
    bool OnPaint() override;
    platform::Handle OnQueryDragIcon() override { return m_icon; }

private:
    platform::Handle m_icon = platform::kNullHandle;
};
