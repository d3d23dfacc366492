/*
 * Checks the media hash list a run leaves behind: the C4 id, the manifest's name and number, and
 * the XML of the manifest and of the chain that names it. The XML is tested twice, once byte for
 * byte against fixed text and once read back. For the second, parsed turns the bytes into a tree
 * of Element, and checkManifestRules and checkChainRules walk that tree by position, so the order
 * of child elements is part of what they test. The last test links the two documents as a run
 * does, putting the manifest's name and the C4 id of its bytes into the chain.
 */
#include "AscMhl.h"
#include "C4Id.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace vellicot {
namespace {

// An element read back: its namespace, attributes, text and children in order.
struct Element {
    QString name;
    QString ns;
    // Keyed by local name, without a prefix. The checks read it with at(), which throws when an
    // attribute is missing, and that fails the test.
    std::map<QString, QString> attributes;
    QString text;
    std::vector<Element> children;

    std::vector<QString> childNames() const
    {
        std::vector<QString> names;
        for (const Element& child : children)
            names.push_back(child.name);
        return names;
    }
};

// Keeps the elements still open on a stack whose bottom is a nameless holder, so that the root too
// has a parent to be put into. For an a holding a b, the stack grows to holder, a, b; the end of b
// moves it into a, the end of a moves that into the holder.
Element parsed(const std::string& bytes)
{
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    std::vector<Element> open{Element{}};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            Element element{reader.name().toString(), reader.namespaceUri().toString(), {}, {}, {}};
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes[attribute.name().toString()] = attribute.value().toString();
            open.push_back(std::move(element));
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // The line breaks and indents between elements are skipped, so a parent's text stays
            // empty. Appending keeps a text whole if it comes in several pieces.
            open.back().text += reader.text();
        } else if (reader.isEndElement()) {
            // Moved out before the pop, which destroys the top entry; after it the top is the
            // parent.
            Element done = std::move(open.back());
            open.pop_back();
            open.back().children.push_back(std::move(done));
        }
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Broken XML ends the loop with elements still open. The nameless Element returned then fails
    // the callers' name checks instead of passing as half a tree.
    return open.size() == 1 && open.front().children.size() == 1 ? open.front().children.front() : Element{};
}

// The rules of the ASC MHL v2.0 schemas (ASCMHL.xsd, ASCMHLDirectory.xsd) that the
// history keeps, as such a reader checks them.
bool isDateTime(const QString& value)
{
    // The zone is required: 1999-11-10T18:43:32+00:00 matches, the same without +00:00 does not.
    // Only the form is tested, not whether the month or hour exists.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    return form.match(value).hasMatch();
}

// An ASSERT in here leaves this function but not the test that called it, so a caller must check
// the sizes it relies on again before indexing.
void checkManifestRules(const Element& hashlist)
{
    const QString ns = QStringLiteral("urn:ASC:MHL:v2.0");
    using Names = std::vector<QString>;
    // The root: a hashlist of version 2.0 (fixed, required), then creatorinfo,
    // processinfo and hashes in that order.
    EXPECT_EQ(hashlist.name, "hashlist");
    EXPECT_EQ(hashlist.ns, ns);
    EXPECT_EQ(hashlist.attributes.at(QStringLiteral("version")), "2.0");
    // Fatal, because the children are taken by index from here on.
    ASSERT_EQ(hashlist.childNames(), (Names{"creatorinfo", "processinfo", "hashes"}));
    // creatorinfo: creationdate (a dateTime), hostname, tool, in that order.
    const Element& creator = hashlist.children[0];
    ASSERT_EQ(creator.childNames(), (Names{"creationdate", "hostname", "tool"}));
    EXPECT_TRUE(isDateTime(creator.children[0].text)) << creator.children[0].text.toStdString();
    // processinfo: the process first (in-place, transfer or flatten), then ignore
    // with at least one pattern.
    const Element& process = hashlist.children[1];
    ASSERT_EQ(process.childNames(), (Names{"process", "ignore"}));
    EXPECT_EQ(process.children[0].text, "transfer");
    ASSERT_FALSE(process.children[1].children.empty());
    for (const Element& pattern : process.children[1].children)
        EXPECT_EQ(pattern.name, "pattern");
    // hashes: at least one hash; each a path (size an integer, lastmodificationdate
    // a dateTime), then its hashes, each with an action of original, verified or
    // failed and a hashdate.
    const Element& hashes = hashlist.children[2];
    ASSERT_FALSE(hashes.children.empty());
    for (const Element& hash : hashes.children) {
        EXPECT_EQ(hash.name, "hash");
        ASSERT_GE(hash.children.size(), 2u);
        const Element& path = hash.children[0];
        EXPECT_EQ(path.name, "path");
        EXPECT_FALSE(path.text.isEmpty());
        EXPECT_FALSE(path.text.startsWith('/')) << "a path below the folder";
        bool integer = false;
        // Sets integer to false when the text is not a whole number, an empty one included.
        path.attributes.at(QStringLiteral("size")).toULongLong(&integer);
        EXPECT_TRUE(integer);
        EXPECT_TRUE(isDateTime(path.attributes.at(QStringLiteral("lastmodificationdate"))));
        // Starts at 1, since child 0 is the path.
        for (size_t i = 1; i < hash.children.size(); ++i) {
            const Element& value = hash.children[i];
            EXPECT_TRUE((std::set<QString>{"md5", "sha1", "c4", "xxh32", "xxh64", "xxh3", "xxh128"}.count(value.name)));
            EXPECT_TRUE((std::set<QString>{"original", "verified", "failed"}.count(value.attributes.at("action"))));
            EXPECT_TRUE(isDateTime(value.attributes.at(QStringLiteral("hashdate"))));
            // 32 lowercase hex digits are 128 bits, the length of the xxh128 values these tests
            // put in.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(value.text).hasMatch());
        }
    }
}

