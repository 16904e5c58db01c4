// The simulated PC as the clean-up library sees it: the rules its parts follow, as Windows
// follows them, checked through the seam's calls.
#include <gtest/gtest.h>

#include <string>

#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sweep.h"
#include "sim/pc/sim_pc.h"

namespace {

constexpr platform::RegKey kHklm = platform::kHkeyLocalMachine;

// The clean-up library's registry and host, reached through the seam; LastError reads the error
// that the seam's calls leave.
platform::ISweepRegistry& Reg() { return platform::Sweep().Registry(); }
uint32_t LastError() { return platform::Sweep().Host().GetLastError(); }

TEST(SweepRegistry, DeletesKeysAsEachSystemFamilyDoes) {
    // Each preset gets its own ScopedPc, so the two rounds share no keys.
    for (sim::OsPreset preset : {sim::OsPreset::kWindowsXp, sim::OsPreset::kWindows98}) {
        sim::ScopedPc scope(preset);
        const bool nt = preset == sim::OsPreset::kWindowsXp;
        scope.Pc().Reg().CreateKey(kHklm, L"SOFTWARE\\A\\B\\C");
        // SOFTWARE\A still has subkeys: the NT preset refuses with 5, and the 98 preset removes
        // the whole tree and returns 0.
        EXPECT_EQ(Reg().DeleteKey(kHklm, "SOFTWARE\\A"), nt ? 5 : 0);
        EXPECT_EQ(Reg().DeleteKey(kHklm, "SOFTWARE\\Missing"), 2);
        platform::RegKey key = 0;
        // A path with a leading backslash is refused on NT with 161 and accepted on 98.
        EXPECT_EQ(Reg().OpenKey(kHklm, "\\SOFTWARE", platform::kKeyRead, &key), nt ? 161 : 0);
        Reg().CloseKey(key);
    }
}

TEST(SweepRegistry, AHandleToADeletedKeyAnswersKeyDeleted) {
    sim::ScopedPc scope(sim::OsPreset::kWindows98);
    scope.Pc().Reg().CreateKey(kHklm, L"Enum\\USB\\X\\Y");
    platform::RegKey inner = 0;
    ASSERT_EQ(Reg().OpenKey(kHklm, "Enum\\USB\\X\\Y", platform::kKeyRead, &inner), 0);
    // Deletes the parent of the key held open in inner; the handle stays valid but refers to a
    // deleted key.
    ASSERT_EQ(Reg().DeleteKey(kHklm, "Enum\\USB\\X"), 0);
    uint32_t count = 0;
    EXPECT_EQ(Reg().QuerySubKeyCount(inner, &count), 1018);
    EXPECT_EQ(Reg().CloseKey(inner), 0);
    // Closing the stale handle still succeeds, and the open-key count drops to zero.
    EXPECT_EQ(scope.Pc().Reg().OpenKeyCount(), 0u);
}

// ANSI strings over the registry's UTF-16: the updater's wide reads see what the library writes.
TEST(SweepRegistry, StringsAndNamesFitTheirBuffers) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    scope.Pc().Reg().CreateKey(kHklm, L"K\\" + std::wstring(9, L'n'));
    platform::RegKey key = 0;
    ASSERT_EQ(Reg().OpenKey(kHklm, "K", platform::kKeyAllAccess, &key), 0);
    // A size of 5 covers the four characters and the terminating zero.
    ASSERT_EQ(Reg().SetValue(key, "V", platform::kRegSz, "caf\xE9", 5), 0);
    char data[8];
    uint32_t size = 4;
    // Value names match without regard to case. A 4-byte buffer is too small, so the call returns
    // 234 and size reports the 5 needed.
    EXPECT_EQ(Reg().QueryValue(key, "v", nullptr, data, &size), 234);
    EXPECT_EQ(size, 5u);
    size = sizeof data;
    uint32_t type = 0;
    EXPECT_EQ(Reg().QueryValue(key, "V", &type, data, &size), 0);
    EXPECT_EQ(type, platform::kRegSz);
    EXPECT_STREQ(data, "caf\xE9");
    uint8_t wide[16];
    uint32_t wideSize = sizeof wide;
    EXPECT_EQ(platform::RegistryRead().QueryValue(key, L"V", nullptr, wide, &wideSize), 0);
    // Through the wide interface the same value is 5 UTF-16 units, 10 bytes, and the byte 0xE9
    // becomes the low byte of the fourth unit, at offset 6.
    EXPECT_EQ(wideSize, 10u);
    EXPECT_EQ(wide[6], 0xE9);
    char name[10];
    // The subkey name is 9 characters. A buffer of 9 leaves no room for the terminator and fails
    // with 234, a buffer of 10 fits, and index 1 is past the only subkey, so it answers 259.
    EXPECT_EQ(Reg().EnumKey(key, 0, name, 9), 234);
    EXPECT_EQ(Reg().EnumKey(key, 0, name, 10), 0);
    EXPECT_EQ(Reg().EnumKey(key, 1, name, 10), 259);
    Reg().CloseKey(key);
}

