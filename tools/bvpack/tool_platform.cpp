#include "tools/bvpack/tool_platform.h"

#include <filesystem>

#ifdef _WIN32
#include "platform/win32/win32_platform.h"
#else
#include "sim/pc/sim_pc.h"
#endif

#ifdef _WIN32

struct ToolPlatform::Installed {
    platform::ScopedPlatform scope{platform::win32::Instance()};
};

std::wstring ToolPlatform::PathOf(const std::string& hostPath) { return std::filesystem::path(hostPath).wstring(); }

#else

// The simulated program's folder stands for the host's root folder, so every host file has a
// name relative to it.
struct ToolPlatform::Installed {
    Installed() { pc.Pc().Files().MapCurrentDirectory("/"); }
    sim::ScopedPc pc;
};

std::wstring ToolPlatform::PathOf(const std::string& hostPath) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
    std::wstring name = (error ? std::filesystem::path(hostPath) : absolute).relative_path().wstring();
    for (wchar_t& c : name) {
        if (c == L'/') c = L'\\';
    }
    return name;
}

#endif

ToolPlatform::ToolPlatform() : m_installed(new Installed()) {}

ToolPlatform::~ToolPlatform() = default;
