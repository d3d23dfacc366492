#include "SqliteCopyRecord.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vellicot {
namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS copies ("
    " card BLOB NOT NULL,"
    " file_system TEXT NOT NULL,"
    " path BLOB NOT NULL,"
    " size INTEGER NOT NULL,"
    " modified_ns INTEGER NOT NULL,"
    " hash TEXT,"
    " copy BLOB NOT NULL,"
    " verified INTEGER NOT NULL,"
    " copied_at INTEGER NOT NULL,"
    " day_from_file_time INTEGER NOT NULL DEFAULT 0,"
    " shooting_day TEXT,"
    " backup INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS copies_by_photo ON copies (card, path);"
    "CREATE INDEX IF NOT EXISTS copies_by_copy ON copies (copy);"
    "CREATE INDEX IF NOT EXISTS copies_by_day ON copies (shooting_day, copy) WHERE shooting_day IS NOT NULL;";
// What a record of the first, second and third version lacks.
constexpr const char* fromVersion1 = "ALTER TABLE copies ADD COLUMN day_from_file_time INTEGER NOT NULL DEFAULT 0;";
constexpr const char* fromVersion2 =
    "ALTER TABLE copies ADD COLUMN shooting_day TEXT;"
    "CREATE INDEX IF NOT EXISTS copies_by_copy ON copies (copy);"
    "CREATE INDEX IF NOT EXISTS copies_by_day ON copies (shooting_day, copy) WHERE shooting_day IS NOT NULL;";
constexpr const char* fromVersion3 = "ALTER TABLE copies ADD COLUMN backup INTEGER NOT NULL DEFAULT 0;";
// The rows of a card, or of one folder of it (?2 <= path < ?3), but those whose copy a
// later row names for another photo: that copy was replaced.
std::string selectCopies(bool wholeCard)
{
    return std::string("SELECT file_system, path, size, modified_ns, hash, copy, verified, copied_at,"
                       " day_from_file_time, shooting_day, backup FROM copies WHERE card = ?1") +
           (wholeCard ? "" : " AND path >= ?2 AND path < ?3") +
           " AND NOT EXISTS (SELECT 1 FROM copies AS later WHERE later.copy = copies.copy"
           " AND later.rowid > copies.rowid AND (later.card != copies.card OR later.path != copies.path))";
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { code_ = ::sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { ::sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return code_ == SQLITE_OK; }
    int code() const { return code_; }
    // Paths and identities are bytes, not always UTF-8: they are kept as blobs.
    void bindBytes(int index, const std::string& bytes)
    {
        ::sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    void bindText(int index, const std::string& text)
    {
        ::sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { ::sqlite3_bind_null(statement_, index); }
    void bind(int index, std::int64_t value) { ::sqlite3_bind_int64(statement_, index, value); }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return code_ = ::sqlite3_step(statement_); }
    void reset() { ::sqlite3_reset(statement_); }
    std::string bytes(int column) const
    {
        const void* data = ::sqlite3_column_blob(statement_, column);
        const int size = ::sqlite3_column_bytes(statement_, column);
        return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
    }
    std::int64_t integer(int column) const { return ::sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
    int code_ = SQLITE_OK;
};

// Runs one statement that returns no rows, or one row of one value; the SQLite code.
int execute(sqlite3* db, const char* sql)
{
    return ::sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

bool mayMeanDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

SqliteCopyRecord::SqliteCopyRecord(std::string path, Waits waits) : path_(std::move(path)), waits_(waits) {}

SqliteCopyRecord::~SqliteCopyRecord()
{
    close();
}

std::optional<std::vector<RecordedCopy>> SqliteCopyRecord::copiesFrom(const std::string& card,
                                                                     const std::string& folder)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!ready())
        return std::nullopt;
    ::sqlite3_busy_timeout(db_, waits_.lookUpMs);
    // Only the rows below the folder: the index on (card, path) finds them as a range.
    Statement select(db_, selectCopies(folder.empty()).c_str());
    if (!select.prepared()) {
        afterError(select.code());
        return std::nullopt;
    }
    select.bindBytes(1, card);
    if (!folder.empty()) {
        select.bindBytes(2, folder + '/');
        select.bindBytes(3, folder + char('/' + 1));
    }
    std::vector<RecordedCopy> copies;
    while (select.step() == SQLITE_ROW) {
        RecordedCopy copy;
        copy.card = card;
        copy.fileSystem = select.bytes(0);
        copy.path = select.bytes(1);
        copy.size = select.integer(2);
        copy.modifiedNs = select.integer(3);
        copy.hash = select.bytes(4);
        copy.copyPath = select.bytes(5);
        copy.verified = select.integer(6) != 0;
        copy.copiedAt = select.integer(7);
        copy.dayFromFileTime = select.integer(8) != 0;
        copy.shootingDay = select.bytes(9);
        copy.backup = select.integer(10) != 0;
        copies.push_back(std::move(copy));
    }
    if (select.code() != SQLITE_DONE) {
        afterError(select.code());
        return std::nullopt;
    }
    return copies;
}

bool SqliteCopyRecord::add(const std::vector<RecordedCopy>& copies)
{
    if (copies.empty())
        return true;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!ready())
        return false;
    ::sqlite3_busy_timeout(db_, waits_.writeMs);
    int code = execute(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) {
        afterError(code);
        return false;
    }
    Statement insert(db_, "INSERT INTO copies (card, file_system, path, size, modified_ns, hash, copy, verified,"
                          " copied_at, day_from_file_time, shooting_day, backup)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    code = insert.code();
    for (size_t i = 0; code == SQLITE_OK && i < copies.size(); ++i) {
        const RecordedCopy& copy = copies[i];
        insert.bindBytes(1, copy.card);
        insert.bindText(2, copy.fileSystem);
        insert.bindBytes(3, copy.path);
        insert.bind(4, copy.size);
        insert.bind(5, copy.modifiedNs);
        if (copy.hash.empty())
            insert.bindNull(6);
        else
            insert.bindText(6, copy.hash);
        insert.bindBytes(7, copy.copyPath);
        insert.bind(8, copy.verified ? 1 : 0);
        insert.bind(9, copy.copiedAt);
        insert.bind(10, copy.dayFromFileTime ? 1 : 0);
        if (copy.shootingDay.empty())
            insert.bindNull(11);
        else
            insert.bindText(11, copy.shootingDay);
        insert.bind(12, copy.backup ? 1 : 0);
        code = insert.step() == SQLITE_DONE ? SQLITE_OK : insert.code();
        insert.reset();
    }
    if (code == SQLITE_OK)
        code = execute(db_, "COMMIT");
    if (code == SQLITE_OK)
        return true;
    execute(db_, "ROLLBACK");
    afterError(code);
    return false;
}

std::vector<std::string> SqliteCopyRecord::dayFolders(const std::string& destination, const std::string& day)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!ready())
        return {};
    ::sqlite3_busy_timeout(db_, waits_.lookUpMs);
    Statement select(db_, "SELECT copy FROM copies WHERE shooting_day = ?1 AND copy >= ?2 AND copy < ?3"
                          " ORDER BY rowid DESC");
    if (!select.prepared()) {
        afterError(select.code());
        return {};
    }
    const std::string prefix = destination.back() == '/' ? destination : destination + '/';
    select.bindText(1, day);
    select.bindBytes(2, prefix);
    select.bindBytes(3, prefix.substr(0, prefix.size() - 1) + char('/' + 1));
    std::vector<std::string> folders;
    while (select.step() == SQLITE_ROW) {
        // Only the folders directly in the destination: a copy's folder, its name.
        const std::string copy = select.bytes(0).substr(prefix.size());
        const size_t slash = copy.find('/');
        if (slash == std::string::npos || slash == 0 || copy.find('/', slash + 1) != std::string::npos)
            continue;
        std::string folder = prefix + copy.substr(0, slash);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    }
    if (select.code() != SQLITE_DONE)
        afterError(select.code());
    return folders;
}

bool SqliteCopyRecord::ready()
{
    // Another file renamed over the record (a restore, a sync tool), or the record
    // deleted, while it was open: SQLite would refuse to write to the old one ever
    // after (SQLITE_READONLY_DBMOVED). The file at the path is opened instead, a new
    // one when it is gone.
    struct stat now {};
    if (db_ && (::stat(path_.c_str(), &now) != 0 || now.st_dev != opened_.st_dev || now.st_ino != opened_.st_ino))
        close();
    if (db_)
        return true;
    if (!openFile())
        return false;
    // No check of the whole file on the way to the marks (seconds for a large record
    // whose pages are not in memory): SQLite's own errors tell damage where a read
    // meets it, here in the header or later in a query (see afterError).
    int version = -1;
    int code = SQLITE_OK;
    {
        Statement select(db_, "PRAGMA user_version");
        code = select.prepared() ? select.step() : select.code();
        if (code == SQLITE_ROW)
            version = static_cast<int>(select.integer(0));
    }
    if (code != SQLITE_ROW) {
        // No database at all, or locked beyond the wait, or unreadable.
        afterError(code);
        close();
        return false;
    }
    // A newer program's record is left as it is.
    if (version < 0 || version > schemaVersion || (version < schemaVersion && !makeSchema(version))) {
        close();
        return false;
    }
    return true;
}

bool SqliteCopyRecord::openFile()
{
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder, ignored)) {
        std::filesystem::create_directories(folder, ignored);
        ::chmod(folder.c_str(), 0700);
    }
    const int code = ::sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A file this user may only read opens read-only: no copy could be added.
    if (code != SQLITE_OK || ::sqlite3_db_readonly(db_, "main") != 0 || ::stat(path_.c_str(), &opened_) != 0) {
        close();
        return false;
    }
    ::sqlite3_busy_timeout(db_, waits_.lookUpMs);
    // The rollback journal: a write-ahead log is unsafe on a home folder over the
    // network. On a file that is locked or no database, the read after this tells.
    execute(db_, "PRAGMA journal_mode = DELETE");
    execute(db_, "PRAGMA synchronous = FULL");
    return true;
}

