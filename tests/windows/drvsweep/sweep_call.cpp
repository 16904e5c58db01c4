// Calls one export of drvsweep.dll as the installer would, under Wine: loads the DLL of its
// own width from the path given, calls the export with the arguments given, and prints its
// result, its outputs and the debug trace it wrote (caught on its way to a debugger).
//   sweep_call.exe DLL EXPORT [ARG...]
//   sweep_call.exe DLL message CODE      the system's message text for CODE, as the DLL gets it
// Texts are printed with \n, \r, \t and \\ written out, one "name=value" line each.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_trace;

// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the length and the text; taking it here
// keeps the text and ends the exception.
LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* pointers) {
    const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
    if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    g_trace += reinterpret_cast<const char*>(record->ExceptionInformation[1]);
    return EXCEPTION_CONTINUE_EXECUTION;
}

void Print(const char* name, const std::string& text) {
    std::string shown;
    for (char c : text) {
        switch (c) {
        case '\n': shown += "\\n"; break;
        case '\r': shown += "\\r"; break;
        case '\t': shown += "\\t"; break;
        case '\\': shown += "\\\\"; break;
        default: shown += c;
        }
    }
    std::printf("%s=%s\n", name, shown.c_str());
}

using TextFunction = INT(WINAPI*)(const char*);
using TwoTextFunction = INT(WINAPI*)(const char*, const char*);
using ErrorFunction = DWORD(WINAPI*)(const char*, const char*);
using NoArgumentFunction = INT(WINAPI*)();
using IndexFunction = INT(WINAPI*)(DWORD);
using IndexNameFunction = INT(WINAPI*)(DWORD, char*);
using FindFunction = INT(WINAPI*)(WORD*, char*);
using TypeFunction = INT(WINAPI*)(const char*, DWORD);

// GetProcAddress's type says nothing of the function; void (*)() is the neutral step between.
template <typename Function>
Function As(FARPROC entry) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(entry));
}

int Usage() {
    std::fputs("usage: sweep_call.exe DLL EXPORT [ARG...]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    if (std::strcmp(argv[2], "message") == 0 && argc == 4) {
        char text[260];
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                            std::strtoul(argv[3], nullptr, 10),
                                            MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
        Print("message", length != 0 ? text : "");
        return 0;
    }
    HMODULE dll = LoadLibraryA(argv[1]);
    if (dll == nullptr) {
        std::printf("error=LoadLibrary %lu\n", GetLastError());
        return 1;
    }
    const char* name = argv[2];
    FARPROC entry = GetProcAddress(dll, name);
    if (entry == nullptr) {
        std::printf("error=no export %s\n", name);
        return 1;
    }
    auto arg = [&](int i) -> const char* { return i < argc ? argv[i] : ""; };
    AddVectoredExceptionHandler(1, CatchDebugOutput);

    long long result = 0;
    const std::string export_ = name;
    if (export_ == "FindLegacyPlayers") {
        WORD index = 0xFFFF;
        char found[128] = "(unchanged)";
        result = As<FindFunction>(entry)(&index, found);
        std::printf("index=%u\n", index);
        Print("name", found);
    } else if (export_ == "RemoveInstalledLegacyPlayer") {
        char given[128];
        std::snprintf(given, sizeof given, "%s", arg(4));
        result = As<IndexNameFunction>(entry)(std::strtoul(arg(3), nullptr, 0), given);
        Print("name", given);
    } else if (export_ == "RemoveLegacyPlayerRemnants") {
        result = As<IndexFunction>(entry)(std::strtoul(arg(3), nullptr, 0));
    } else if (export_ == "RemoveDeviceForDeviceType") {
        result = As<TypeFunction>(entry)(arg(3), std::strtoul(arg(4), nullptr, 0));
    } else if (export_ == "CheckServiceName" || export_ == "RemovePlayerRemnants") {
        result = As<TextFunction>(entry)(arg(3));
    } else if (export_ == "InstallFilter" || export_ == "RemoveFilter") {
        result = As<ErrorFunction>(entry)(arg(3), arg(4));
    } else if (export_ == "CopyBvumsInfVIDPIDs" || export_ == "RegisterInf" || export_ == "UpdateInf") {
        result = As<TwoTextFunction>(entry)(arg(3), arg(4));
    } else {
        result = As<NoArgumentFunction>(entry)();
    }
    std::printf("result=%lld\n", result);
    Print("trace", g_trace);
    FreeLibrary(dll);
    return 0;
}