void checkChainRules(const Element& directory)
{
    // An ascmhldirectory of one hashlist or more, each with its sequencenr (an
    // integer), its path and its c4, in that order.
    EXPECT_EQ(directory.name, "ascmhldirectory");
    EXPECT_EQ(directory.ns, "urn:ASC:MHL:DIRECTORY:v2.0");
    ASSERT_FALSE(directory.children.empty());
    for (const Element& hashlist : directory.children) {
        EXPECT_EQ(hashlist.name, "hashlist");
        bool integer = false;
        // Only that it is a number is tested, not that the numbers follow on from each other.
        hashlist.attributes.at(QStringLiteral("sequencenr")).toInt(&integer);
        EXPECT_TRUE(integer);
        EXPECT_EQ(hashlist.childNames(), (std::vector<QString>{"path", "c4"}));
    }
}

// Ids of known inputs; the last one's number is short of 88 digits and padded with 1s.
TEST(AscMhl, TheC4IdIsTheSha512InBase58PaddedTo88Digits)
{
    // The 90 characters are the prefix c4 and 88 digits. In base 58 the digit 1 stands for zero,
    // so padding in front leaves the number the same; the id of the fox sentence, which starts
    // c41, shows one such digit.
    const std::pair<std::string, std::string> cases[] = {
        {"", "c459dsjfscH38cYeXXYogktxf4Cd9ibshE3BHUo6a58hBXmRQdZrAkZzsWcbWtDg5oQstpDuni4Hirj75GEmTc1sFT"},
        {"foo", "c45xZeXwMSpqXjpDumcHMA6mhoAmGHkUo7r9WmN2UgSEQzj9KjgseaQdkEJ11fGb5S1WEENcV3q8RFWwEeVpC7Fjk2"},
        {"The quick brown fox jumps over the lazy dog",
         "c41AA3ASLQfdQwGxaam2okv9uTopf28Piy2pskrf6vQ35fsAKCBzQAv31LTcwMcp3hpDqF4vxgvu3UoPSAN4qZ3Ygd"},
        {"media-hash-list",
         "c456LycWwpMMS7VDZEKvYv2L1uJS6s4qAFnaJdnQiy5JVbBFZMA8aLDS6SPaJjLqxXH4qZdnbuktopMt9frtC2qL1R"},
    };
    for (const auto& [bytes, id] : cases) {
        EXPECT_EQ(c4IdOf(bytes), id) << bytes;
        EXPECT_EQ(c4IdOf(bytes).size(), 90u);
    }
}

TEST(AscMhl, AManifestIsNamedByItsGenerationFolderAndTheRunsStartInUtc)
{
    MhlGeneration generation;
    generation.folderName = "20261215-230916";
    generation.created = 1797375756;  // 2026-12-15 23:02:36 UTC
    // The number was not set, so its default of 1 is written with four digits. The folder's name
    // goes in as it stands: its 230916 has no part in 230236Z, which comes from created.
    EXPECT_EQ(mhlManifestName(generation), "0001_20261215-230916_2026-12-15_230236Z.mhl");
    generation.number = 12;
    EXPECT_EQ(mhlManifestName(generation), "0012_20261215-230916_2026-12-15_230236Z.mhl");

    // One more than the highest number found, not the count of manifests: 0003 and 0001 give 4, in
    // whatever order they are listed. Names without four leading digits do not count, so 12_a.mhl
    // leaves the next at 1.
    const std::pair<std::vector<std::string>, int> folders[] = {
        {{}, 1},
        {{"ascmhl_chain.xml", "0001_a_2026-12-15_222236Z.mhl"}, 2},
        {{"0003_a_2026-12-15_222236Z.mhl", "0001_a_2026-12-15_222236Z.mhl", ".vellicot-x"}, 4},
        {{"notes.txt", "12_a.mhl", "000x_a.mhl"}, 1},
    };
    for (const auto& [names, next] : folders)
        EXPECT_EQ(nextMhlGeneration(names), next) << names.size();
}

