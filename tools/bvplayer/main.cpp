// bvplayer: creates, inspects, bricks and damages emulated player images.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/fat/fat_volume.h"
#include "sim/fat/short_name.h"
#include "sim/player/clock.h"
#include "sim/player/player.h"
#include "tools/bvplayer/component_file.h"
#include "tools/bvplayer/data_volume.h"
#include "tools/bvplayer/layout_spec.h"
#include "tools/bvplayer/new_player.h"
#include "tools/bvplayer/player_host.h"

namespace {

// Printed as it stands by --help; the SIZE, SPEC and PLAN it describes are parsed by
// ParseByteSize, ParseLayout and the player's SetFaultPlan.
const char kHelp[] =
    "usage: bvplayer COMMAND ...\n"
    "\n"
    "  new FILE [--capacity SIZE] [--firmware DIR] [--layout SPEC]\n"
    "      Creates a player image. Its table holds the four system drives (tags 0x50, 0x01,\n"
    "      0x00, 0x02) and a data drive with the rest of the medium, in the order the updater\n"
    "      allocates them: 0x50, data drive, 0x01, 0x00, 0x02 (drive numbers 0 to 4). With\n"
    "      --firmware the system drives are sized for the component files in DIR\n"
    "      (bootmanager.sb, usbmsc.sb, bvmpsys.sb, resource.bin) and hold their images (0xFF\n"
    "      up to the end of the drive) and versions, as an update leaves them. Without it they\n"
    "      have 64 KiB, 256 KiB, 1 MiB and 2 MiB, are erased and carry version 0.0.0. The data\n"
    "      drive is left erased (unformatted). SIZE is a byte count with an optional suffix\n"
    "      K, M, G or T (powers of 1024); the default is 256M.\n"
    "      --layout SPEC gives the table instead: comma-separated TAG:SIZE items, one per\n"
    "      drive, in table order (drive numbers 0, 1, ... in that order). TAG is `data` for\n"
    "      the data drive (tag 0x0A; SIZE `rest` takes what the others leave) or the tag of a\n"
    "      system drive, 0 to 255 in decimal or 0x hexadecimal (SIZE may be 0). A drive not\n"
    "      listed is absent from the table; at most 10 drives and one data drive. The player\n"
    "      rounds each size up to whole sectors (2048 bytes on system drives, 512 on the data\n"
    "      drive). With --firmware, a listed drive of a component's tag holds that component's\n"
    "      image and versions (an image larger than its drive is refused).\n"
    "      Example: --layout 0x50:64K,data:rest,0x01:200000,0x02:2M (no 0x00 drive)\n"
    "  show FILE\n"
    "      Prints the player as `key: value` lines, in this order:\n"
    "        vendor: TEXT            INQUIRY vendor, trailing blanks removed\n"
    "        product: TEXT           INQUIRY product, trailing blanks removed\n"
    "        revision: TEXT          INQUIRY revision, trailing blanks removed\n"
    "        chip revision: 0xHHHH   answer of the chip revision command\n"
    "        mode: disk|recovery     the role the player takes on the bus\n"
    "        capacity: BYTES         size of the flash medium\n"
    "        entry I: number N type T tag 0xTT size BYTES sector SECTORSIZE\n"
    "                                one line per table entry (I from 0), or instead\n"
    "        table: unreadable       when the table is erased or damaged\n"
    "        versions 0xTT: product 001.002.003 component 004.005.006\n"
    "                                one line per system drive, in table order\n"
    "        data in use: BYTES      memory the data drive's written contents take\n"
    "                                (whole 64 KiB chunks; 0 without a data drive)\n"
    "        faults: PLAN|none       the stored fault plan in canonical form\n"
    "      The identity lines show what the bus sees (an identity fault changes them).\n"
    "  brick FILE\n"
    "      Puts the player into recovery mode: it shows up only as a recovery device until\n"
    "      a recovery image is sent to it.\n"
    "  fault FILE PLAN\n"
    "      Stores a fault plan, replacing the previous one; PLAN \"none\" or \"\" clears it.\n"
    "  export-data FILE IMAGE\n"
    "      Writes the data drive as a raw disk image (erased sectors read 0xFF).\n"
    "  put FILE NAME [--read-only]\n"
    "      Copies the host file NAME into the root directory of the FAT volume on the data\n"
    "      drive (the partition's, or the whole drive's without a partition table), under\n"
    "      NAME's last path component, which must be an 8.3 name; it is stored in upper\n"
    "      case and replaces a file of that name. The file gets the archive attribute, and\n"
    "      with --read-only the read-only one. The data drive must hold a FAT12, FAT16 or\n"
    "      FAT32 volume (an update with format leaves one; `new` does not).\n"
    "      Example: bvplayer put player.bvp SETTINGS.DAT --read-only\n"
    "  ls FILE\n"
    "      Lists the root directory of that volume, one line per file or folder:\n"
    "        NAME SIZE ATTRIBUTES    ATTRIBUTES: letters of R read-only, H hidden,\n"
    "                                S system, D folder, A archive; - for none\n"
    "\n"
    "PLAN: rules separated by ';', each a kind and blank-separated words. Numbers are\n"
    "decimal or 0x-hexadecimal; TEXT may be double-quoted to hold blanks.\n"
    "  fail     [op=N] [fn=N] [drive=N] [nth=N] [times=N] (code=N | transport)\n"
    "           the command fails: sense key 9 with device code N, or a transport failure\n"
    "  flip     [op=N] [fn=N] [drive=N] [nth=N] [times=N] [byte=N] [bit=N]\n"
    "           the command's data-in arrive with that bit inverted (stored data intact)\n"
    "  delay    [op=N] [fn=N] [drive=N] [nth=N] [times=N] ms=N\n"
    "           the command takes N ms of the owner's clock\n"
    "  recovery [nth=N] [times=N] (short=N | late=MS | never)\n"
    "           a recovery write accepts only N bytes, completes after MS, or never\n"
    "  unplug   after=N\n"
    "           the player leaves the bus once more than N bytes were written to it\n"
    "  unplug   [op=N] [fn=N] [drive=N] [nth=N] [times=N]   (one of them at least)\n"
    "           the player leaves the bus right after the matching command was answered\n"
    "  table-unreadable   damages the table (the next allocation repairs it)\n"
    "  media-flag-clear   media info type 9 answers 0; the medium counts as absent\n"
    "  identity [vendor=TEXT] [product=TEXT] [revision=TEXT] [chip=N]\n"
    "Matching: op = CDB byte 0, fn = CDB byte 1 of a vendor command (0xC0/0xC1), drive = the\n"
    "drive number in CDB byte 2 of the vendor commands that carry one. Omitted keys match\n"
    "anything. A rule acts on the nth matching command (default 1) and on the times-1\n"
    "after it (times default 1; 0 = every one from the nth on).\n"
    "Example: fail op=0xC1 fn=0x23 drive=2 nth=3 code=0x0501; flip op=0x28 byte=17 bit=3\n"
    "\n"
    "On an error bvplayer prints one line on stderr, exits 1 and leaves FILE untouched (new\n"
    "creates no file).\n";

// Prints the single stderr line of an error and gives the exit status 1 that every command
// returns.
int Fail(const std::string& message) {
    std::fprintf(stderr, "bvplayer: %s\n", message.c_str());
    return 1;
}

std::string Trimmed(const std::string& text) {
    // Removes only trailing blanks, which pad the INQUIRY fields; an all-blank field becomes
    // empty.
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

int New(int argc, char** argv) {
    if (argc < 3) return Fail("new needs FILE");
    const std::string path = argv[2];
    // The default capacity is 256 << 20 = 268435456 bytes.
    uint64_t capacity = 256ull << 20;
    std::string firmwareDir;
    std::vector<bvplayer::LayoutItem> layout;
    bool haveLayout = false;
    std::string error;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // Every option takes a value, so an option given as the last argument fails before its
        // name is even checked.
        if (i + 1 >= argc) return Fail(option + " needs a value");
        if (option == "--capacity") {
            // A capacity of 0 parses but is refused here; a repeated option keeps its last value.
            if (!bvplayer::ParseByteSize(argv[++i], &capacity) || capacity == 0)
                return Fail(std::string("bad size '") + argv[i] + "'");
        } else if (option == "--firmware") {
            firmwareDir = argv[++i];
        } else if (option == "--layout") {
            // ParseLayout's message already names the bad item and why, so it is passed on
            // unchanged.
            if (!bvplayer::ParseLayout(argv[++i], &layout, &error)) return Fail(error);
            haveLayout = true;
        } else {
            return Fail("unknown option '" + option + "'");
        }
    }

    if (!bvplayer::CreatePlayerImage(path, capacity, firmwareDir, haveLayout ? &layout : nullptr, &error))
        return Fail(error);
    return 0;
}

// Each command builds its own Player and clock and loads the saved image into it.
bool Open(const std::string& path, sim::Player& player, std::string* error) { return player.Load(path, error); }

std::string Version(const uint16_t v[3]) {
    char text[32];
    // Each part is printed with at least three zero-padded digits, so {1, 2, 3} gives 001.002.003.
    std::snprintf(text, sizeof text, "%03u.%03u.%03u", v[0], v[1], v[2]);
    return text;
}

int Show(const std::string& path) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    if (!Open(path, player, &error)) return Fail(error);
    // The identity is what the bus sees, so an identity rule in the stored plan shows here.
    const sim::PlayerIdentity id = player.Identity();
    std::printf("vendor: %s\n", Trimmed(id.vendor).c_str());
    std::printf("product: %s\n", Trimmed(id.product).c_str());
    std::printf("revision: %s\n", Trimmed(id.revision).c_str());
    std::printf("chip revision: 0x%04X\n", id.chipRevision);
    std::printf("mode: %s\n", player.IsRecoveryMode() ? "recovery" : "disk");
    std::printf("capacity: %llu\n", static_cast<unsigned long long>(player.Config().capacityBytes));
    const std::vector<sim::DriveView> drives = player.Drives();
    // The unreadable line comes right after capacity, ahead of any entries Drives returns.
    if (!player.TableReadable()) std::printf("table: unreadable\n");
    // Entries are numbered by their position in the table, which can differ from the drive number
    // printed beside it.
    for (size_t i = 0; i < drives.size(); ++i) {
        const sim::DriveView& d = drives[i];
        std::printf("entry %zu: number %u type %u tag 0x%02X size %llu sector %u\n", i, d.number, d.type, d.tag,
                    static_cast<unsigned long long>(d.sizeBytes), d.sectorSize);
    }
    uint64_t dataInUse = 0;
    // A second pass over the same drives. Type 0 is the data drive, whose stored bytes are noted
    // instead of versions, and each other drive prints a versions line in table order. Without a
    // data drive the count stays 0; with more than one, the last one wins.
    for (const auto& d : drives) {
        if (d.type == 0) {
            dataInUse = d.storedBytes;
            continue;
        }
        std::printf("versions 0x%02X: product %s component %s\n", d.tag, Version(d.productVersion).c_str(),
                    Version(d.componentVersion).c_str());
    }
    std::printf("data in use: %llu\n", static_cast<unsigned long long>(dataInUse));
    // FaultPlanText gives the plan in canonical form, and an empty text means no plan is stored.
    const std::string plan = player.FaultPlanText();
    std::printf("faults: %s\n", plan.empty() ? "none" : plan.c_str());
    return 0;
}

