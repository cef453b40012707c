#include "SqliteDatabase.h"

#include "AggregateColumns.h"
#include "ColumnTypes.h"
#include "OdbcFunctions.h"
#include "Sql92Dialect.h"
#include "SqlNode.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace PelloxTest {

using namespace PelloxDataMessage;

namespace {

// Lets a unique_ptr own the statement, so it is finalized on early returns and exceptions too. The
// pointer does not call this for null.
struct Finalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

// A copy of one value. SQLite's own pointers to text and blobs stop being valid at the next step,
// while query keeps the rows until the last one is read.
struct RawCell {
    int type = SQLITE_NULL;
    std::int64_t integer = 0;
    double real = 0;
    std::string text;
};

std::string textOf(const char* s)
{
    return s == nullptr ? std::string() : std::string(s);
}

RawCell readCell(sqlite3_stmt* stmt, int i)
{
    RawCell cell;
    // The type is asked for before the value is read, because reading a value in another form may
    // convert it and leave its type undefined.
    cell.type = sqlite3_column_type(stmt, i);
    switch (cell.type) {
    case SQLITE_INTEGER:
        cell.integer = sqlite3_column_int64(stmt, i);
        break;
    case SQLITE_FLOAT:
        cell.real = sqlite3_column_double(stmt, i);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* data = cell.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, i))
                                                    : sqlite3_column_blob(stmt, i);
        // The size is asked for after the pointer: fetching the text may convert it, and the size
        // has to be that of the converted form.
        int size = sqlite3_column_bytes(stmt, i);
        // An empty blob comes as a null pointer. The cell keeps its type with an empty text, so it
        // stays different from NULL.
        if (data != nullptr && size > 0) {
            cell.text.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
        }
        break;
    }
    default:
        break;
    }
    return cell;
}

// The type of an expression column, from the values it holds.
ColumnType typeFromValues(const std::vector<std::vector<RawCell>>& rows, std::size_t c)
{
    // The widest kind found decides. The values 1 and 3000000000 give BIGINT, 1 and 2.5 give
    // DOUBLE, and one text or blob makes the column VARCHAR. A column without rows, or with NULL
    // alone, is VARCHAR too.
    bool text = false, real = false, integer = false, fits32 = true;
    for (const auto& row : rows) {
        const RawCell& cell = row[c];
        switch (cell.type) {
        case SQLITE_INTEGER:
            integer = true;
            fits32 = fits32 && cell.integer >= std::numeric_limits<std::int32_t>::min() &&
                     cell.integer <= std::numeric_limits<std::int32_t>::max();
            break;
        case SQLITE_FLOAT:
            real = true;
            break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
            text = true;
            break;
        default:
            break;
        }
    }
    if (text) {
        return VARCHAR;
    }
    if (real) {
        return DOUBLE;
    }
    if (integer) {
        return fits32 ? INTEGER : BIGINT;
    }
    return VARCHAR;
}

void addCell(ResultTable& table, std::size_t c, const RawCell& cell)
{
    switch (cell.type) {
    case SQLITE_INTEGER:
        // SQLite stores what it is given whatever the declared type, so the range is checked here.
        // 40000 in the first column, if that is SMALLINT, throws "value '40000' does not fit
        // column 1 (SMALLINT)", which query turns into an error answer.
        if (table.columns()[c].type == SMALLINT &&
            (cell.integer < std::numeric_limits<std::int16_t>::min() ||
             cell.integer > std::numeric_limits<std::int16_t>::max())) {
            throw std::invalid_argument("value '" + std::to_string(cell.integer) + "' does not fit column " +
                                        std::to_string(c + 1) + " (SMALLINT)");
        }
        table.addInteger(c, cell.integer);
        break;
    case SQLITE_FLOAT:
        table.addReal(c, cell.real);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB:
        table.addText(c, cell.text);
        break;
    default:
        table.addNull(c);
        break;
    }
}

// Runs one statement and calls back for each row. Throws std::runtime_error.
void forEachRow(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& onRow)
{
    // The caller has to hold m_mutex, since this takes the bare connection and locks nothing. The
    // statement passed to onRow is finalized on return, so the callback must copy what it wants to
    // keep.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
    Statement stmt(raw);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        onRow(stmt.get());
    }
    // The loop also ends on an error; SQLITE_DONE alone means that the rows are complete. The
    // message is copied into the exception before the statement is finalized.
    if (rc != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

// The types SQLite declares for the columns; nullopt for an expression.
std::vector<std::optional<ColumnType>> declaredTypes(sqlite3_stmt* stmt)
{
    std::vector<std::optional<ColumnType>> types;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        types.push_back(columnTypeOfDeclared(textOf(sqlite3_column_decltype(stmt, i))));
    }
    return types;
}

