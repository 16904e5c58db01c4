// bvusage: the usage text that BvUpdaterApp.exe shows for its help switch, built by the
// program's own command-line processor from the language module of LANGID (default 0409,
// English), printed as UTF-8. The users' README of the packages takes its switches from here,
// so they read as the program words them.
//   bvusage [LANGID]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cmd_line_processor.h"
#include "app/config_info.h"
#include "app/error_record.h"
#include "sim/pc/sim_pc.h"
#include "sim/terminal/screen_text.h"
#include "text/language_module.h"

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long langId = argc > 1 ? std::strtoul(argv[1], &end, 16) : 0x0409;
    if (argc > 2 || (argc > 1 && (*end != '\0' || langId == 0 || langId > 0xFFFF))) {
        std::fprintf(stderr, "usage: bvusage [LANGID]\n");
        return 2;
    }
    sim::ScopedPc scope;
    CBvConfigInfo config;
    CBvErrorRecord record;
    CBvLanguageModule texts(&config, &record, static_cast<uint16_t>(langId));
    if (texts.GetStatus() != 0) {
        std::fprintf(stderr, "bvusage: no language module for %04lx\n", langId);
        return 1;
    }
    config.SetResource(&texts);
    CBvCmdLineProcessor commandLine(L"", &config, texts);
    std::printf("%s\n", sim::ToUtf8(commandLine.BuildUsageText()).c_str());
    return 0;
}