int Brick(const std::string& path) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    if (!Open(path, player, &error)) return Fail(error);
    // The change lives only in memory until Save writes it back over the same path.
    player.EnterRecoveryMode();
    return player.Save(path, &error) ? 0 : Fail(error);
}

int SetFaults(const std::string& path, const std::string& planText) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    if (!Open(path, player, &error)) return Fail(error);
    // The word none is turned into an empty plan, which clears the stored one. A bad plan returns
    // before Save, so the file keeps its old plan.
    if (!player.SetFaultPlan(planText == "none" ? std::string() : planText, &error)) return Fail("bad fault plan: " + error);
    return player.Save(path, &error) ? 0 : Fail(error);
}

int ExportData(const std::string& path, const std::string& imagePath) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    if (!Open(path, player, &error)) return Fail(error);
    const sim::DriveView* data = nullptr;
    const std::vector<sim::DriveView> drives = player.Drives();
    // The last drive of type 0 is taken; data points into the local vector, which outlives every
    // use below.
    for (const auto& d : drives)
        if (d.type == 0) data = &d;
    if (data == nullptr) return Fail(path + " has no data drive");
    // The export is written to IMAGE.tmp and renamed over IMAGE only after all of it was read and
    // written, so a failed export leaves any old IMAGE as it was.
    const std::string temp = imagePath + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (out == nullptr) return Fail("cannot create " + temp);
    std::vector<uint8_t> chunk(1 << 20);
    bool ok = true;
    // The drive is copied in 1 MiB pieces with a shorter last one; a 2.5 MiB drive takes 1 MiB, 1
    // MiB and 512 KiB. The loop stops at the first read or write failure.
    for (uint64_t offset = 0; ok && offset < data->sizeBytes; offset += chunk.size()) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(chunk.size(), data->sizeBytes - offset));
        ok = player.ReadDrive(data->number, offset, chunk.data(), n) && std::fwrite(chunk.data(), 1, n, out) == n;
    }
    // The file is closed in every case, and a failing close also counts as a failed write.
    ok = std::fclose(out) == 0 && ok;
    // The rename is tried only when everything succeeded; on any failure the temporary file is
    // removed.
    if (!ok || std::rename(temp.c_str(), imagePath.c_str()) != 0) {
        std::remove(temp.c_str());
        return Fail("cannot write " + imagePath);
    }
    return 0;
}

