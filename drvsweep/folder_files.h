#pragma once
// Deleting the files that legacy players installed.
namespace drvsweep {

// Deletes the files of one folder (not its subfolders), then the folder if that left it empty.
void DeleteFolderFiles(const char* folder);
// The legacy players' hook library and drivers in the Windows folder.
void DeleteLegacyDriverFiles();

}  // namespace drvsweep