TEST(FileSandbox, ListsFoldersAsFindFirstFileDoes) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::FileSandbox& files = scope.Pc().Sweep().Files();
    files.AddFile("C:\\Dir\\b.txt");
    files.AddFile("C:\\Dir\\A.exe");
    files.AddFolder("C:\\Dir\\Sub");
    std::string name;
    // The pattern is matched without regard to case and .. is resolved, so this lists C:\Dir.
    const platform::Handle find = files.FindFirstFile("c:\\dir\\SUB\\..\\*.*", &name);
    ASSERT_NE(find, platform::kInvalidHandle);
    std::vector<std::string> names{name};
    while (files.FindNextFile(find, &name)) names.push_back(name);
    // Running out of entries leaves error 18.
    EXPECT_EQ(LastError(), 18u);
    EXPECT_TRUE(files.FindClose(find));
    // The two dot entries come first, then names sorted without regard to case: A.exe, b.txt, Sub.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "A.exe", "b.txt", "Sub"}));
    // No match in an existing folder gives 2; a missing folder or an empty drive gives 3.
    EXPECT_EQ(files.FindFirstFile("C:\\Dir\\*.dll", &name), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), 2u);
    EXPECT_EQ(files.FindFirstFile("C:\\None\\*.*", &name), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), 3u);
    EXPECT_EQ(files.FindFirstFile("D:\\*.*", &name), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), 3u);
}

TEST(FileSandbox, DeletesFilesAndOnlyEmptyFolders) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::FileSandbox& files = scope.Pc().Sweep().Files();
    files.AddFile("C:\\Dir\\Sub\\x.txt");
    // DeleteFile refuses a folder with 5, and RemoveDirectory refuses it with 145 while x.txt
    // remains.
    EXPECT_FALSE(files.DeleteFile("C:\\Dir\\Sub"));
    EXPECT_EQ(LastError(), 5u);
    EXPECT_FALSE(files.RemoveDirectory("C:\\Dir\\Sub"));
    EXPECT_EQ(LastError(), 145u);
    const platform::Handle text = files.OpenTextForAppend("C:\\Dir\\Sub\\x.txt");
    ASSERT_NE(text, platform::kNullHandle);
    EXPECT_FALSE(files.DeleteFile("C:\\Dir\\Sub\\x.txt"));  // held open
    EXPECT_EQ(LastError(), 32u);
    // Each \n written becomes \r\n in the file, as the read below shows.
    EXPECT_TRUE(files.WriteText(text, "a\nb\n"));
    EXPECT_TRUE(files.CloseText(text));
    std::string content;
    EXPECT_TRUE(files.ReadFile("C:\\Dir\\Sub\\x.txt", &content));
    EXPECT_EQ(content, "a\r\nb\r\n");
    EXPECT_TRUE(files.DeleteFile("C:\\Dir\\Sub\\x.txt"));
    // With its only file gone the folder is empty, so it can be removed.
    EXPECT_TRUE(files.RemoveDirectory("C:\\Dir\\Sub"));
    // With the folder gone, the same path fails with 3 rather than 2.
    EXPECT_FALSE(files.DeleteFile("C:\\Dir\\Sub\\x.txt"));
    EXPECT_EQ(LastError(), 3u);
    // Appending does not create a missing folder.
    EXPECT_EQ(files.OpenTextForAppend("C:\\Dir\\Sub\\y.txt"), platform::kNullHandle);
}

