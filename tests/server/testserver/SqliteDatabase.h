// The embedded database behind the test server: one SQLite connection shared
// by every host and connection, used under a lock. Each schema is an SQLite
// database of that connection ("main" and the attached ones). Results are
// read whole under the lock and sent afterwards, so a slow client never holds
// the database.
#pragma once

#include "CatalogCommand.h"
#include "ResultTable.h"

#include <mutex>
#include <string>

struct sqlite3;

namespace PelloxTest {

class SqliteDatabase {
public:
    // A database file, or ":memory:". Throws std::runtime_error.
    explicit SqliteDatabase(const std::string& path = ":memory:");
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs an SQL script of any number of statements. Throws std::runtime_error
    // with SQLite's message.
    void execute(const std::string& script);
    void executeFile(const std::string& path);

    struct Answer {
        bool ok = true;
        ResultTable table; // no columns: a statement without a result set
        std::string error;
        int code = 0;
    };

    // One statement. Column types come from the declared types, or from the
    // values for expressions; values a column's type cannot hold fail the
    // statement with a message (never a silently changed value). The ODBC
    // escape functions are there (see OdbcFunctions.h).
    Answer query(const std::string& sql);

    // The answer to a catalog command; catalogName fills the catalog column.
    Answer catalog(const CatalogCommand& command, const std::string& catalogName);

private:
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
};

} // namespace PelloxTest