// The types of the aggregate columns among those SQLite leaves undeclared.
void addAggregateTypes(sqlite3* db, const std::string& sql, std::vector<std::optional<ColumnType>>& types)
{
    // Also true for an empty list, so a statement without result columns stops here.
    if (std::all_of(types.begin(), types.end(), [](const std::optional<ColumnType>& t) { return t.has_value(); })) {
        return;
    }
    const std::vector<bool> counts = countItems(sql);
    // The flags are matched to the columns by position, which makes sense only when there are
    // equally many; otherwise none is used.
    for (std::size_t c = 0; c < types.size() && counts.size() == types.size(); ++c) {
        if (!types[c] && counts[c]) {
            types[c] = BIGINT;
        }
    }
    // The probe statement is prepared but not stepped: the declared types are known after
    // preparing, so no row is read for it.
    const std::optional<std::string> probe = minMaxAsColumns(sql);
    sqlite3_stmt* raw = nullptr;
    if (!probe || sqlite3_prepare_v2(db, probe->c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        return; // the types stay unknown
    }
    Statement stmt(raw);
    const std::vector<std::optional<ColumnType>> probed = declaredTypes(stmt.get());
    for (std::size_t c = 0; c < types.size() && probed.size() == types.size(); ++c) {
        // Fills gaps only, so a declared type and the BIGINT set above stay as they are.
        if (!types[c]) {
            types[c] = probed[c];
        }
    }
}

// Keeps NULL apart from an empty text: NULL gives nullopt, an empty text an empty string.
std::optional<std::string> columnText(sqlite3_stmt* stmt, int i)
{
    if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
        return std::nullopt;
    }
    return textOf(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
}

std::vector<ResultColumn> catalogColumns(const std::vector<std::pair<const char*, ColumnType>>& list)
{
    std::vector<ResultColumn> columns;
    for (const auto& [name, type] : list) {
        ResultColumn c;
        c.name = name;
        c.type = type;
        columns.push_back(c);
    }
    return columns;
}

// The catalog rows take their cells as text, numbers included; isNull lets a caller turn a marker
// value such as 0 into NULL in the same expression.
std::optional<std::string> number(int v, bool isNull = false)
{
    return isNull ? std::nullopt : std::optional<std::string>(std::to_string(v));
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path)
{
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still leaves a handle, which holds the message and has to be
        // closed. The message is therefore copied first. The handle is null when there was no
        // memory for it, and closing null does nothing.
        std::string message = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open the database " + path + ": " + message);
    }
    // A name in double quotes is a name, as on the server: SQLite would
    // otherwise take an unknown one for a text and answer rows for a
    // statement the server refuses.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    try {
        registerOdbcFunctions(m_db);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here before the exception goes on.
        sqlite3_close(m_db);
        throw;
    }
}

SqliteDatabase::~SqliteDatabase()
{
    sqlite3_close_v2(m_db);
}

