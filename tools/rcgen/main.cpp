// bvrcgen: turns the program's own .rc string table and the language modules' .rc files
// into the C++ tables from which the simulated PC serves string resources, and the dialog
// templates into the tables from which it builds its windows.
//
//   bvrcgen OUT.cpp PROGRAM_FILE_NAME PROGRAM.rc MODULE.rc...
//   bvrcgen --dialogs OUT.cpp DIALOGS.rc...
//
// A module's file name is its .rc file's base name with ".dll" (lang/bvmp0409.rc ->
// bvmp0409.dll), the name windres builds it under.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rcgen/rc_reader.h"
#include "tools/rcgen/table_writer.h"

namespace {

bool ReadFile(const std::string& path, rcgen::RcFile& file) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bvrcgen: cannot open %s\n", path.c_str());
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string error;
    if (!rcgen::ReadRcFile(buffer.str(), path, file, error)) {
        std::fprintf(stderr, "bvrcgen: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool ReadModule(const std::string& path, const std::string& fileName, rcgen::ModuleSource& module) {
    rcgen::RcFile file;
    if (!ReadFile(path, file)) return false;
    module.fileName = fileName;
    module.strings = std::move(file.strings);
    return true;
}

bool WriteOutput(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        std::fprintf(stderr, "bvrcgen: cannot write %s\n", path);
        return false;
    }
    return true;
}

// The simulated PC keeps one template per id, as the program holds them in one language.
int GenerateDialogs(int count, char** paths, const char* outPath) {
    std::vector<rcgen::RcDialog> dialogs;
    std::set<uint16_t> ids;
    for (int i = 0; i < count; ++i) {
        rcgen::RcFile file;
        if (!ReadFile(paths[i], file)) return 1;
        for (rcgen::RcDialog& dialog : file.dialogs) {
            if (!ids.insert(dialog.id).second) {
                std::fprintf(stderr, "bvrcgen: dialog %u defined twice\n", static_cast<unsigned>(dialog.id));
                return 1;
            }
            dialogs.push_back(std::move(dialog));
        }
    }
    std::ostringstream text;
    rcgen::WriteDialogTables(text, dialogs);
    return WriteOutput(outPath, text.str()) ? 0 : 1;
}

std::string ModuleFileName(const std::string& rcPath) {
    const size_t slash = rcPath.find_last_of("/\\");
    std::string base = slash == std::string::npos ? rcPath : rcPath.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.erase(dot);
    return base + ".dll";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--dialogs") == 0) return GenerateDialogs(argc - 3, argv + 3, argv[2]);
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: bvrcgen OUT.cpp PROGRAM_FILE_NAME PROGRAM.rc MODULE.rc...\n"
                     "       bvrcgen --dialogs OUT.cpp DIALOGS.rc...\n");
        return 2;
    }
    rcgen::ModuleSource program;
    if (!ReadModule(argv[3], argv[2], program)) return 1;
    std::vector<rcgen::ModuleSource> modules(static_cast<size_t>(argc - 4));
    for (int i = 4; i < argc; ++i)
        if (!ReadModule(argv[i], ModuleFileName(argv[i]), modules[static_cast<size_t>(i - 4)])) return 1;

    std::ostringstream text;
    rcgen::WriteTables(text, program, modules);
    return WriteOutput(argv[1], text.str()) ? 0 : 1;
}