// Turns a FatResult into the message printed after a failed mount or file operation; a value
// outside the switch gets the fallback text.
const char* FatProblem(sim::FatResult result) {
    switch (result) {
        case sim::FatResult::kOk: return "no problem";
        case sim::FatResult::kNotFat: return "the data drive holds no FAT volume";
        case sim::FatResult::kIoError: return "a sector of the data drive could not be transferred";
        case sim::FatResult::kNotFound: return "no such file";
        case sim::FatResult::kBadName: return "not an 8.3 name";
        case sim::FatResult::kIsFolder: return "a folder or the volume label has that name";
        case sim::FatResult::kDirectoryFull: return "the root directory is full";
        case sim::FatResult::kVolumeFull: return "the volume is full";
        case sim::FatResult::kDamaged: return "the volume is damaged (a cluster chain is broken)";
    }
    return "unknown problem";
}

// Runs use on the mounted FAT volume of the player's data drive; saves the player when asked.
int OnDataVolume(const std::string& path, bool save, const std::function<sim::FatResult(sim::FatVolume&)>& use) {
    sim::ManualClock clock;
    sim::Player player(clock);
    std::string error;
    if (!Open(path, player, &error)) return Fail(error);
    bvplayer::PlayerHost host(player);
    bvplayer::DataVolume sectors(host);
    // Opening the sector view reads the drive's size and first sector, so a drive that cannot be
    // read is reported before any FAT check.
    if (!sectors.Open(&error)) return Fail(error);
    sim::FatVolume volume(sectors);
    sim::FatResult result = volume.Mount();
    // use runs only on a mounted volume; a mount failure is reported through the same messages as
    // a failure of use.
    if (result == sim::FatResult::kOk) result = use(volume);
    // An I/O error adds the reason the sector view kept from its last failed transfer.
    if (result == sim::FatResult::kIoError) return Fail(std::string(FatProblem(result)) + ": " + sectors.Error());
    if (result != sim::FatResult::kOk) return Fail(FatProblem(result));
    // The player is saved only after use succeeded, so a failed put leaves the image file as it
    // was.
    return !save || player.Save(path, &error) ? 0 : Fail(error);
}