// Runs a script of one or more statements and drops any rows they give. SQLite stops at the first
// statement that fails; what the earlier ones did stays, unless the script opened a transaction
// around them.
void SqliteDatabase::execute(const std::string& script)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    char* error = nullptr;
    if (sqlite3_exec(m_db, script.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error != nullptr ? error : sqlite3_errmsg(m_db);
        // SQLite allocated this text, so it has to be released with sqlite3_free, after the copy
        // and before the throw. It may be null, which sqlite3_free accepts.
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void SqliteDatabase::executeFile(const std::string& path)
{
    // Binary mode hands the script to SQLite byte for byte, without conversion of line ends.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read the SQL file " + path);
    }
    std::ostringstream text;
    text << file.rdbuf();
    try {
        // execute takes the mutex itself. It must not be held here, as a std::mutex cannot be
        // locked twice by one thread.
        execute(text.str());
    } catch (const std::runtime_error& ex) {
        throw std::runtime_error(path + ": " + ex.what());
    }
}

// Runs a single statement and returns its rows or its error. The order matters: the mutex is held
// from preparing to the last row, because the error text and code belong to the connection and
// another caller's statement would replace them.
SqliteDatabase::Answer SqliteDatabase::query(const std::string& statement)
{
    Answer answer;
    // Fills in the answer and returns a copy, so a failing step can leave in one line. The success
    // paths do not touch ok and rely on its default.
    auto fail = [&](const std::string& message, int code) {
        answer.ok = false;
        answer.error = message;
        answer.code = code;
        return answer;
    };
    std::string sql;
    try {
        // Works on the text alone and needs no connection, so it is done before the lock.
        // sql92Dialect gets what odbcDialect has produced. A form it refuses is reported like an
        // SQL error.
        sql = sql92Dialect(odbcDialect(statement));
    } catch (const std::invalid_argument& ex) {
        return fail(ex.what(), SQLITE_ERROR);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const char* tail = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
        return fail(sqlite3_errmsg(m_db), sqlite3_extended_errcode(m_db));
    }
    // Owned from here on, so the early returns below finalize it.
    Statement stmt(raw);
    // tail points behind the first statement. For "SELECT 1; SELECT 2" the rest prepares to a
    // second statement and the request is refused before anything has run. Blanks or a comment
    // after the semicolon prepare to null and are let through.
    if (tail != nullptr && *tail != '\0') {
        sqlite3_stmt* next = nullptr;
        sqlite3_prepare_v2(m_db, tail, -1, &next, nullptr);
        if (next != nullptr) {
            sqlite3_finalize(next);
            return fail("Only one statement per request", SQLITE_ERROR);
        }
    }
    if (!stmt) {
        return answer; // only blanks or comments
    }
    // SQLite would run a marker as NULL; the server has no parameters.
    if (sqlite3_bind_parameter_count(stmt.get()) > 0) {
        return fail("parameter markers are not supported", SQLITE_ERROR);
    }

    const int n = sqlite3_column_count(stmt.get());
    std::vector<ResultColumn> columns(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        ResultColumn& c = columns[static_cast<std::size_t>(i)];
        // SQLite gives a null table and schema name for an expression; textOf makes them empty.
        c.name = textOf(sqlite3_column_name(stmt.get(), i));
        c.tableName = textOf(sqlite3_column_table_name(stmt.get(), i));
        c.schemaName = textOf(sqlite3_column_database_name(stmt.get(), i));
    }
    std::vector<std::optional<ColumnType>> declared = declaredTypes(stmt.get());
    // Gets the rewritten text, since that is the statement whose columns are being typed.
    addAggregateTypes(m_db, sql, declared);
    // The rows are collected first, because the type of an expression column may depend on its
    // last value and the ResultTable needs its columns before its cells.
    std::vector<std::vector<RawCell>> rows;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<RawCell> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            row.push_back(readCell(stmt.get(), i));
        }
        rows.push_back(std::move(row));
    }
    // An error after some rows fails the whole statement. The rows read so far are dropped, as the
    // table of the answer is not filled yet.
    if (rc != SQLITE_DONE) {
        return fail(sqlite3_errmsg(m_db), sqlite3_extended_errcode(m_db));
    }
    // Checked after the loop and not before: stepping is what carries out an INSERT or a CREATE
    // TABLE, though it has no columns to return.
    if (n == 0) {
        return answer;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // declared has one entry for each result column, in the same order, so both are read with
        // the same index.
        columns[c].type = declared[c] ? *declared[c] : typeFromValues(rows, c);
    }
    answer.table = ResultTable(std::move(columns));
    try {
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                addCell(answer.table, c, row[c]);
            }
        }
    } catch (const std::invalid_argument& ex) {
        // Takes back the partly filled table, so that a failed answer carries no rows.
        answer.table = ResultTable();
        return fail(ex.what(), SQLITE_MISMATCH);
    }
    return answer;
}

