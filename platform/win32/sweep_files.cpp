/*
 * Wraps ANSI Windows file search and deletion, and C stdio appending, behind SweepFiles, carrying
 * each handle as an opaque Handle. A search runs FindFirstFile, then FindNextFile on the handle it
 * returned, then FindClose. A text file runs OpenTextForAppend, then WriteText, then CloseText.
 */
#include <cstdio>

#include "platform/win32/sweep_classes.h"
#include "platform/win32/sweep_windows_api.h"

namespace platform {
namespace win32 {

namespace {

std::FILE* ToFile(Handle file) { return reinterpret_cast<std::FILE*>(file); }

}  // namespace

Handle SweepFiles::FindFirstFile(const char* pattern, std::string* name) {
    WIN32_FIND_DATAA data;
    const HANDLE find = ::FindFirstFileA(pattern, &data);
    // On failure name is left untouched and the returned handle is INVALID_HANDLE_VALUE, so
    // callers must test the handle, not the name.
    if (find != INVALID_HANDLE_VALUE) *name = data.cFileName;
    return reinterpret_cast<Handle>(find);
}

bool SweepFiles::FindNextFile(Handle find, std::string* name) {
    WIN32_FIND_DATAA data;
    if (!::FindNextFileA(reinterpret_cast<HANDLE>(find), &data)) return false;
    *name = data.cFileName;
    return true;
}

bool SweepFiles::FindClose(Handle find) { return ::FindClose(reinterpret_cast<HANDLE>(find)) != FALSE; }

bool SweepFiles::DeleteFile(const char* path) { return ::DeleteFileA(path) != FALSE; }

bool SweepFiles::RemoveDirectory(const char* path) { return ::RemoveDirectoryA(path) != FALSE; }

Handle SweepFiles::OpenTextForAppend(const char* path) {
    return reinterpret_cast<Handle>(std::fopen(path, "a"));
}

bool SweepFiles::WriteText(Handle file, const char* text) {
    return std::fputs(text, ToFile(file)) >= 0;
}

bool SweepFiles::CloseText(Handle file) { return std::fclose(ToFile(file)) == 0; }

}  // namespace win32
}  // namespace platform
