/*
 * Fills the details dialog when it opens. It sets the caption and labels from the language module,
 * then writes one row per component: names, both version texts and the image file's path under the
 * current directory. It then shows the chip revision in hex, or hides the chip controls unless the
 * configuration asks for them.
 */
#include "ui/details_dlg.h"

#include <cwchar>

#include "app/config_info.h"
#include "firmware/version_ptr_array.h"
#include "platform/platform.h"
#include "text/language_module.h"
#include "ui/app_services.h"

namespace {

// The text of element i, empty where the list holds none.
std::wstring VersionText(CBvVersionInfoPtrArray* list, uint32_t i) {
    CBvVersionInfo* version = nullptr;
    // A missing list, a failed GetAt and a null element all give an empty text.
    if (list == nullptr || list->GetAt(i, version) != ERR_OK || version == nullptr) return std::wstring();
    return version->ToText();
}

}  // namespace

bool CBvDetailsDlg::OnInitDialog() {
    SetTexts();
    uint8_t count = 0;
    m_configuration->GetComponentCount(count);
    std::wstring currentDirectory;
    platform::Files().GetCurrentDirectory(currentDirectory);
    // Components are numbered from 1; only the first kRowCount (4) get a row, and with a count of
    // 0 none do.
    for (uint8_t index = 1; index <= count && index <= kRowCount; ++index) FillRow(index, currentDirectory);

    // A uint16_t is at most "ffff" in hex, so four digits and the terminator fit in 8.
    wchar_t revision[8];
    std::swprintf(revision, 8, L"%x", unsigned{m_chipRevision});
    SetItemText(kChipRevisionId, revision);
    int32_t showChip = 0;
    m_configuration->GetShowChipDetails(showChip);
    // A value of 0 hides the chip label, the device group and the revision value together.
    if (showChip == 0) {
        for (int id : {kChipLabelId, kDeviceGroupId, kChipRevisionId}) ShowItem(id, false);
    }
    return true;
}

void CBvDetailsDlg::SetTexts() {
    CBvLanguageModule& texts = CBvAppServices::Current().GetTexts();
    std::wstring text;
    texts.GetText(154, text, false);
    SetWindowText(text);
    const struct {
        int controlId;
        int32_t textId;
    } kTexts[] = {{kCurrentGroupId, 148}, {kUpgradeGroupId, 151}, {kDeviceGroupId, 152},
                  {kChipLabelId, 153},    {platform::kIdOk, 155}};
    for (const auto& t : kTexts) {
        text.clear();
        texts.GetText(t.textId, text, false);
        SetItemText(t.controlId, text);
    }
}

void CBvDetailsDlg::FillRow(uint8_t index, const std::wstring& currentDirectory) {
    std::string fileName;
    std::wstring displayName;
    m_configuration->GetComponentFileName(index, fileName);
    m_configuration->GetComponentDisplayName(index, displayName);
    // A current directory at a drive's root ends in its separator already.
    std::wstring path = currentDirectory;
    // For example "C:\" stays as it is, while "C:\Tools" becomes "C:\Tools\".
    if (path.empty() || path.back() != L'\\') path += L'\\';
    // Each byte of the file name becomes one wchar_t.
    path += std::wstring(fileName.begin(), fileName.end());

    // index is 1-based. The row table and both version lists are 0-based, so component 1 uses
    // element 0.
    const Row& row = kRows[index - 1];
    SetItemText(row.currentLabel, displayName);
    SetItemText(row.upgradeLabel, displayName);
    SetItemText(row.currentVersion, VersionText(m_current, index - 1u));
    SetItemText(row.upgradeVersion, VersionText(m_upgrade, index - 1u));
    SetItemText(row.filePath, path);
}
