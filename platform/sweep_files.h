#pragma once
// Files and folders as the clean-up library touches them: listing a folder, deleting files
// and empty folders, and appending to a text file. Paths are ANSI Windows paths. Failures
// return false (or a null/invalid handle) and set the thread's last system error.
#include <string>

#include "platform/types.h"

namespace platform {

class ISweepFiles {
public:
    virtual ~ISweepFiles() = default;

    // As FindFirstFileA/FindNextFileA: *name is the entry's name, "." and ".." included;
    // kInvalidHandle on failure, FindNextFile fails with 18 (no more files) at the end.
    virtual Handle FindFirstFile(const char* pattern, std::string* name) = 0;
    virtual bool FindNextFile(Handle find, std::string* name) = 0;
    virtual bool FindClose(Handle find) = 0;

    virtual bool DeleteFile(const char* path) = 0;
    // Only an empty folder goes (145 otherwise).
    virtual bool RemoveDirectory(const char* path) = 0;

    // The C runtime's fopen(path, "a") and fputs: text mode, so each "\n" is written as a
    // line break of the system. Null handle on failure.
    virtual Handle OpenTextForAppend(const char* path) = 0;
    virtual bool WriteText(Handle file, const char* text) = 0;
    virtual bool CloseText(Handle file) = 0;
};

}  // namespace platform