TEST(SetupDevices, SetsFollowClassEnumeratorAndPresence) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::SetupDevices& devices = scope.Pc().Sweep().Devices();
    sim::SimDevice present;
    present.enumerator = "USBSTOR";
    present.classGuid = "{AAAAAAAA-0000-0000-0000-000000000000}";
    present.hardwareIds = {"USBSTOR\\Disk", "GenDisk"};
    // A copy that differs only in presence, so the two sets below can tell presence apart.
    sim::SimDevice gone = present;
    gone.present = false;
    devices.AddDevice(present);
    devices.AddDevice(gone);
    // Enumerator names match without regard to case. With all classes and no presence filter, both
    // devices are in the set, at 0 and 1.
    const platform::Handle all = devices.GetClassDevs(nullptr, "usbstor", platform::kDigcfAllClasses);
    EXPECT_TRUE(devices.EnumDeviceInfo(all, 1));
    EXPECT_FALSE(devices.EnumDeviceInfo(all, 2));
    EXPECT_EQ(LastError(), 259u);
    const platform::Handle presentOnly =
        devices.GetClassDevs("{aaaaaaaa-0000-0000-0000-000000000000}", nullptr, platform::kDigcfPresent);
    EXPECT_FALSE(devices.EnumDeviceInfo(presentOnly, 1));
    // An unknown enumerator gives an invalid handle and error 13.
    EXPECT_EQ(devices.GetClassDevs(nullptr, "NOSUCHBUS", platform::kDigcfAllClasses), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), 13u);

    char buffer[32];
    uint32_t required = 0, type = 0;
    // With 8 bytes the call fails with 122 but still writes the size needed.
    EXPECT_FALSE(devices.GetDeviceRegistryProperty(all, 0, platform::kSpdrpHardwareId, &type, buffer, 8, &required));
    EXPECT_EQ(LastError(), 122u);
    EXPECT_EQ(required, 22u);  // "USBSTOR\Disk" "GenDisk" and the list's end
    // 12 + 1 bytes for the first ID, 7 + 1 for the second and 1 for the list's end make 22, and
    // exactly 22 bytes succeed.
    EXPECT_TRUE(devices.GetDeviceRegistryProperty(all, 0, platform::kSpdrpHardwareId, &type, buffer, 22, &required));
    EXPECT_EQ(type, platform::kRegMultiSz);
    EXPECT_EQ(std::string(buffer, 22), std::string("USBSTOR\\Disk\0GenDisk\0\0", 22));
    // The device has no driver property, so this query fails with 13.
    EXPECT_FALSE(devices.GetDeviceRegistryProperty(all, 0, platform::kSpdrpDriver, &type, buffer, 32, &required));
    EXPECT_EQ(LastError(), 13u);

    // A removed device keeps its place in the set but answers for nothing.
    EXPECT_TRUE(devices.RemoveDevice(all, 0));
    EXPECT_TRUE(devices.EnumDeviceInfo(all, 0));
    // A second removal of the same slot fails with kErrorNoSuchDevinst.
    EXPECT_FALSE(devices.RemoveDevice(all, 0));
    EXPECT_EQ(LastError(), platform::kErrorNoSuchDevinst);
    for (platform::Handle set : {all, presentOnly}) EXPECT_TRUE(devices.DestroyDeviceInfoList(set));
    // Both sets were destroyed, so none is left open.
    EXPECT_EQ(devices.OpenSetCount(), 0u);
}

