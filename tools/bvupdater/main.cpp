// bvupdater: the updater program (BvUpdaterApp.exe's start-up, engine and dialogs) on a
// simulated PC with an emulated player, drawn in this terminal by the terminal face.
// `bvupdater --help` lists the options; the program's own switches follow them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "app/updater_app.h"
#include "sim/pc/player_return.h"
#include "sim/pc/sim_pc.h"
#include "sim/terminal/terminal_face.h"
#include "tools/bvupdater/state_folder.h"
#include "tools/rcgen/rc_reader.h"

namespace {

// Printed whole for --help, but only after every argument has parsed, so "--help --bogus" still
// ends with the bad-option line and status 2.
const char kHelp[] =
    "usage: bvupdater [--player FILE] [--firmware DIR] [--os 98|me|2000|xp|10] [--lang LANGID]\n"
    "                 [--limited-user] [--] [PROGRAM SWITCHES...]\n"
    "\n"
    "Runs the player updater on a simulated PC with an emulated player, drawn in this\n"
    "terminal: the search for the player, a player in recovery mode brought back, the main\n"
    "window with its versions, Start, the update and its result.\n"
    "\n"
    "  --player FILE    the emulated player image (see bvplayer); it is saved back after the\n"
    "                   run, so the next run sees what this one wrote. Default: the demo\n"
    "                   player STATE/player.bvp, made on first use with older firmware than\n"
    "                   the demo component files.\n"
    "  --firmware DIR   the folder of the component files bootmanager.sb, usbmsc.sb,\n"
    "                   bvmpsys.sb and resource.bin (the program's current directory).\n"
    "                   Default: STATE/firmware, demo files written on first use.\n"
    "  --os NAME        the Windows version of the simulated PC: 98, me, 2000, xp (the\n"
    "                   default) or 10\n"
    "  --lang LANGID    the user's language, hexadecimal: 0409 English (the default), 0407\n"
    "                   German, 0411 Japanese, 040c French, 0c0a Spanish, 0412 Korean,\n"
    "                   0804 and 0404 Chinese; others get the English texts\n"
    "  --limited-user   the user is no administrator\n"
    "  --help           this text\n"
    "\n"
    "STATE is $XDG_STATE_HOME/bvupdater, else ~/.local/state/bvupdater.\n"
    "\n"
    "The program's own switches follow (after -- when the first of them starts with --).\n"
    "They are words of the user's language after - or /; -h in English lists them, for\n"
    "example: bvupdater -- -unattended -log run.log (a log name is taken from the\n"
    "firmware folder, the program's current directory).\n"
    "\n"
    "Exit status: 0 when the run ended without a failure reported last (the player updated,\n"
    "or the program closed by the user); otherwise the program's status code without its\n"
    "sign (1 to 63). A bad option: one line on stderr and exit status 2.\n";

// Reports a command-line mistake on stderr; its nonzero return is what ParseOptions hands back,
// and main exits with it.
int Bad(const std::string& message) {
    std::fprintf(stderr, "bvupdater: %s (bvupdater --help lists the options)\n", message.c_str());
    return 2;
}

// A file or folder that cannot serve: one line, the same exit status as a bad option.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "bvupdater: %s\n", message.c_str());
    return 2;
}

// Accepts one to four hexadecimal digits after an optional 0x or 0X, so the value always fits in
// 16 bits: "0x0407" gives 0x0407, while "12345" or "04g7" are refused and langId is left
// unchanged.
bool ParseLangId(const std::string& text, uint16_t* langId) {
    std::string digits = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 4 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    // A LANGID of zero is refused, so a successful parse always stores a nonzero language.
    if (value == 0) return false;
    *langId = static_cast<uint16_t>(value);
    return true;
}

// Filled by ParseOptions; an empty player or firmware path makes main substitute the demo file
// from the state folder.
struct Options {
    std::string player;
    std::string firmware;
    sim::OsPreset os = sim::OsPreset::kWindowsXp;
    uint16_t langId = 0x0409;
    bool limitedUser = false;
    bool help = false;
    // The program's own switches, converted from UTF-8 and joined with single spaces into one
    // line.
    std::wstring programSwitches;
};

