#pragma once

#include "CopyRecord.h"

#include <atomic>
#include <mutex>
#include <sys/stat.h>
#include <string>

struct sqlite3;

namespace vellicot {

// The record of copies in an SQLite file. Opened at its first use and kept open.
// Two windows share it: each waits a while for the other's lock. A file it cannot
// use (unreadable, read-only, locked beyond the wait, of a newer schema) is left as
// it is and the record answers nothing; a damaged one is renamed aside, kept, and
// a new one started. Nothing here ever stops a listing or a copy.
class SqliteCopyRecord : public CopyRecord {
public:
    static constexpr int schemaVersion = 4;

    // How long a look-up, which the window waits for, and a write at the end of a
    // run wait for another window's lock.
    struct Waits {
        int lookUpMs;
        int writeMs;
    };
    static constexpr Waits usualWaits{1000, 5000};

    explicit SqliteCopyRecord(std::string path, Waits waits = usualWaits);
    ~SqliteCopyRecord() override;
    SqliteCopyRecord(const SqliteCopyRecord&) = delete;
    SqliteCopyRecord& operator=(const SqliteCopyRecord&) = delete;

    std::optional<std::vector<RecordedCopy>> copiesFrom(const std::string& card, const std::string& folder) override;
    bool add(const std::vector<RecordedCopy>& copies) override;
    bool startedAfresh() const override { return setAside_; }
    std::vector<std::string> dayFolders(const std::string& destination, const std::string& day) override;

private:
    // Whether the file is open and of our schema; a damaged one is set aside first.
    bool ready();
    bool openFile();
    // Makes the tables of a new record, or brings one of an earlier version up to date.
    bool makeSchema(int version);
    void setAside();
    void close();
    // Sets the file aside after an error that means damage (SQLITE_CORRUPT,
    // SQLITE_NOTADB), so that the next use starts a new one.
    void afterError(int code);

    std::string path_;
    Waits waits_;
    // A run adds its copies from a thread of its own while the window may look up.
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    // The file it opened, known by its device and inode.
    struct stat opened_ {};
    std::atomic<bool> setAside_{false};
};

}  // namespace vellicot
