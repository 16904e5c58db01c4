// The version details dialog and the About box on the simulated screen, with the versions
// and the chip revision the real engine read from the emulated player.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/updater.h"
#include "firmware/version_ptr_array.h"
#include "tests/fixtures/dialog_rig.h"
#include "ui/about_dlg.h"
#include "ui/details_dlg.h"

namespace {

using bvtest::DialogRig;
using bvtest::Text;

// What a window showed while it waited for the user, who then pressed OK.
struct Seen {
    // Texts and visibility are keyed by control ID. The icon stays null unless a control's ID
    // matches the iconId given to LookThenOk.
    std::wstring title;
    std::map<int, std::wstring> texts;
    std::map<int, bool> shown;
    platform::Handle icon = platform::kNullHandle;
};

// Queues one step of the user script: the next time a modal window waits, it records that window,
// then clicks OK so DoModal returns kIdOk. It must be queued before DoModal. With the default
// iconId of 0, only a control numbered 0 would supply the icon.
void LookThenOk(DialogRig& rig, Seen& seen, int iconId = 0) {
    rig.user.Then([&seen, iconId](sim::SimUi& ui, platform::Handle window) {
        const sim::SimWindow* w = ui.Find(window);
        ASSERT_NE(w, nullptr);
        seen.title = w->title;
        for (const sim::SimControl& control : w->controls) {
            seen.texts[control.id] = control.text;
            seen.shown[control.id] = ui.IsShown(*w, control);
            if (control.id == iconId) seen.icon = control.icon;
        }
        EXPECT_TRUE(ui.Click(window, platform::kIdOk));
    });
}

// Opens the player as Show details does and shows the details of what the engine read.
Seen ShowDetails(DialogRig& rig) {
    // The player is opened and released first, as Show details does. The version lists and chip
    // revision then report what that open read, and the dialog is given these values, not the live
    // player.
    const int32_t opened = rig.engine.OpenPlayer();
    rig.engine.ReleasePlayer();
    EXPECT_EQ(opened, ERR_OK);
    CBvVersionInfoPtrArray *current = nullptr, *upgrade = nullptr;
    uint16_t chip = 0;
    EXPECT_EQ(rig.engine.GetVersionLists(current, upgrade), ERR_OK);
    EXPECT_EQ(rig.engine.GetChipRevision(chip), ERR_OK);
    Seen seen;
    LookThenOk(rig, seen);
    CBvDetailsDlg details(current, upgrade, &rig.config, chip, platform::kNullHandle);
    EXPECT_EQ(details.DoModal(), platform::kIdOk);
    return seen;
}

// The fault plan sets the chip to 0x0B, which the dialog shows as "b".
TEST(DetailsDialog, EveryComponentWithItsVersionsAndFile) {
    DialogRig rig("details");
    rig.files.Write(bvtest::kDialogImageSizes);
    ASSERT_TRUE(rig.PrepareOldPlayer(bvtest::StandardLayout(bvtest::kDialogRoomyDrives)));
    ASSERT_TRUE(rig.player.SetFaultPlan("identity chip=0x0B", nullptr));
    // The program runs from another folder, which holds the component files.
    rig.scope.Pc().Files().SetCurrentDirectory(L"C:\\Downloads\\Nova Update");
    // Mapping "." ties the simulated folder, whose name has a space, to where files.Write put the
    // images. Each row's path is then that folder, a backslash and the file name.
    ASSERT_TRUE(rig.scope.Pc().Files().MapCurrentDirectory("."));

    const Seen seen = ShowDetails(rig);
    EXPECT_EQ(seen.title, L"Firmware details");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kCurrentGroupId), L"Current version");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kUpgradeGroupId), L"New version");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kDeviceGroupId), L"Device details");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kChipLabelId), L"Chip version");
    EXPECT_EQ(seen.texts.at(platform::kIdOk), L"OK");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kChipRevisionId), L"b");
    // The device group, its label and the revision must be visible, not merely present.
    for (int id : {CBvDetailsDlg::kDeviceGroupId, CBvDetailsDlg::kChipLabelId, CBvDetailsDlg::kChipRevisionId})
        EXPECT_TRUE(seen.shown.at(id)) << id;

    const wchar_t* const names[] = {L"Boot Manager", L"USB Mass Storage", L"Player", L"Resource Manager"};
    // The standard layout numbers component 1's drive 0 and components 2 to 4 as drives 2 to 4.
    const uint8_t numbers[] = {0, 2, 3, 4};
    // SCOPED_TRACE uses i + 1, so a failure names the row as numbered from 1. Current versions
    // come from the old drives' numbering, new ones from the component files.
    for (int i = 0; i < CBvDetailsDlg::kRowCount; ++i) {
        const CBvDetailsDlg::Row& row = CBvDetailsDlg::kRows[i];
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(seen.texts.at(row.currentLabel), names[i]);
        EXPECT_EQ(seen.texts.at(row.upgradeLabel), names[i]);
        EXPECT_EQ(seen.texts.at(row.currentVersion), Text(bvtest::OldComponent(numbers[i])));
        EXPECT_EQ(seen.texts.at(row.upgradeVersion), Text(bvtest::ComponentSet::Component(i + 1)));
        const std::string file = bvtest::ComponentSet::FileName(i + 1);
        EXPECT_EQ(seen.texts.at(row.filePath), L"C:\\Downloads\\Nova Update\\" + std::wstring(file.begin(), file.end()));
    }
}