int Put(const std::string& path, const std::string& hostFile, bool readOnly) {
    std::ifstream in(hostFile, std::ios::binary);
    if (!in) return Fail("cannot read " + hostFile);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The FAT name is what follows the last slash; with no slash, find_last_of gives npos, npos +
    // 1 is 0, and the whole string is used.
    const std::string name = hostFile.substr(hostFile.find_last_of('/') + 1);
    const std::time_t now = std::time(nullptr);
    // The file's timestamp is the host's local time now, converted from tm's years since 1900 and
    // months counted from 0.
    const std::tm* local = std::localtime(&now);
    const sim::FatTime written{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                               local->tm_hour,        local->tm_min,     local->tm_sec};
    const uint8_t attributes = sim::kFatArchive | (readOnly ? sim::kFatReadOnly : 0);
    uint8_t shortName[sim::kShortNameLength];
    // The name is checked as an 8.3 name before the image is loaded, so a bad name fails without
    // the player being opened.
    if (!sim::ToShortName(name, shortName)) return Fail("'" + name + "' is not an 8.3 name");
    // save is true, so the player image is written back only after WriteFile reported kOk.
    return OnDataVolume(path, true,
                        [&](sim::FatVolume& volume) { return volume.WriteFile(name, bytes, attributes, written); });
}

