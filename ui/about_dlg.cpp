/*
 * Fills the About box when it opens. The caption, title and legal notice come from the
 * configuration in the user's language, the version text from the language module, and the big
 * icon is set only when it loads successfully.
 */
#include "ui/about_dlg.h"

#include "app/config_info.h"
#include "text/language_module.h"
#include "ui/app_services.h"

bool CBvAboutDlg::OnInitDialog() {
    CBvLanguageModule& texts = CBvAppServices::Current().GetTexts();
    const uint16_t language = texts.GetUserLangId();
    std::wstring text;
    m_configuration->GetAboutMenuText(text, language);
    SetWindowText(text);
    text.clear();
    m_configuration->GetAppTitle(text, language);
    SetItemText(kTitleId, text);
    text.clear();
    m_configuration->GetLegalNotice(text, language);
    SetItemText(kLegalNoticeId, text);
    text.clear();
    texts.GetVersionText(text);
    SetItemText(kVersionId, text);
    platform::Handle icon = platform::kNullHandle;
    if (texts.LoadIconResource(kBigIconId, icon) == ERR_OK) m_icon.SetIcon(icon);
    return true;
}