// SetupGetLineText's compact form, as Wine's Setup API gives it for the same lines.
TEST(InfFiles, LineTextsAreTheFieldsAfterTheKey) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    scope.Pc().Sweep().Files().AddFile(
        "C:\\t.inf",
        "[Version]\r\nSignature=\"$Windows NT$\"\r\n[Microsoft]\r\n"
        "%Dev1% = Install1 , USB\\VID_1234&PID_0001  ; c\r\n"
        "USB\\VID_9&PID_9, \"quoted, x\"\r\n"
        "Key = %Dev1%, %Unknown%, 100%%\r\n"
        "[Strings]\r\nDev1=\"First\"\r\n");
    platform::ISweepInf& inf = platform::Sweep().Inf();
    const platform::Handle file = inf.OpenInfFile("C:\\t.inf");
    ASSERT_NE(file, platform::kInvalidHandle);
    platform::InfContext line;
    // Section names are found without regard to case, and FindNextLine stays inside the section,
    // which gives three lines.
    ASSERT_TRUE(inf.FindFirstLine(file, "microsoft", &line));
    std::vector<std::string> texts;
    do {
        char text[64];
        uint32_t required = 0;
        ASSERT_TRUE(inf.GetLineText(line, text, sizeof text, &required));
        texts.push_back(text);
    } while (inf.FindNextLine(&line));
    // Each text drops the key, the spaces around commas and the trailing ; comment. It unquotes
    // fields but keeps the comma inside the quotes, takes %Dev1% from [Strings], leaves %Unknown%
    // as written and turns %% into %.
    EXPECT_EQ(texts, (std::vector<std::string>{"Install1,USB\\VID_1234&PID_0001",
                                               "USB\\VID_9&PID_9,quoted, x", "First,%Unknown%,100%"}));
    EXPECT_FALSE(inf.FindFirstLine(file, "Missing", &line));
    EXPECT_EQ(LastError(), platform::kErrorLineNotFound);
    inf.CloseInfFile(file);
    // A missing file gives an invalid handle and error 2.
    EXPECT_EQ(inf.OpenInfFile("C:\\none.inf"), platform::kInvalidHandle);
    EXPECT_EQ(LastError(), 2u);
}

