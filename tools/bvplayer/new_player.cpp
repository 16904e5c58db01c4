/*
 * Builds a new player image by driving a simulated player with the host's own commands: erase the
 * medium, allocate the table, read it back, erase each drive, then fill each system drive with its
 * component image and versions. All component files are read before the player is touched, and the
 * image is saved only at the very end. So any failure returns before a file is written. Without a
 * given layout, the table comes from the four components with the data drive inserted second.
 */
#include "tools/bvplayer/new_player.h"

#include <iterator>

#include "sim/player/clock.h"
#include "sim/player/player.h"
#include "tools/bvplayer/component_file.h"
#include "tools/bvplayer/player_host.h"

namespace bvplayer {

namespace {

// One system component: its file name in the firmware folder, the tag its drive carries, and the
// drive size used when no firmware folder is given.
struct Component {
    const char* file;
    uint8_t tag;
    uint64_t defaultSize;
};
// In the order the updater allocates the system drives after the data drive's slot.
const Component kBootManager = {"bootmanager.sb", 0x50, 64 << 10};
const Component kOthers[] = {{"usbmsc.sb", 0x01, 256 << 10},
                             {"bvmpsys.sb", 0x00, 1 << 20},
                             {"resource.bin", 0x02, 2 << 20}};
constexpr uint8_t kDataTag = 0x0A;

// Copies the message to the caller's error and returns false, so each failure path is one return
// statement.
bool Failed(const std::string& message, std::string* out) {
    *out = message;
    return false;
}

// The default table: the components in allocation order, the data drive in slot 1.
std::vector<LayoutItem> DefaultLayout(const std::vector<Component>& components,
                                                const std::vector<ComponentFile>& files, bool withFirmware) {
    std::vector<LayoutItem> layout;
    for (size_t i = 0; i < components.size(); ++i) {
        LayoutItem item;
        item.text = components[i].file;
        item.type = 1;
        item.tag = components[i].tag;
        // files[i] lines up with components[i]; without firmware it holds no image, so the fixed
        // default size is used instead.
        item.size = withFirmware ? files[i].image.size() : components[i].defaultSize;
        layout.push_back(item);
    }
    LayoutItem data;
    data.text = "data";
    data.tag = kDataTag;
    // With the default components the order becomes bootmanager.sb, data, usbmsc.sb, bvmpsys.sb,
    // resource.bin.
    layout.insert(layout.begin() + 1, data);
    return layout;
}

}  // namespace

bool CreatePlayerImage(const std::string& path, uint64_t capacity, const std::string& firmwareDir,
                       const std::vector<LayoutItem>* givenLayout, std::string* out) {
    std::string error;
    std::vector<Component> components = {kBootManager};
    components.insert(components.end(), std::begin(kOthers), std::end(kOthers));
    std::vector<ComponentFile> files(components.size());
    // With no firmware folder the loop does not run and every ComponentFile keeps its default
    // value.
    for (size_t i = 0; i < components.size() && !firmwareDir.empty(); ++i)
        if (!ReadComponentFile(firmwareDir + "/" + components[i].file, &files[i], &error)) return Failed(error, out);
    const std::vector<LayoutItem> layout = givenLayout != nullptr ? *givenLayout : DefaultLayout(components, files, !firmwareDir.empty());

    std::vector<TableEntry> entries;
    // Number 0 is a placeholder: the player assigns drive numbers, and they are read back through
    // ReadTable.
    for (const auto& item : layout) entries.push_back(TableEntry{0, item.type, item.tag, item.size});

    sim::ManualClock clock;
    sim::PlayerConfig config;
    config.capacityBytes = capacity;
    sim::Player player(clock, config);
    PlayerHost host(player);
    std::vector<TableEntry> table;
    // The three calls run in order and stop at the first failure, leaving the error from that
    // call.
    if (!host.EraseMedium(&error) || !host.Allocate(entries, &error) || !host.ReadTable(&table, &error))
        return Failed(error, out);
    // The player numbers its drives in the order they were allocated, so entry i is layout item i.
    for (size_t e = 0; e < table.size(); ++e) {
        const TableEntry& entry = table[e];
        if (!host.EraseDrive(entry.number, &error)) return Failed(error, out);
        // Every drive is erased, but only type 1 drives get an image, and only when firmware was
        // read.
        if (entry.type != 1 || firmwareDir.empty()) continue;
        for (size_t i = 0; i < components.size(); ++i) {
            // Drives are matched to components by tag, so in a given layout a type 1 drive with an
            // unknown tag is only erased.
            if (components[i].tag != entry.tag) continue;
            // With the default firmware layout each drive is exactly the image's size, so only a
            // given layout can fail this check.
            if (files[i].image.size() > entry.size)
                return Failed("layout item '" + layout[e].text + "' cannot hold " + components[i].file + " (" +
                            std::to_string(files[i].image.size()) + " bytes)", out);
            if (!host.SetVersion(entry.number, 8, files[i].productVersion, &error) ||
                !host.SetVersion(entry.number, 7, files[i].componentVersion, &error) ||
                !host.WriteImage(entry, files[i].image, &error))
                return Failed(error, out);
        }
    }
    // The image file is first created here, so every earlier failure leaves no file behind.
    if (!player.Save(path, &error)) return Failed(error, out);
    return true;
}


}  // namespace bvplayer