bool SqliteCopyRecord::makeSchema(int version)
{
    ::sqlite3_busy_timeout(db_, waits_.writeMs);
    const std::string sql = std::string("BEGIN IMMEDIATE;") +
                            (version == 1   ? std::string(fromVersion1) + fromVersion2 + fromVersion3
                             : version == 2 ? std::string(fromVersion2) + fromVersion3
                             : version == 3 ? fromVersion3
                                            : schema) +
                            "PRAGMA user_version = " +
                            std::to_string(schemaVersion) + "; COMMIT;";
    if (execute(db_, sql.c_str()) == SQLITE_OK)
        return true;
    execute(db_, "ROLLBACK");
    return false;
}

void SqliteCopyRecord::setAside()
{
    close();
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    tm local {};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // Never over an earlier one.
    std::string aside = path_ + ".damaged-" + stamp;
    struct stat existing {};
    for (int n = 2; ::lstat(aside.c_str(), &existing) == 0; ++n)
        aside = path_ + ".damaged-" + stamp + "-" + std::to_string(n);
    // Its journal goes with it: rolled into a new file, it would damage that too.
    std::rename((path_ + "-journal").c_str(), (aside + "-journal").c_str());
    std::rename(path_.c_str(), aside.c_str());
    setAside_ = true;
}

void SqliteCopyRecord::close()
{
    if (db_)
        ::sqlite3_close_v2(db_);
    db_ = nullptr;
}

// A damaged record is kept for whoever wants to look at it; the next use starts a
// new one, and this one answers nothing.
void SqliteCopyRecord::afterError(int code)
{
    if (mayMeanDamage(code))
        setAside();
}

}  // namespace vellicot
