/*
 * Holds this product's configuration, compiled in: a five-slot component table that the getters
 * index, fixed values handed out through out-parameters, and product texts fetched from the
 * language module once SetResource has supplied it. Every getter that takes an index checks the
 * range first. The file-name, display-name and encryption getters also require the slot's present
 * byte to be exactly 1, while the drive tag and size extra are returned for any slot in range,
 * present or not. Until SetResource is called, the product-text getters fail with ERR_TEXT_LOAD.
 */
#include "app/config_info.h"

#include "text/resource.h"

namespace {

// The columns are file name, display name, present, drive tag, encrypted and size extra. Slot 0
// has present 0, so counts and name lookups skip it. Slots 1 to 4 are present and marked
// encrypted. GetBootManagerTag reads slot 1's drive tag directly.
const BvComponentTable kComponents = {
    {"", L"", 0, 0x0A, 0, 0},
    {"bootmanager.sb", L"Boot Manager", 1, 0x50, 1, 0},
    {"usbmsc.sb", L"USB Mass Storage", 1, 0x01, 1, 0},
    {"bvmpsys.sb", L"Player", 1, 0x00, 1, 0},
    {"resource.bin", L"Resource Manager", 1, 0x02, 1, 0},
};

// These are fixed slot numbers in the table above (usbmsc.sb and bvmpsys.sb here); they are not
// checked against a table passed to the second constructor.
constexpr uint8_t kRecoveryComponent = 2;
constexpr uint8_t kPlayerComponent = 3;
constexpr int32_t kFormatDefault = 1;
constexpr int32_t kShowChipDetails = 1;
constexpr int32_t kPartialProductMatch = 0;
// Space-padded to 8 and 16 characters; the padding is part of the single-instance lock name, which
// with the 16-character program name comes to 40.
const char kScsiVendor[] = "ORV     ";
const char kScsiProduct[] = "KR-4471 Nova    ";
const wchar_t kProgramFileName[] = L"BvUpdaterApp.exe";

constexpr int32_t kLegalNoticeText = 52;
constexpr int32_t kAppShortNameText = 53;
constexpr int32_t kAboutMenuText = 54;
constexpr int32_t kAppTitleText = 55;

// Only the range is checked here; the present byte is left to CheckPresent.
bool InTable(uint8_t index) { return index < kBvComponentSlots; }

}  // namespace

CBvConfigInfo::CBvConfigInfo(std::string objectName) : CBvConfigInfo(kComponents, std::move(objectName)) {}

// Range first, then the present flag: the order in which the failures are told apart.
int32_t CBvConfigInfo::CheckPresent(uint8_t index) const {
    if (!InTable(index)) return ERR_BAD_SELECTOR;
    return Present(index) ? ERR_OK : ERR_COMPONENT_ABSENT;
}

int32_t CBvConfigInfo::GetComponentCount(uint8_t& count) const {
    uint8_t present = 0;
    // Counts slots whose present byte is exactly 1; with the built-in table that gives 4, because
    // slot 0 holds 0.
    for (uint8_t i = 0; i < kBvComponentSlots; ++i) present += Present(i) ? 1 : 0;
    count = present;
    return ERR_OK;
}

// There is no present check, so slot 0 yields its tag as well.
int32_t CBvConfigInfo::GetDriveTag(uint8_t index, uint8_t& tag) const {
    if (!InTable(index)) return ERR_BAD_SELECTOR;
    tag = m_components[index].driveTag;
    return ERR_OK;
}

int32_t CBvConfigInfo::IsComponentEncrypted(uint8_t index, int32_t& encrypted) const {
    int32_t status = CheckPresent(index);
    // The result is normalised to 0 or 1, whatever nonzero byte the table holds.
    if (status == ERR_OK) encrypted = m_components[index].encrypted != 0 ? 1 : 0;
    return status;
}

int32_t CBvConfigInfo::GetSizeExtra(uint8_t index, uint32_t& sizeExtra) const {
    if (!InTable(index)) return ERR_BAD_SELECTOR;
    sizeExtra = m_components[index].sizeExtra;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetComponentFileName(uint8_t index, std::string& fileName) const {
    int32_t status = CheckPresent(index);
    if (status == ERR_OK) fileName = m_components[index].fileName;
    return status;
}

int32_t CBvConfigInfo::GetComponentDisplayName(uint8_t index, std::wstring& displayName) const {
    int32_t status = CheckPresent(index);
    if (status == ERR_OK) displayName = m_components[index].displayName;
    return status;
}

int32_t CBvConfigInfo::GetRecoveryComponent(uint8_t& index) const {
    index = kRecoveryComponent;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetPlayerComponent(uint8_t& index) const {
    index = kPlayerComponent;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetBootManagerTag(uint8_t& tag) const {
    // Reads slot 1 with no present check, so a table whose slot 1 is unused still yields that
    // slot's tag.
    tag = m_components[1].driveTag;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetFormatDefault(int32_t& on) const {
    on = kFormatDefault;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetShowChipDetails(int32_t& on) const {
    on = kShowChipDetails;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetFormatterText(std::string& text) const {
    text.clear();
    return ERR_NOT_CONFIGURED;
}

int32_t CBvConfigInfo::GetScsiVendor(std::string& vendor) const {
    vendor = kScsiVendor;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetScsiProduct(std::string& product) const {
    product = kScsiProduct;
    return ERR_OK;
}

int32_t CBvConfigInfo::IsPartialProductMatch(int32_t& on) const {
    on = kPartialProductMatch;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetProgramFileName(std::wstring& fileName) const {
    fileName = kProgramFileName;
    return ERR_OK;
}

int32_t CBvConfigInfo::GetProductText(int32_t textId, std::wstring& text) const {
    // Before SetResource there is no module to ask, so every product text fails.
    if (!m_resource) return ERR_TEXT_LOAD;
    return m_resource->GetProductText(textId, text);
}

int32_t CBvConfigInfo::GetLegalNotice(std::wstring& text, uint16_t) const {
    return GetProductText(kLegalNoticeText, text);
}

int32_t CBvConfigInfo::GetAppShortName(std::wstring& text, uint16_t) const {
    return GetProductText(kAppShortNameText, text);
}

int32_t CBvConfigInfo::GetAboutMenuText(std::wstring& text, uint16_t) const {
    return GetProductText(kAboutMenuText, text);
}

int32_t CBvConfigInfo::GetAppTitle(std::wstring& text, uint16_t) const {
    return GetProductText(kAppTitleText, text);
}
