/*
 * Builds the names and XML texts of an ASC MHL history: a manifest with the hashes of one
 * generation, and the chain that lists the manifests. It works on values alone and reads or writes
 * no files; hashes come ready from the caller. The number that mhlManifestName puts at the front
 * of a name is what mhlManifestNumber reads back, and nextMhlGeneration counts on from it. Times
 * are seconds since 1970, written in UTC.
 */
#include "AscMhl.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace vellicot {
namespace {

// The size goes along because a string_view need not end in a null byte.
QString text(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// An XML document written into bytes, indented by two spaces an element.
class Document {
public:
    Document() : writer_(&bytes_)
    {
        writer_.setAutoFormatting(true);
        writer_.setAutoFormattingIndent(2);
        writer_.writeStartDocument();
    }
    QXmlStreamWriter& writer() { return writer_; }
    // Closes whatever elements are still open, so it is called once, after the last write.
    std::string finished()
    {
        writer_.writeEndDocument();
        return bytes_.toStdString();
    }

private:
    // Must stay declared before writer_, which is built on its address and destroyed first.
    QByteArray bytes_;
    QXmlStreamWriter writer_;
};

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
    // tm counts years from 1900 and months from 0; second 0 gives "1970-01-01T00:00:00+00:00". Six
    // ints of up to 11 characters, 11 fixed ones and the null make 78, within the buffer.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d+00:00", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Generation 3 of folder "A001" made at second 0 is "0003_A001_1970-01-01_000000Z.mhl". Numbers up
// to 9999 keep the four digits that mhlManifestNumber expects.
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
    // Made once, so that the creation date and every hash date agree.
    const QString created = text(mhlDateTime(generation.created));
    Document document;
    QXmlStreamWriter& xml = document.writer();
    xml.writeStartElement(QStringLiteral("hashlist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    // Follows the start of the root element, which is how the declaration lands on that element.
    xml.writeDefaultNamespace(QStringLiteral("urn:ASC:MHL:v2.0"));
    xml.writeStartElement(QStringLiteral("creatorinfo"));
    xml.writeTextElement(QStringLiteral("creationdate"), created);
    xml.writeTextElement(QStringLiteral("hostname"), text(generation.hostName));
    xml.writeStartElement(QStringLiteral("tool"));
    xml.writeAttribute(QStringLiteral("version"), text(generation.toolVersion));
    xml.writeCharacters(QStringLiteral("Vellicot"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("processinfo"));
    xml.writeTextElement(QStringLiteral("process"), QStringLiteral("transfer"));
    xml.writeStartElement(QStringLiteral("ignore"));
    // Only states the patterns in the manifest: generation.files is not filtered by them here.
    for (const char* pattern : {".DS_Store", "ascmhl", "ascmhl/"})
        xml.writeTextElement(QStringLiteral("pattern"), QString::fromLatin1(pattern));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("hashes"));
    for (const MhlFile& file : generation.files) {
        xml.writeStartElement(QStringLiteral("hash"));
        xml.writeStartElement(QStringLiteral("path"));
        // Attributes come before the characters, which close the start tag. The writer escapes
        // characters such as & and < in a path.
        xml.writeAttribute(QStringLiteral("size"), QString::number(file.size));
        xml.writeAttribute(QStringLiteral("lastmodificationdate"), text(mhlDateTime(file.modified)));
        xml.writeCharacters(text(file.path));
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("xxh128"));
        xml.writeAttribute(QStringLiteral("action"), QStringLiteral("original"));
        xml.writeAttribute(QStringLiteral("hashdate"), created);
        xml.writeCharacters(text(file.xxh128));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    return document.finished();
}

std::string mhlChain(const std::vector<MhlChainLink>& links)
{
    Document document;
    QXmlStreamWriter& xml = document.writer();
    xml.writeStartElement(QStringLiteral("ascmhldirectory"));
    xml.writeDefaultNamespace(QStringLiteral("urn:ASC:MHL:DIRECTORY:v2.0"));
    // Links are written in the order and with the numbers given, neither sorted nor checked.
    for (const MhlChainLink& link : links) {
        xml.writeStartElement(QStringLiteral("hashlist"));
        xml.writeAttribute(QStringLiteral("sequencenr"), QString::number(link.number));
        xml.writeTextElement(QStringLiteral("path"), text(link.manifestName));
        xml.writeTextElement(QStringLiteral("c4"), text(link.c4));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return document.finished();
}

int mhlManifestNumber(std::string_view name)
{
    constexpr std::string_view suffix = ".mhl";
    // The length is tested first: nine characters at least, so that name[4] exists and the suffix
    // cannot overlap the number and its underscore. "0012_x.mhl" passes, "12_x.mhl" gives 0.
    if (name.size() < 5 + suffix.size() || name.substr(name.size() - suffix.size()) != suffix || name[4] != '_' ||
        !std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // Four digits are certain here, so stoi can neither throw nor overflow.
    return std::stoi(std::string(name.substr(0, 4)));
}

int nextMhlGeneration(const std::vector<std::string>& names)
{
    // Goes by the highest number, not the count: 1 and 3 give 4, and the gap is not filled. Other
    // names count as 0, so a list without manifests gives 1.
    int last = 0;
    for (const std::string& name : names)
        last = std::max(last, mhlManifestNumber(name));
    return last + 1;
}

}  // namespace vellicot
