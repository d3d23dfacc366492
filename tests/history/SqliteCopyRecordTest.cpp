#include "AsNobody.h"
#include "SqliteCopyRecord.h"
#include "TempFolder.h"
#include "TmpfsMount.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vellicot {
namespace {

namespace fs = std::filesystem;

RecordedCopy copyOf(const std::string& card, const std::string& path, std::int64_t size = 1000)
{
    RecordedCopy copy;
    copy.card = card;
    copy.fileSystem = "vfat";
    copy.path = path;
    copy.size = size;
    copy.modifiedNs = 1765839600123456789;
    copy.hash = "0123456789abcdef0123456789abcdef";
    // A copy of its own for each photo: a row naming another's copy would replace it.
    copy.copyPath = "/home/user/写真/20261215-230900/" + card + "/" + path;
    copy.verified = true;
    copy.copiedAt = 1765839700;
    return copy;
}

std::vector<std::string> pathsOf(const std::optional<std::vector<RecordedCopy>>& copies)
{
    std::vector<std::string> paths;
    for (const RecordedCopy& copy : copies.value_or(std::vector<RecordedCopy>()))
        paths.push_back(copy.path);
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Another connection to the same file, as another window or another program has.
class OtherConnection {
public:
    explicit OtherConnection(const std::string& path) { ::sqlite3_open(path.c_str(), &db_); }
    ~OtherConnection() { ::sqlite3_close(db_); }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    int execute(const std::string& sql) { return ::sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }
    std::string value(const std::string& sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string result = "(error)";
        if (::sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            ::sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = ::sqlite3_column_text(statement, 0);
            result = text ? reinterpret_cast<const char*>(text) : "(null)";
        }
        ::sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* db_ = nullptr;
};

// A record an earlier version wrote keeps its rows and learns what it lacks: the
// first version the column of a day told by file time, the first two the index of
// copies, all three the column that tells a backup.
TEST(SqliteCopyRecord, ARecordOfAnEarlierVersionIsBroughtUpToDate)
{
    for (const int version : {1, 2, 3}) {
        const test::TempFolder temp;
        const std::string path = temp / "copies.sqlite";
        OtherConnection(path).execute(
            std::string("CREATE TABLE copies (card BLOB NOT NULL, file_system TEXT NOT NULL, path BLOB NOT NULL,"
                        " size INTEGER NOT NULL, modified_ns INTEGER NOT NULL, hash TEXT, copy BLOB NOT NULL,"
                        " verified INTEGER NOT NULL, copied_at INTEGER NOT NULL") +
            (version >= 2 ? ", day_from_file_time INTEGER NOT NULL DEFAULT 0" : "") +
            (version == 3 ? ", shooting_day TEXT" : "") +
            ");"
            "CREATE INDEX copies_by_photo ON copies (card, path);" +
            (version == 3 ? "CREATE INDEX copies_by_copy ON copies (copy);"
                            "CREATE INDEX copies_by_day ON copies (shooting_day, copy) WHERE shooting_day IS NOT NULL;"
                          : "") +
            "INSERT INTO copies (card, file_system, path, size, modified_ns, hash, copy, verified, copied_at)"
            " VALUES (X'41', 'vfat', CAST('DCIM/IMG_0001.JPG' AS BLOB), 1000, 5, NULL,"
            " CAST('/home/user/20261215-230900/IMG_0001.JPG' AS BLOB), 1, 7);"
            "PRAGMA user_version = " + std::to_string(version) + ";");
        SqliteCopyRecord record(path);
        const auto found = record.copiesFrom("A", "DCIM");
        ASSERT_EQ(pathsOf(found), std::vector<std::string>{"DCIM/IMG_0001.JPG"}) << version;
        EXPECT_EQ(found->front().copyPath, "/home/user/20261215-230900/IMG_0001.JPG");
        EXPECT_FALSE(found->front().dayFromFileTime);
        RecordedCopy byFileTime = copyOf("A", "DCIM/IMG_0002.JPG");
        byFileTime.dayFromFileTime = true;
        byFileTime.backup = true;
        ASSERT_TRUE(record.add({byFileTime}));
        EXPECT_EQ(pathsOf(record.copiesFrom("A", "DCIM")),
                  (std::vector<std::string>{"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG"}));
        OtherConnection other(path);
        EXPECT_EQ(other.value("PRAGMA user_version"), "4");
        EXPECT_EQ(other.value("SELECT sum(day_from_file_time) FROM copies"), "1");
        EXPECT_EQ(other.value("SELECT sum(backup) FROM copies"), "1");
        EXPECT_EQ(other.value("SELECT count(*) FROM sqlite_master WHERE name IN ('copies_by_copy', 'copies_by_day')"),
                  "2");
        EXPECT_EQ(other.value("SELECT count(*) FROM copies WHERE shooting_day IS NULL"), "2");
    }
}

TEST(SqliteCopyRecord, KeepsEveryFieldOfACopyAndFindsThemByCardAndFolder)
{
    const test::TempFolder temp;
    const std::string path = temp / "share/vellicot/copies.sqlite";
    SqliteCopyRecord record(path);
    EXPECT_EQ(pathsOf(record.copiesFrom("serial:6A2B-93F1", "DCIM/100CANON")), std::vector<std::string>());
    RecordedCopy unverified = copyOf("serial:6A2B-93F1", "DCIM/100CANON/IMG_0002.JPG", 2000);
    unverified.hash.clear();
    unverified.verified = false;
    unverified.dayFromFileTime = true;
    unverified.shootingDay = "2026-12-15";
    unverified.backup = true;
    const std::string notUtf8 = "DCIM/100CANON/\x8e\xca\x90\x5e.JPG";  // Shift-JIS, as some cameras write
    ASSERT_TRUE(record.add({copyOf("serial:6A2B-93F1", "DCIM/100CANON/IMG_0001.JPG"), unverified,
                            copyOf("serial:6A2B-93F1", notUtf8), copyOf("serial:6A2B-93F1", "DCIM/100CANON/sub/x.JPG"),
                            copyOf("serial:6A2B-93F1", "DCIM/100CANON0/IMG_0001.JPG"),
                            copyOf("serial:6A2B-93F1", "DCIM/101CANON/IMG_0001.JPG"),
                            copyOf("serial:1C0D-5E77", "DCIM/100CANON/IMG_0001.JPG")}));

    const auto found = record.copiesFrom("serial:6A2B-93F1", "DCIM/100CANON");
    EXPECT_EQ(pathsOf(found), (std::vector<std::string>{"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG",
                                                        "DCIM/100CANON/sub/x.JPG", notUtf8}));
    for (const RecordedCopy& copy : *found) {
        const RecordedCopy& expected = copy.path == unverified.path ? unverified : copyOf(copy.card, copy.path, copy.size);
        EXPECT_EQ(copy.card, expected.card);
        EXPECT_EQ(copy.fileSystem, "vfat");
        EXPECT_EQ(copy.size, expected.size);
        EXPECT_EQ(copy.modifiedNs, expected.modifiedNs);
        EXPECT_EQ(copy.hash, expected.hash);
        EXPECT_EQ(copy.copyPath, expected.copyPath);
        EXPECT_EQ(copy.verified, expected.verified);
        EXPECT_EQ(copy.copiedAt, expected.copiedAt);
        EXPECT_EQ(copy.dayFromFileTime, expected.dayFromFileTime);
        EXPECT_EQ(copy.shootingDay, expected.shootingDay);
        EXPECT_EQ(copy.backup, expected.backup);
    }
    EXPECT_EQ(pathsOf(record.copiesFrom("serial:6A2B-93F1", "")).size(), 6u);

    // What another reader of the file finds: the schema's version, the rollback
    // journal, the hash of an unverified copy left empty.
    OtherConnection other(path);
    EXPECT_EQ(other.value("PRAGMA user_version"), "4");
    EXPECT_EQ(other.value("PRAGMA journal_mode"), "delete");
    EXPECT_EQ(other.value("SELECT count(*) FROM copies WHERE hash IS NULL AND verified = 0"), "1");
    EXPECT_EQ(other.value("SELECT count(*) FROM copies"), "7");
}

// A write-ahead log is unsafe on a home folder over the network: a record left in
// that mode (by another program) is turned back to the rollback journal.
TEST(SqliteCopyRecord, ARecordLeftWithAWriteAheadLogGoesBackToTheRollbackJournal)
{
    const test::TempFolder temp;
    const std::string path = temp / "copies.sqlite";
    {
        OtherConnection other(path);
        ASSERT_EQ(other.value("PRAGMA journal_mode = WAL"), "wal");
    }
    SqliteCopyRecord record(path);
    ASSERT_TRUE(record.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")}));
    OtherConnection other(path);
    EXPECT_EQ(other.value("PRAGMA journal_mode"), "delete");
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

// Two windows keep one record: each sees what the other added.
// The day folders of a destination: those directly in it that copies of the day
// went into, the latest first, each once.
TEST(SqliteCopyRecord, TheFoldersOfAShootingDayInADestination)
{
    const test::TempFolder temp;
    SqliteCopyRecord record(temp / "copies.sqlite");
    const auto row = [](const std::string& copyPath, const std::string& day) {
        RecordedCopy copy = copyOf("serial:A", copyPath);
        copy.copyPath = copyPath;
        copy.shootingDay = day;
        return copy;
    };
    ASSERT_TRUE(record.add({row("/photos/20261220-0910/IMG_0001.JPG", "2026-12-20"),
                            row("/photos/20261220-0910/IMG_0002.JPG", "2026-12-20"),
                            row("/photos/20261221-0800/IMG_0003.JPG", "2026-12-21"),
                            row("/photos/trip/20261220/IMG_0004.JPG", "2026-12-20"),
                            row("/photos/IMG_0005.JPG", "2026-12-20"),
                            row("/photos2/20261220/IMG_0006.JPG", "2026-12-20"),
                            row("/photos/run/IMG_0007.JPG", "")}));
    ASSERT_TRUE(record.add({row("/photos/20261220-1530/IMG_0008.JPG", "2026-12-20")}));
    EXPECT_EQ(record.dayFolders("/photos", "2026-12-20"),
              (std::vector<std::string>{"/photos/20261220-1530", "/photos/20261220-0910"}));
    EXPECT_EQ(record.dayFolders("/photos/", "2026-12-21"), std::vector<std::string>{"/photos/20261221-0800"});
    EXPECT_TRUE(record.dayFolders("/photos", "2026-12-22").empty());
}

// A record another file was renamed over (a restore, a sync tool), or that was
// deleted, while it was open: the file at the path is used from then on.
TEST(SqliteCopyRecord, AFileRenamedOverTheRecordOrItsDeletionIsFollowed)
{
    for (const bool deleted : {false, true}) {
        const test::TempFolder temp;
        const std::string path = temp / "copies.sqlite";
        SqliteCopyRecord record(path);
        ASSERT_TRUE(record.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")}));
        if (deleted) {
            fs::remove(path);
        } else {
            SqliteCopyRecord restored(temp / "restored.sqlite");
            ASSERT_TRUE(restored.add({copyOf("serial:A", "DCIM/IMG_0009.JPG")}));
            fs::rename(temp / "restored.sqlite", path);
        }
        EXPECT_TRUE(record.add({copyOf("serial:A", "DCIM/IMG_0002.JPG")})) << deleted;
        const std::vector<std::string> expected = deleted
                                                      ? std::vector<std::string>{"DCIM/IMG_0002.JPG"}
                                                      : std::vector<std::string>{"DCIM/IMG_0002.JPG", "DCIM/IMG_0009.JPG"};
        EXPECT_EQ(pathsOf(record.copiesFrom("serial:A", "DCIM")), expected) << deleted;
        EXPECT_EQ(pathsOf(SqliteCopyRecord(path).copiesFrom("serial:A", "DCIM")), expected) << deleted;
    }
}

TEST(SqliteCopyRecord, TwoWindowsShareOneRecord)
{
    const test::TempFolder temp;
    SqliteCopyRecord first(temp / "copies.sqlite");
    SqliteCopyRecord second(temp / "copies.sqlite");
    ASSERT_TRUE(first.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")}));
    ASSERT_TRUE(second.add({copyOf("serial:A", "DCIM/IMG_0002.JPG")}));
    EXPECT_EQ(pathsOf(first.copiesFrom("serial:A", "DCIM")),
              (std::vector<std::string>{"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG"}));
}

// A record that cannot be used answers nothing and takes nothing, and leaves the
// file as it was; a damaged one is renamed aside, whole, and a new one started.
TEST(SqliteCopyRecord, ARecordThatCannotBeUsedIsNeverLostNorInTheWay)
{
    const test::TempFolder temp;
    const SqliteCopyRecord::Waits brief{100, 100};
    const std::string garbage = std::string(4096, '\x5a');
    struct Case {
        const char* what;
        std::function<std::string(const std::string& folder)> prepare;  // returns the record's path
        bool setAside;
    };
    const Case cases[] = {
        {"not a database", [&](const std::string& folder) {
             return temp.write(fs::path(folder).filename().string() + "/copies.sqlite", garbage);
         }, true},
        {"a page damaged", [&](const std::string& folder) {
             const std::string path = folder + "/copies.sqlite";
             {
                 SqliteCopyRecord record(path);
                 std::vector<RecordedCopy> many;
                 for (int i = 0; i < 200; ++i)
                     many.push_back(copyOf("serial:A", "DCIM/IMG_" + std::to_string(i) + ".JPG"));
                 record.add(many);
             }
             // The second page onwards, where the table's rows lie, overwritten.
             FILE* file = std::fopen(path.c_str(), "r+b");
             std::fseek(file, 4096, SEEK_SET);
             std::fwrite(garbage.data(), 1, garbage.size(), file);
             std::fclose(file);
             return path;
         }, true},
        {"of a newer schema", [&](const std::string& folder) {
             const std::string path = folder + "/copies.sqlite";
             OtherConnection(path).execute("CREATE TABLE copies (x); PRAGMA user_version = 5;");
             return path;
         }, false},
        {"in a folder that cannot be made", [&](const std::string& folder) {
             temp.write(fs::path(folder).filename().string() + "/file", "x");
             return folder + "/file/vellicot/copies.sqlite";
         }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string folder = temp.makeFolder("case" + std::to_string(n++));
        const std::string path = c.prepare(folder);
        const std::string before = fs::exists(path) ? test::readFile(path) : std::string();
        {
            SqliteCopyRecord record(path, brief);
            EXPECT_FALSE(record.copiesFrom("serial:A", "DCIM").has_value()) << c.what;
            if (c.setAside) {
                // Set aside, with its bytes, and a new record in its place.
                std::vector<std::string> aside;
                for (const auto& entry : fs::directory_iterator(folder))
                    if (entry.path().filename().string().rfind("copies.sqlite.damaged-", 0) == 0)
                        aside.push_back(entry.path());
                ASSERT_EQ(aside.size(), 1u) << c.what;
                EXPECT_EQ(test::readFile(aside[0]), before) << c.what;
                EXPECT_EQ(pathsOf(record.copiesFrom("serial:A", "DCIM")), std::vector<std::string>()) << c.what;
                EXPECT_TRUE(record.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")})) << c.what;
            } else {
                EXPECT_FALSE(record.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")})) << c.what;
                EXPECT_EQ(fs::exists(path) ? test::readFile(path) : std::string(), before) << c.what;
            }
        }
    }
}

// A run's rows go in together or not at all: a disk that fills up half way through
// them leaves the record as it was, not with half a run (whose other photos would
// then be offered as new while these were not).
TEST(SqliteCopyRecord, ARunsRowsAreAllWrittenOrNone)
{
    const test::TempFolder temp;
    test::TmpfsMount small(temp / "small", "size=256k");
    VELLICOT_SKIP_UNLESS_MOUNTED(small);
    const std::string path = small.path() + "/copies.sqlite";
    SqliteCopyRecord record(path);
    ASSERT_TRUE(record.add({copyOf("serial:A", "DCIM/IMG_0001.JPG")}));
    std::vector<RecordedCopy> run;
    for (int i = 0; i < 4000; ++i)
        run.push_back(copyOf("serial:A", "DCIM/" + std::string(100, 'x') + std::to_string(i) + ".JPG"));
    EXPECT_FALSE(record.add(run));
    EXPECT_EQ(pathsOf(record.copiesFrom("serial:A", "DCIM")), std::vector<std::string>{"DCIM/IMG_0001.JPG"});
    EXPECT_EQ(OtherConnection(path).value("SELECT count(*) FROM copies"), "1");
}

// Opened before the other connection took its lock, or first opened while it holds
// it (a lock is no damage: the file is never set aside).
TEST(SqliteCopyRecord, ALockedRecordIsWaitedForBrieflyThenLeft)
{
    for (const bool openedBefore : {true, false}) {
        SCOPED_TRACE(openedBefore ? "opened before the lock" : "opened under the lock");
        const test::TempFolder temp;
        const std::string path = temp / "copies.sqlite";
        SqliteCopyRecord(path).add({copyOf("serial:A", "DCIM/IMG_0001.JPG")});
        std::optional<SqliteCopyRecord> record;
        if (openedBefore) {
            record.emplace(path, SqliteCopyRecord::Waits{100, 300});
            ASSERT_TRUE(record->copiesFrom("serial:A", "DCIM").has_value());
        }
        {
            OtherConnection other(path);
            ASSERT_EQ(other.execute("BEGIN EXCLUSIVE"), SQLITE_OK);
            if (!openedBefore)
                record.emplace(path, SqliteCopyRecord::Waits{100, 300});
            EXPECT_FALSE(record->copiesFrom("serial:A", "DCIM").has_value());
            EXPECT_FALSE(record->add({copyOf("serial:A", "DCIM/IMG_0002.JPG")}));
            other.execute("ROLLBACK");
        }
        // Once the lock is let go, all is there and nothing was set aside.
        EXPECT_EQ(pathsOf(record->copiesFrom("serial:A", "DCIM")), std::vector<std::string>{"DCIM/IMG_0001.JPG"});
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator()), 1);
    }
}

// On a read-only medium, and as a user who may only read the file: nothing added,
// nothing changed.
TEST(SqliteCopyRecord, AReadOnlyRecordIsLeftAsItIs)
{
    const test::TempFolder temp;
    test::TmpfsMount medium(temp / "medium", "size=1m,mode=0777");
    VELLICOT_SKIP_UNLESS_MOUNTED(medium);
    const std::string path = medium.path() + "/copies.sqlite";
    ASSERT_TRUE(SqliteCopyRecord(path).add({copyOf("serial:A", "DCIM/IMG_0001.JPG")}));
    const std::string before = test::readFile(path);

    ::chmod(path.c_str(), 0644);  // root's, readable by all
    const int asNobody = test::runAsNobody([&] {
        SqliteCopyRecord record(path);
        return (record.copiesFrom("serial:A", "DCIM").has_value() ? 1 : 0) +
               (record.add({copyOf("serial:A", "DCIM/IMG_0002.JPG")}) ? 2 : 0);
    });
    EXPECT_EQ(asNobody, 0);

    ASSERT_TRUE(medium.remountReadOnly());
    SqliteCopyRecord record(path);
    EXPECT_FALSE(record.copiesFrom("serial:A", "DCIM").has_value());
    EXPECT_FALSE(record.add({copyOf("serial:A", "DCIM/IMG_0002.JPG")}));
    EXPECT_EQ(test::readFile(path), before);
}

}  // namespace
}  // namespace vellicot