// Collects the schemas, then the matching tables, then their columns, and returns as soon as the
// requested kind is complete.
SqliteDatabase::Answer SqliteDatabase::catalog(const CatalogCommand& command, const std::string& catalogName)
{
    // Held for the whole method, as forEachRow does not lock. Calling query or execute from here
    // would block on the same mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    Answer answer;
    try {
        std::vector<std::string> schemas;
        forEachRow(m_db, "PRAGMA database_list", [&](sqlite3_stmt* s) {
            std::string name = textOf(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
            if (name != "temp") {
                schemas.push_back(name);
            }
        });

        if (command.kind() == CatalogCommand::Kind::Schemas) {
            answer.table = ResultTable(catalogColumns({{"TABLE_SCHEM", VARCHAR}}));
            for (const std::string& s : schemas) {
                answer.table.addRow({s});
            }
            return answer;
        }

        struct Table {
            std::string schema, name, type;
        };
        std::vector<Table> tables;
        for (const std::string& schema : schemas) {
            if (!command.schemaMatches(schema)) {
                continue;
            }
            // The underscore is a wildcard in LIKE, so it is escaped: "sqlite_sequence" is hidden,
            // while a table called "sqlitebook" stays visible. The schema name cannot be a bound
            // parameter and is quoted into the text instead.
            forEachRow(m_db,
                       "SELECT name, type FROM " + quoteName(schema) +
                           ".sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE "
                           "'\\' ORDER BY name",
                       [&](sqlite3_stmt* s) {
                           std::string name = textOf(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                           std::string type = textOf(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
                           // The name pattern is tested here and not in the SQL, so the matching
                           // rules are those of the command and not those of LIKE.
                           if (command.tableMatches(name)) {
                               tables.push_back({schema, name, type == "view" ? "VIEW" : "TABLE"});
                           }
                       });
        }

        if (command.kind() == CatalogCommand::Kind::Tables) {
            answer.table = ResultTable(catalogColumns({{"TABLE_CAT", VARCHAR},
                                                       {"TABLE_SCHEM", VARCHAR},
                                                       {"TABLE_NAME", VARCHAR},
                                                       {"TABLE_TYPE", VARCHAR},
                                                       {"REMARKS", VARCHAR}}));
            for (const Table& t : tables) {
                answer.table.addRow({catalogName, t.schema, t.name, t.type, std::nullopt});
            }
            return answer;
        }

        // A kind other than Schemas and Tables ends up here. The addRow call below gives its 18
        // values by position, so a change to this list has to be made there in the same place.
        answer.table = ResultTable(catalogColumns({{"TABLE_CAT", VARCHAR},
                                                   {"TABLE_SCHEM", VARCHAR},
                                                   {"TABLE_NAME", VARCHAR},
                                                   {"COLUMN_NAME", VARCHAR},
                                                   {"DATA_TYPE", SMALLINT},
                                                   {"TYPE_NAME", VARCHAR},
                                                   {"COLUMN_SIZE", INTEGER},
                                                   {"BUFFER_LENGTH", INTEGER},
                                                   {"DECIMAL_DIGITS", SMALLINT},
                                                   {"NUM_PREC_RADIX", SMALLINT},
                                                   {"NULLABLE", SMALLINT},
                                                   {"REMARKS", VARCHAR},
                                                   {"COLUMN_DEF", VARCHAR},
                                                   {"SQL_DATA_TYPE", SMALLINT},
                                                   {"SQL_DATETIME_SUB", SMALLINT},
                                                   {"CHAR_OCTET_LENGTH", INTEGER},
                                                   {"ORDINAL_POSITION", INTEGER},
                                                   {"IS_NULLABLE", VARCHAR}}));
        for (const Table& t : tables) {
            forEachRow(m_db, "PRAGMA " + quoteName(t.schema) + ".table_info(" + quoteName(t.name) + ")",
                       [&](sqlite3_stmt* s) {
                           const int ordinal = sqlite3_column_int(s, 0) + 1;
                           const std::string declaredType = textOf(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
                           const bool notNull = sqlite3_column_int(s, 3) != 0;
                           // A declared type that has no counterpart is reported as VARCHAR, the
                           // same type query falls back on for a column without values.
                           const ColumnType type = columnTypeOfDeclared(declaredType).value_or(VARCHAR);
                           const OdbcTypeFacts f = odbcFactsOf(type, declaredLengthOf(declaredType));
                           const bool character = type == CHAR || type == VARCHAR;
                           // Some facts use a marker for "does not apply" that becomes NULL here:
                           // negative decimal digits, a radix of 0 and a datetime code of 0.
                           // CHAR_OCTET_LENGTH repeats the column size for CHAR and VARCHAR and is
                           // NULL for other types.
                           answer.table.addRow({catalogName,
                                                t.schema,
                                                t.name,
                                                columnText(s, 1),
                                                number(f.dataType),
                                                ColumnType_Name(type),
                                                number(f.columnSize),
                                                number(f.bufferLength),
                                                number(f.decimalDigits, f.decimalDigits < 0),
                                                number(f.radix, f.radix == 0),
                                                number(notNull ? 0 : 1),
                                                std::nullopt,
                                                columnText(s, 4),
                                                number(f.sqlDataType),
                                                number(f.datetimeSub, f.datetimeSub == 0),
                                                number(f.columnSize, !character),
                                                number(ordinal),
                                                std::string(notNull ? "NO" : "YES")});
                       });
        }
    } catch (const std::exception& ex) {
        // Starts from a fresh Answer, so rows added before the failure are not returned along with
        // the error.
        answer = Answer();
        answer.ok = false;
        answer.error = ex.what();
        answer.code = SQLITE_ERROR;
    }
    return answer;
}

} // namespace PelloxTest