TEST(ServiceManager, DriversStartFromTheirImagePathOrTheDefaultOne) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsXp);
    sim::ServiceManager& services = scope.Pc().Sweep().Services();
    platform::ServiceDefinition definition;
    definition.name = "flt";
    definition.type = platform::kServiceFileSystemDriver;
    definition.binaryPath = "\\SystemRoot\\System32\\drivers\\custom.sys";
    const platform::Handle manager = services.OpenManager(platform::kScManagerAllAccess);
    const platform::Handle service = services.CreateService(manager, definition);
    ASSERT_NE(service, platform::kNullHandle);
    // Creating a service with a name already in use fails with 1073.
    EXPECT_EQ(services.CreateService(manager, definition), platform::kNullHandle);
    EXPECT_EQ(LastError(), 1073u);
    // The file at the image path does not exist yet, so starting fails with 2.
    EXPECT_FALSE(services.StartService(service));
    EXPECT_EQ(LastError(), 2u);
    // \SystemRoot resolves to the preset's Windows folder, which is C:\WINDOWS here.
    scope.Pc().Sweep().Files().AddFile("C:\\WINDOWS\\system32\\drivers\\custom.sys");
    EXPECT_TRUE(services.StartService(service));
    EXPECT_TRUE(services.StopService(service));
    // A stopped service cannot be stopped again: 1062.
    EXPECT_FALSE(services.StopService(service));
    EXPECT_EQ(LastError(), 1062u);
    // Without ImagePath the system looks for <name>.sys.
    platform::RegKey key = 0;
    ASSERT_EQ(platform::Sweep().Registry().OpenKey(kHklm, "SYSTEM\\CurrentControlSet\\Services\\flt",
                                                   platform::kKeyAllAccess, &key), 0);
    // Without ImagePath only the default path drivers\flt.sys is left, and that file does not
    // exist yet.
    EXPECT_EQ(platform::Sweep().Registry().DeleteValue(key, "ImagePath"), 0);
    platform::Sweep().Registry().CloseKey(key);
    EXPECT_FALSE(services.StartService(service));
    scope.Pc().Sweep().Files().AddFile("C:\\WINDOWS\\system32\\drivers\\flt.sys");
    EXPECT_TRUE(services.StartService(service));

    // Marked for deletion, the service stays while a handle is open (and here while it runs).
    EXPECT_TRUE(services.StopService(service));
    EXPECT_TRUE(services.DeleteService(service));
    // A second delete of a service already marked fails with 1072.
    EXPECT_FALSE(services.DeleteService(service));
    EXPECT_EQ(LastError(), 1072u);
    // The name is matched without regard to case.
    EXPECT_TRUE(services.MarkedForDeletion("FLT"));
    // Closing the last handle of the stopped, marked service removes the service and its registry
    // key.
    EXPECT_TRUE(services.CloseServiceHandle(service));
    EXPECT_EQ(services.Find("flt"), nullptr);
    EXPECT_FALSE(scope.Pc().Reg().KeyExists(kHklm, L"SYSTEM\\CurrentControlSet\\Services\\flt"));
    // With the service gone, opening it fails with 1060.
    EXPECT_EQ(services.OpenService(manager, "flt", platform::kServiceAllAccess), platform::kNullHandle);
    EXPECT_EQ(LastError(), 1060u);
    EXPECT_TRUE(services.CloseServiceHandle(manager));
    // The service handle and the manager are both closed, so none is left open.
    EXPECT_EQ(services.OpenHandleCount(), 0u);
}

TEST(ServiceManager, TheWindows95FamilyHasNone) {
    sim::ScopedPc scope(sim::OsPreset::kWindowsMe);
    // The Me preset has no service manager: opening one returns null and sets 120.
    EXPECT_EQ(platform::Sweep().Services().OpenManager(platform::kScManagerAllAccess), platform::kNullHandle);
    EXPECT_EQ(LastError(), 120u);
}

TEST(SweepHost, AnswersWithThePresetsFacts) {
    sim::ScopedPc scope(sim::OsPreset::kWindows2000);
    platform::ISweepHost& host = platform::Sweep().Host();
    EXPECT_EQ(host.GetVersion().major, 5u);
    char folder[9];
    // C:\WINNT is 8 characters. A buffer of 8 returns 9, the size needed with the terminator, and
    // a buffer of 9 returns the 8 characters copied.
    EXPECT_EQ(host.GetWindowsDirectory(folder, 8), 9u);
    EXPECT_EQ(host.GetWindowsDirectory(folder, 9), 8u);
    EXPECT_STREQ(folder, "C:\\WINNT");
    char text[64];
    // The count of 39 includes the trailing \r\n; a 10-byte buffer is too small, and the call
    // returns 0.
    EXPECT_EQ(host.FormatSystemMessage(1073, text, sizeof text), 39u);
    EXPECT_STREQ(text, "The specified service already exists.\r\n");
    EXPECT_EQ(host.FormatSystemMessage(1073, text, 10), 0u);
    // After the user language changes, the same service gives its text in that language.
    scope.Pc().SetUserLangId(0x0407);
    EXPECT_EQ(host.FormatSystemMessage(5, text, sizeof text), 20u);
    EXPECT_STREQ(text, "Zugriff verweigert\r\n");
    // Each call is kept as its own entry, and the text joins them with nothing added between.
    host.OutputDebugString("one");
    host.OutputDebugString("two\n");
    EXPECT_EQ(scope.Pc().Sweep().Host().DebugCalls().size(), 2u);
    EXPECT_EQ(scope.Pc().Sweep().Host().DebugText(), "onetwo\n");
}

}  // namespace