TEST(AscMhl, AManifestListsEachFileWithTheCardsHashAsTheOriginal)
{
    MhlGeneration generation;
    generation.folderName = "run";
    generation.created = 942259412;  // 1999-11-10 18:43:32 UTC
    generation.hostName = "studio";
    generation.toolVersion = "0.11";
    // The first file was modified 412 seconds before the run, so 18:36:40 and 18:43:32 cannot
    // change places unnoticed. The second has time 0, written as the start of 1970, and a name
    // that needs escaping.
    generation.files = {{"IMG_0001.JPG", 1000, 942259000, "0123456789abcdef0123456789abcdef"},
                        {"R&D <1>.JPG", 5, 0, "ffffffffffffffff0000000000000000"}};
    // Compared as bytes, spaces and line breaks included, because the chain holds a C4 id of these
    // bytes: a change of layout alone changes the id.
    EXPECT_EQ(mhlManifest(generation),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<hashlist version=\"2.0\" xmlns=\"urn:ASC:MHL:v2.0\">\n"
              "  <creatorinfo>\n"
              "    <creationdate>1999-11-10T18:43:32+00:00</creationdate>\n"
              "    <hostname>studio</hostname>\n"
              "    <tool version=\"0.11\">Vellicot</tool>\n"
              "  </creatorinfo>\n"
              "  <processinfo>\n"
              "    <process>transfer</process>\n"
              "    <ignore>\n"
              "      <pattern>.DS_Store</pattern>\n"
              "      <pattern>ascmhl</pattern>\n"
              "      <pattern>ascmhl/</pattern>\n"
              "    </ignore>\n"
              "  </processinfo>\n"
              "  <hashes>\n"
              "    <hash>\n"
              "      <path size=\"1000\" lastmodificationdate=\"1999-11-10T18:36:40+00:00\">IMG_0001.JPG</path>\n"
              "      <xxh128 action=\"original\" hashdate=\"1999-11-10T18:43:32+00:00\">"
              "0123456789abcdef0123456789abcdef</xxh128>\n"
              "    </hash>\n"
              "    <hash>\n"
              "      <path size=\"5\" lastmodificationdate=\"1970-01-01T00:00:00+00:00\">R&amp;D &lt;1&gt;.JPG</path>\n"
              "      <xxh128 action=\"original\" hashdate=\"1999-11-10T18:43:32+00:00\">"
              "ffffffffffffffff0000000000000000</xxh128>\n"
              "    </hash>\n"
              "  </hashes>\n"
              "</hashlist>\n");
    EXPECT_EQ(mhlChain({{1, "0001_run_1999-11-10_184332Z.mhl", "c4a"}, {2, "0002_run_1999-11-11_090000Z.mhl", "c4b"}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ascmhldirectory xmlns=\"urn:ASC:MHL:DIRECTORY:v2.0\">\n"
              "  <hashlist sequencenr=\"1\">\n"
              "    <path>0001_run_1999-11-10_184332Z.mhl</path>\n"
              "    <c4>c4a</c4>\n"
              "  </hashlist>\n"
              "  <hashlist sequencenr=\"2\">\n"
              "    <path>0002_run_1999-11-11_090000Z.mhl</path>\n"
              "    <c4>c4b</c4>\n"
              "  </hashlist>\n"
              "</ascmhldirectory>\n");
}

// Read back, the manifest and its chain keep the schemas' rules, and say what was
// written: a name with the characters XML escapes, and one not in ASCII.
TEST(AscMhl, AManifestAndItsChainReadBackUnderTheSchemasRules)
{
    MhlGeneration generation;
    // A space and characters outside ASCII, which pass through the manifest's name into the
    // chain's path.
    generation.folderName = "2026-12-15 旅行";
    generation.created = 1797375756;
    generation.hostName = "studio & lab";
    generation.toolVersion = "0.11";
    generation.files = {{"100CANON/IMG_0001.JPG", 6291456, 1797375000, "0123456789abcdef0123456789abcdef"},
                        {"R&D <\"1\">.JPG", 5, 0, "ffffffffffffffff0000000000000000"},
                        {"写真.HEIC", 12, 1797375700, "00000000000000000000000000000001"}};
    const Element manifest = parsed(mhlManifest(generation));
    checkManifestRules(manifest);
    // Checked again, since a failed ASSERT inside checkManifestRules does not stop this test and
    // the indexing below needs all three.
    ASSERT_EQ(manifest.children.size(), 3u);
    EXPECT_EQ(manifest.children[0].children[1].text, "studio & lab");
    const std::vector<Element>& hashes = manifest.children[2].children;
    ASSERT_EQ(hashes.size(), 3u);
    // Files are matched by position, so the manifest must keep the order of generation.files.
    for (size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i].children[0].text.toStdString(), generation.files[i].path);
        EXPECT_EQ(hashes[i].children[0].attributes.at(QStringLiteral("size")).toStdString(),
                  std::to_string(generation.files[i].size));
        EXPECT_EQ(hashes[i].children[1].text.toStdString(), generation.files[i].xxh128);
    }
    const std::string name = mhlManifestName(generation);
    // The id is taken over the finished manifest, so the manifest has to be complete before its
    // chain entry can be made.
    const Element chain = parsed(mhlChain({{1, name, c4IdOf(mhlManifest(generation))}}));
    checkChainRules(chain);
    EXPECT_EQ(chain.children[0].children[0].text.toStdString(), name);
}

}  // namespace
}  // namespace vellicot
