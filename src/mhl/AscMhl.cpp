#include "AscMhl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vellicot {
namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::tm utc(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    return parts;
}

}  // namespace

std::string mhlDateTime(std::int64_t seconds)
{
    const std::tm t = utc(seconds);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+00:00", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string mhlManifestName(const MhlGeneration& generation)
{
    const std::tm t = utc(generation.created);
    char text[16];
    std::snprintf(text, sizeof text, "%04d_", generation.number);
    char when[80];
    std::snprintf(when, sizeof when, "_%04d-%02d-%02d_%02d%02d%02dZ.mhl", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text + generation.folderName + when;
}

std::string mhlManifest(const MhlGeneration& generation)
{
    const std::string created = mhlDateTime(generation.created);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<hashlist version=\"2.0\" xmlns=\"urn:ASC:MHL:v2.0\">\n"
                      "  <creatorinfo>\n"
                      "    <creationdate>" + created + "</creationdate>\n"
                      "    <hostname>" + escaped(generation.hostName) + "</hostname>\n"
                      "    <tool version=\"" + escaped(generation.toolVersion) + "\">Vellicot</tool>\n"
                      "  </creatorinfo>\n"
                      "  <processinfo>\n"
                      "    <process>transfer</process>\n"
                      "    <ignore>\n"
                      "      <pattern>.DS_Store</pattern>\n"
                      "      <pattern>ascmhl</pattern>\n"
                      "      <pattern>ascmhl/</pattern>\n"
                      "    </ignore>\n"
                      "  </processinfo>\n"
                      "  <hashes>\n";
    for (const MhlFile& file : generation.files) {
        xml += "    <hash>\n"
               "      <path size=\"" + std::to_string(file.size) + "\" lastmodificationdate=\"" +
               mhlDateTime(file.modified) + "\">" + escaped(file.path) + "</path>\n"
               "      <xxh128 action=\"original\" hashdate=\"" + created + "\">" + file.xxh128 + "</xxh128>\n"
               "    </hash>\n";
    }
    xml += "  </hashes>\n"
           "</hashlist>\n";
    return xml;
}

std::string mhlChain(const std::vector<MhlChainLink>& links)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<ascmhldirectory xmlns=\"urn:ASC:MHL:DIRECTORY:v2.0\">\n";
    for (const MhlChainLink& link : links) {
        xml += "  <hashlist sequencenr=\"" + std::to_string(link.number) + "\">\n"
               "    <path>" + escaped(link.manifestName) + "</path>\n"
               "    <c4>" + link.c4 + "</c4>\n"
               "  </hashlist>\n";
    }
    xml += "</ascmhldirectory>\n";
    return xml;
}

int mhlManifestNumber(std::string_view name)
{
    constexpr std::string_view suffix = ".mhl";
    if (name.size() < 5 + suffix.size() || name.substr(name.size() - suffix.size()) != suffix || name[4] != '_' ||
        !std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoi(std::string(name.substr(0, 4)));
}

int nextMhlGeneration(const std::vector<std::string>& names)
{
    int last = 0;
    for (const std::string& name : names)
        last = std::max(last, mhlManifestNumber(name));
    return last + 1;
}

}  // namespace vellicot