TEST(DetailsDialog, PathFromARootDirectoryHasOneSeparator) {
    DialogRig rig("details_root");
    rig.files.Write(bvtest::kDialogImageSizes);
    ASSERT_TRUE(rig.PrepareOldPlayer(bvtest::StandardLayout(bvtest::kDialogRoomyDrives)));
    // The root already ends with a backslash, and the expected path has just one. Without a chip
    // fault, the revision reads "3".
    rig.scope.Pc().Files().SetCurrentDirectory(L"C:\\");
    ASSERT_TRUE(rig.scope.Pc().Files().MapCurrentDirectory("."));
    const Seen seen = ShowDetails(rig);
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kRows[0].filePath), L"C:\\bootmanager.sb");
    EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kChipRevisionId), L"3");
}

// A product of three components: the Resource row keeps its template labels and stays empty.
const BvComponentTable kThreeComponents = {
    {"", L"", 0, 0x0A, 0, 0},
    {"bootmanager.sb", L"Boot Manager", 1, 0x50, 1, 0},
    {"usbmsc.sb", L"USB Mass Storage", 1, 0x01, 1, 0},
    {"bvmpsys.sb", L"Player", 1, 0x00, 1, 0},
    {"resource.bin", L"Resource Manager", 0, 0x02, 1, 0},
};

// With three components, rows 1 to 3 are filled. The fourth keeps the template's label "Resource",
// not the table's "Resource Manager", and its version and path texts stay empty.
TEST(DetailsDialog, ThreeComponentProductLeavesTheFourthRowAsTheTemplateHasIt) {
    DialogRig rig("details_three", &kThreeComponents);
    rig.files.Write(bvtest::kDialogImageSizes);
    ASSERT_TRUE(rig.PrepareOldPlayer(
        {{1, 0x50, 64 * 1024}, {0, 0x0A, 0}, {1, 0x01, 256 * 1024}, {1, 0x00, 64 * 1024}}));
    const Seen seen = ShowDetails(rig);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(seen.texts.at(CBvDetailsDlg::kRows[i].upgradeVersion), Text(bvtest::ComponentSet::Component(i + 1)));
        EXPECT_FALSE(seen.texts.at(CBvDetailsDlg::kRows[i].filePath).empty());
    }
    const CBvDetailsDlg::Row& fourth = CBvDetailsDlg::kRows[3];
    EXPECT_EQ(seen.texts.at(fourth.currentLabel), L"Resource");
    EXPECT_EQ(seen.texts.at(fourth.upgradeLabel), L"Resource");
    EXPECT_EQ(seen.texts.at(fourth.currentVersion), L"");
    EXPECT_EQ(seen.texts.at(fourth.upgradeVersion), L"");
    EXPECT_EQ(seen.texts.at(fourth.filePath), L"");
}

TEST(AboutBox, ProductNameVersionAndNotice) {
    DialogRig rig("about");
    Seen seen;
    // Passing kIdIconId makes the look capture that control's icon, so its 32-pixel size can be
    // checked after OK.
    LookThenOk(rig, seen, CBvAboutDlg::kIconId);
    CBvAboutDlg about(&rig.config, platform::kNullHandle);
    EXPECT_EQ(about.DoModal(), platform::kIdOk);
    EXPECT_EQ(seen.title, L"About Update");
    EXPECT_EQ(seen.texts.at(CBvAboutDlg::kTitleId), L"Nova MP3 Player Firmware Update");
    EXPECT_EQ(seen.texts.at(CBvAboutDlg::kVersionId), L"Version 1, 548, 10, 139");
    EXPECT_EQ(seen.texts.at(CBvAboutDlg::kLegalNoticeId), L"Copyright (C) 2003 ORV Electronics. All rights reserved.");
    EXPECT_EQ(sim::SimUi::IconSize(seen.icon), 32);
}

}  // namespace
