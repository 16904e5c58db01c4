#pragma once
// CBvAboutDlg: the About box with the product's name, the program's version and the legal
// notice, opened from the "About" item of the main windows' system menus.
#include "platform/tk/controls.h"
#include "platform/tk/dialog.h"

class CBvConfigInfo;

class CBvAboutDlg : public tk::Dialog {
public:
    static constexpr uint16_t kTemplateId = 100;
    static constexpr int kIconId = 1005;
    static constexpr int kTitleId = 1007;
    static constexpr int kLegalNoticeId = 1006;
    static constexpr int kVersionId = 1016;
    static constexpr uint16_t kBigIconId = 135;

    // configuration: not owned.
    CBvAboutDlg(CBvConfigInfo* configuration, platform::Handle owner)
        : tk::Dialog(kTemplateId, owner), m_configuration(configuration) {}

protected:
    bool OnInitDialog() override;

private:
    CBvConfigInfo* m_configuration;
    tk::IconStatic m_icon{*this, kIconId};
};
