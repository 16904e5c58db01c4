#pragma once
// bvprobe --recover: the updater's recovery of a player in recovery mode on the current
// (simulated) PC, as start-up runs it: OpenRecoveryPlayer, RecoveryDownload, then the wait for
// the player to come back as a drive. One "key: value" a line on stdout.
namespace bvprobe {

// Exit code: 0 when the download succeeded, else 1.
int RunRecovery();

}  // namespace bvprobe
