/*
 * Deletes what legacy players left on disk: the plain files of one folder and then the folder
 * itself, and a fixed list of hook and driver files under the Windows folder. Each path is joined
 * into a 260-byte buffer, and a join that does not fit is skipped rather than cut short.
 */
#include "drvsweep/folder_files.h"

#include <cstring>
#include <string>

#include "drvsweep/os_version.h"
#include "drvsweep/text.h"
#include "drvsweep/trace.h"
#include "platform/sweep.h"

namespace drvsweep {

void DeleteFolderFiles(const char* folder) {
    TraceFormat("\tDeleting %s\n", folder);
    // An empty folder name would stand for the current drive's root.
    if (folder[0] == '\0') return;
    platform::ISweepFiles& files = platform::Sweep().Files();
    char pattern[260];
    if (!FormatInto(pattern, sizeof pattern, "%s\\%s", folder, "*.*")) return;
    std::string entry;
    const platform::Handle find = files.FindFirstFile(pattern, &entry);
    if (find != platform::kInvalidHandle) {
        do {
            // A subfolder's entry fails DeleteFile and is only traced, so the folder then keeps
            // it.
            if (entry == "." || entry == "..") continue;
            char path[260];
            if (!FormatInto(path, sizeof path, "%s\\%s", folder, entry.c_str())) continue;
            TraceFormat("\t%s\n", path);
            if (!files.DeleteFile(path)) {
                TraceFormat("Error deleting file, error: %x\n",
                            platform::Sweep().Host().GetLastError());
            }
        } while (files.FindNextFile(find, &entry));
        files.FindClose(find);
    }
    // Tried even when the search found nothing; a folder that still holds entries stays.
    files.RemoveDirectory(folder);
}

void DeleteLegacyDriverFiles() {
    char windows[260];
    const std::uint32_t length = platform::Sweep().Host().GetWindowsDirectory(windows, sizeof windows);
    // Zero is a failure and a length not below the buffer's size is the size it needs, so in both
    // cases nothing is deleted.
    if (length == 0 || length >= sizeof windows) return;
    const char* const files[] = {
        "system32\\bvmphook.dll",
        "system\\bvmphook.dll",
        "system32\\drivers\\mp3drv.sys",
        IsNtPlatform() ? "system32\\drivers\\bvscsi.sys" : "system\\iosubsys\\bvscsi.mpd",
    };
    for (const char* file : files) {
        char path[260];
        if (FormatInto(path, sizeof path, "%s\\%s", windows, file)) {
            platform::Sweep().Files().DeleteFile(path);
        }
    }
}

}  // namespace drvsweep
