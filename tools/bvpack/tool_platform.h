#pragma once
// The platform bvpack reads files through, as the updater does: on Windows the real one; on
// Linux a simulated PC whose current directory stands for the host's root folder.
#include <memory>
#include <string>

class ToolPlatform {
public:
    ToolPlatform();  // installs it
    ~ToolPlatform();
    ToolPlatform(const ToolPlatform&) = delete;
    ToolPlatform& operator=(const ToolPlatform&) = delete;

    // The platform's name for the host file hostPath.
    std::wstring PathOf(const std::string& hostPath);

private:
    struct Installed;
    std::unique_ptr<Installed> m_installed;
};
