#pragma once
// CBvDetailsDlg: for every firmware component of the product, the version the player holds,
// the version of the image file the program would install and that file's full path, and the
// player's chip revision. The main download dialog opens it from "Show details".
#include <cstdint>

#include "platform/tk/dialog.h"

class CBvConfigInfo;
class CBvVersionInfoPtrArray;

class CBvDetailsDlg : public tk::Dialog {
public:
    static constexpr uint16_t kTemplateId = 130;
    static constexpr int kRowCount = 4;
    // The controls of row i (component i + 1).
    struct Row {
        int currentLabel, currentVersion, upgradeLabel, upgradeVersion, filePath;
    };
    static constexpr Row kRows[kRowCount] = {
        {1024, 1019, 1028, 1029, 1039},
        {1025, 1023, 1034, 1033, 1042},
        {1026, 1022, 1035, 1032, 1041},
        {1027, 1021, 1036, 1031, 1040},
    };
    static constexpr int kCurrentGroupId = 1020;
    static constexpr int kUpgradeGroupId = 1030;
    static constexpr int kDeviceGroupId = 1004;
    static constexpr int kChipLabelId = 1038;
    static constexpr int kChipRevisionId = 1037;

    // None of them owned; they must outlive the dialog.
    CBvDetailsDlg(CBvVersionInfoPtrArray* current, CBvVersionInfoPtrArray* upgrade, CBvConfigInfo* configuration,
                  uint16_t chipRevision, platform::Handle owner)
        : tk::Dialog(kTemplateId, owner),
          m_current(current),
          m_upgrade(upgrade),
          m_configuration(configuration),
          m_chipRevision(chipRevision) {}

protected:
    bool OnInitDialog() override;

private:
    void SetTexts();
    void FillRow(uint8_t index, const std::wstring& currentDirectory);

    CBvVersionInfoPtrArray* m_current;
    CBvVersionInfoPtrArray* m_upgrade;
    CBvConfigInfo* m_configuration;
    uint16_t m_chipRevision;
};
