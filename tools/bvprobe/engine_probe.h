#pragma once
// bvprobe --engine: the update engine on the current (simulated) PC, run as the dialogs run
// it: OpenPlayer, then what the dialogs show, one "key: value" a line on stdout.
namespace bvprobe {

// Exit code: 0 when OpenPlayer gave 0 or ERR_FORMAT_NEEDED, else 1.
int RunEngine();

}  // namespace bvprobe
