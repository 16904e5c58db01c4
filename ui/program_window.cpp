/*
 * Implements the shared base of the program's main windows. The constructor loads the icon.
 * AddAboutItemAndIcon, called by each window at initialisation, puts the About item in the system
 * menu and sets the icon. The icon also serves for painting while minimised and for dragging.
 */
#include "ui/program_window.h"

#include "app/config_info.h"
#include "engine/updater.h"
#include "platform/platform.h"
#include "text/language_module.h"
#include "ui/about_dlg.h"
#include "ui/app_services.h"

CBvProgramWindow::CBvProgramWindow(uint16_t templateId, platform::Handle parent) : tk::Dialog(templateId, parent) {
    CBvAppServices::Current().GetTexts().LoadIconResource(kIconId, m_icon);
}

void CBvProgramWindow::AddAboutItemAndIcon() {
    if (HasSystemMenu()) {
        std::wstring aboutText;
        CBvAppServices::Current().GetEngine().GetConfig()->GetAboutMenuText(aboutText, 0);
        AppendSystemMenuSeparator();
        AppendSystemMenuItem(kAboutCommand, L"&" + aboutText);
    }
    SetIcon(m_icon, true);
    SetIcon(m_icon, false);
}

bool CBvProgramWindow::OnSysCommand(uint32_t command) {
    // The low four bits are masked off first, so any command from 0x10 to 0x1F opens the About
    // box; others return false.
    if ((command & 0xFFF0) != kAboutCommand) return false;
    CBvAboutDlg about(CBvAppServices::Current().GetEngine().GetConfig(), GetHandle());
    about.DoModal();
    return true;
}

bool CBvProgramWindow::OnPaint() {
    if (!IsIconic()) return false;
    platform::IUi& ui = platform::Ui();
    const platform::Handle dc = ui.BeginPaint(GetHandle());
    ui.EraseIconBackground(GetHandle(), dc);
    const platform::Rect client = GetClientRect();
    // The icon is centred in the client area: a client 100 wide with a 32-wide icon gives x = (100
    // - 32 + 1)/2 = 34.
    const int x = (client.Width() - ui.GetSystemMetric(platform::SystemMetric::kIconWidth) + 1) / 2;
    const int y = (client.Height() - ui.GetSystemMetric(platform::SystemMetric::kIconHeight) + 1) / 2;
    ui.DrawIcon(dc, x, y, m_icon);
    ui.EndPaint(GetHandle(), dc);
    return true;
}