int List(const std::string& path) {
    // Listing passes save as false, so the image file is only read.
    return OnDataVolume(path, false, [](sim::FatVolume& volume) {
        std::vector<sim::FatFile> files;
        // The files List returned are printed even when it fails, and its result is still handed
        // back to OnDataVolume for the message.
        const sim::FatResult result = volume.List(&files);
        for (const sim::FatFile& file : files) {
            std::string letters;
            const struct {
                uint8_t bit;
                char letter;
            } kLetters[] = {{sim::kFatReadOnly, 'R'}, {sim::kFatHidden, 'H'}, {sim::kFatSystem, 'S'},
                            {sim::kFatDirectory, 'D'}, {sim::kFatArchive, 'A'}};
            // Attribute letters always come in the order R, H, S, D, A; a file with none of them
            // shows -.
            for (const auto& l : kLetters)
                if (file.attributes & l.bit) letters += l.letter;
            // Example: a 1500-byte file with the read-only and archive bits prints as NAME 1500
            // RA.
            std::printf("%s %u %s\n", file.name.c_str(), file.size, letters.empty() ? "-" : letters.c_str());
        }
        return result;
    });
}

}  // namespace

int main(int argc, char** argv) {
    // No command is an error rather than a request for help.
    if (argc < 2) return Fail("no command (see bvplayer --help)");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (command == "new") return New(argc, argv);
    // Each command checks its exact argument count here; a wrong count falls through to the bad
    // command line message.
    if (command == "show" && argc == 3) return Show(argv[2]);
    if (command == "brick" && argc == 3) return Brick(argv[2]);
    if (command == "fault" && argc == 4) return SetFaults(argv[2], argv[3]);
    if (command == "export-data" && argc == 4) return ExportData(argv[2], argv[3]);
    // put accepts --read-only only as the argument after FILE and NAME.
    if (command == "put" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "--read-only") == 0)))
        return Put(argv[2], argv[3], argc == 5);
    if (command == "ls" && argc == 3) return List(argv[2]);
    return Fail("bad command line '" + command + "' (see bvplayer --help)");
}