// Our options come first; the first argument that is not one of them begins the program's.
int ParseOptions(int argc, char** argv, Options* options) {
    // i is shared by both loops: wherever the first loop stops is where the program's switches
    // begin.
    int i = 1;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        // The "--" itself is dropped, so "-- --foo" hands "--foo" to the program instead of
        // rejecting it as an unknown option.
        if (option == "--") {
            ++i;
            break;
        }
        // The first argument not starting with "--" is not consumed; the second loop takes it as
        // the first program switch, e.g. "bvupdater -unattended".
        if (option.rfind("--", 0) != 0) break;
        if (option == "--help") {
            options->help = true;
        } else if (option == "--limited-user") {
            options->limitedUser = true;
        } else if (option == "--player" || option == "--firmware" || option == "--os" || option == "--lang") {
            // An option that needs a value cannot be the last argument.
            if (i + 1 >= argc) return Bad(option + " needs a value");
            const std::string value = argv[++i];
            if (option == "--player") {
                options->player = value;
            } else if (option == "--firmware") {
                options->firmware = value;
            } else if (option == "--os") {
                const bool known = value == "98" || value == "me" || value == "2000" || value == "xp" || value == "10";
                // Only these five names pass, whatever else PresetFromName might accept.
                if (!known || !sim::PresetFromName(value, &options->os)) return Bad("unknown --os '" + value + "'");
            } else if (!ParseLangId(value, &options->langId)) {
                return Bad("--lang takes a hexadecimal LANGID such as 0407, not '" + value + "'");
            }
        } else {
            return Bad("unknown option '" + option + "'");
        }
    }
    for (; i < argc; ++i) {
        std::u16string text;
        // One argument that is not valid UTF-8 rejects the whole command line with status 2.
        if (!rcgen::Utf8ToUtf16(argv[i], text)) return Bad(std::string("not UTF-8: '") + argv[i] + "'");
        if (!options->programSwitches.empty()) options->programSwitches += L' ';
        options->programSwitches.append(text.begin(), text.end());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    // ParseOptions returns 0 on success, so any nonzero value is already the exit status.
    if (const int bad = ParseOptions(argc, argv, &options)) return bad;
    if (options.help) {
        std::fputs(kHelp, stdout);
        return 0;
    }

    std::string error;
    const std::string state = bvupdater::StateFolder();
    // The state folder matters only when a path was left out, so giving both --player and
    // --firmware works without HOME.
    if ((options.player.empty() || options.firmware.empty()) && state.empty())
        return Bad("neither XDG_STATE_HOME nor HOME is set: give --player and --firmware");
    // Each Ensure call also stores the chosen path into the options, even when it then fails.
    if (options.firmware.empty() && !bvupdater::EnsureDemoFirmware(state, &options.firmware, error))
        return Refuse("cannot write the demo component files: " + error);
    if (options.player.empty() && !bvupdater::EnsureDemoPlayer(state, &options.player, error))
        return Refuse("cannot make the demo player: " + error);

    // Everything below runs on this one simulated PC, set up before the player is attached and the
    // program starts.
    sim::ScopedPc scope(options.os);
    sim::SimPc& pc = scope.Pc();
    pc.SetUserLangId(options.langId);
    pc.SetAdministrator(!options.limitedUser);
    sim::Player& player = pc.AddPlayer();
    // A file that is not a player image is refused before anything could be written to it.
    if (!player.Load(options.player, &error)) return Refuse(error);
    // The program reads its component files from its current directory, C:\BvUpdater, which
    // stands for the firmware folder.
    if (!pc.Files().MapCurrentDirectory(options.firmware))
        return Refuse("cannot use the firmware folder '" + options.firmware + "'");

    // Stays 0 only if the program's GetExitCode reports 0.
    int exitCode = 0;
    {
        // The face and the app live in this block so that both are destroyed before the player is
        // made to return and is saved.
        sim::TerminalFace face(pc.Screen(), STDIN_FILENO, stdout);
        CBvUpdaterApp app;
        app.Run(options.programSwitches);
        exitCode = app.GetExitCode();
    }
    // Runs once the program has ended; the image is saved next, so the following run sees the
    // player as this run left it.
    sim::LetPlayerReturn(pc.Time(), player);
    if (!player.Save(options.player, &error)) {
        std::fprintf(stderr, "bvupdater: the player could not be saved: %s\n", error.c_str());
        // A save failure never turns a failed run into success: the program's own status wins,
        // else 1.
        return exitCode != 0 ? exitCode : 1;
    }
    return exitCode;
}
