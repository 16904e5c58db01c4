#pragma once
// INF text as the Setup API reads it: sections of lines, each with an optional key before '='
// and comma-separated fields; ';' starts a comment outside quotes; quotes are removed from a
// field; %name% is replaced from the [Strings] section ("%%" is one '%', an unknown name stays).
#include <string>
#include <vector>

namespace sim {

struct InfLine {
    std::string key;                  // empty when the line has no '='
    std::vector<std::string> fields;  // trimmed, quotes removed, strings not yet substituted
};

struct InfSection {
    std::string name;
    std::vector<InfLine> lines;
};

struct InfText {
    std::vector<InfSection> sections;

    // Null when there is no such section (names compared without case).
    const InfSection* Section(const std::string& name) const;
    // The first field of the first line with this key in the section, substituted; empty if none.
    std::string Value(const std::string& section, const std::string& key) const;
    std::string Substitute(const std::string& field) const;
    // What SetupGetLineText gives: the substituted fields joined by commas.
    std::string LineText(const InfLine& line) const;
    // A Windows-4 style file: [Version] with one of the known signatures.
    bool IsWindows4Style() const;
};

InfText ParseInf(const std::string& text);

}  // namespace sim
