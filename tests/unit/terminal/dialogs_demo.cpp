// dialogs_demo: the program's dialogs on the simulated screen, drawn by the terminal face, for
// a person (and the tmux test) to look at: the search dialog searching, then restoring with
// its bar, then the main download dialog on an emulated player with old firmware, with Start,
// Show details and the About item at hand. Prints "result N" when the main dialog closes.
//   dialogs_demo [--quiet]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "sim/terminal/terminal_face.h"
#include "tests/fixtures/dialog_rig.h"
#include "ui/download_dlg.h"
#include "ui/search_dlg.h"

namespace {

// Lets a person see what the screen shows before it changes.
void Pause(bvtest::DialogRig& rig, int ms) {
    rig.app.PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

int main(int argc, char** argv) {
    bvtest::DialogRig rig("dialogs_demo");
    rig.app.quiet = argc > 1 && std::strcmp(argv[1], "--quiet") == 0;
    rig.files.Write(bvtest::kDialogImageSizes);
    if (!rig.PrepareOldPlayer(bvtest::StandardLayout(bvtest::kDialogRoomyDrives))) {
        std::fprintf(stderr, "dialogs_demo: the player could not be prepared\n");
        return 1;
    }
    sim::TerminalFace face(rig.Screen(), STDIN_FILENO, stdout);

    CBvSearchDlg search;
    search.Create();
    Pause(rig, 800);
    search.ShowRecovery();
    search.BeginTask(1, 20);
    for (int block = 0; block < 20; ++block) {
        search.Step(1);
        Pause(rig, 40);
    }
    search.ShowProgressBar();
    search.ShowWindow(platform::kSwHide);

    rig.engine.OpenPlayer();
    rig.engine.ReleasePlayer();
    CBvDownloadDlg main(&rig.engine, platform::kNullHandle);
    rig.engine.SetProgress(&main);
    main.SetModal(1);
    const intptr_t result = main.DoModal();
    rig.engine.SetProgress(nullptr);
    search.DestroyWindow();
    std::printf("result %ld\n", static_cast<long>(result));
    return 0;
}
