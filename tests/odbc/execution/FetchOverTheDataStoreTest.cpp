// The cursor, the query managers and executors and the output converters
// over the driver's own data store against the test server on loopback:
// every server type into every C type, whole and in pieces; large rowsets
// bound row-wise and column-wise; the maximum-rows limit; executing a
// prepared statement again; row counts; a cancel from another thread
// during a long fetch; and catalog results through the cursor.
#include "odbc/connection/ConnectionTestText.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/execution/StatementCalls.h"

#include "conversion/TypeConversionInfo.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IDataEngine.h"
#include "dsi/interfaces/IQueryExecutor.h"
#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IStatement.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/querymanager/CatalogQueryManager.h"
#include "odbc/querymanager/SQLQueryManager.h"
#include "odbc/statement/Statement.h"
#include "platform/TempDirectory.h"
#include "server/testserver/ScriptFile.h"
#include "server/testserver/ScriptedAnswer.h"
#include "server/testserver/Timestamps.h"
#include "server/testserver/TestServer.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    const char* const PASSWORD = "pw";

    class FetchOverTheDataStore : public testing::Test
    {
    protected:
        void SetUp() override
        {
            PelloxTest::ServerConfig config;
            config.password = PASSWORD;
            m_server.reset(new PelloxTest::TestServer(config));
            m_server->database().execute(
                "CREATE TABLE types(i INTEGER, s SMALLINT, b BIGINT, r REAL, d DOUBLE, c CHAR(10), v VARCHAR(40), t TIMESTAMP);"
                "INSERT INTO types VALUES (42, -7, 9000000000, 1.5, 2.5, 'abc', 'h\xC3\xA9llo w\xC3\xB6rld', '2012-02-01 12:34:56');"
                "INSERT INTO types VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
                "CREATE TABLE nums(n INTEGER, name VARCHAR(12));"
                "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1500) "
                "INSERT INTO nums SELECT x, 'n' || x FROM c;");
            m_server->addHost("127.0.0.2");
            Connect();
        }

        void TearDown() override { Disconnect(); }

        void Connect()
        {
            m_driver = Driver::GetDriver();
            ASSERT_TRUE(m_driver->IsInitialized());
            ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_environmentHandle));
            m_environment = m_driver->GetEnvironment(m_environmentHandle);
            ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3_80), 0));
            ASSERT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &m_connectionHandle));
            m_connection = m_driver->GetConnection(m_connectionHandle);
            WideText text("DRIVER={PelloxODBC};SERVER=" + m_server->hostList() + ";DATABASE=pellox;UID=pellox;PWD=" + PASSWORD);
            ASSERT_EQ(SQL_SUCCESS,
                m_connection->SQLDriverConnectW(nullptr, text.Get(), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))
                << Records(m_connection->GetDiagManager());
            SQLHANDLE statement = nullptr;
            ASSERT_EQ(SQL_SUCCESS, m_connection->SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &statement));
            m_statement = m_driver->GetStatement(statement);
            m_engine.Attach(m_statement->GetDSIStatement()->CreateDataEngine());
        }

        void Disconnect()
        {
            m_manager.Reset();
            m_engine.Reset();
            if (m_statement != nullptr)
            {
                EXPECT_EQ(SQL_SUCCESS, m_connection->SQLFreeHandle(SQL_HANDLE_STMT, m_statement->GetHandle()));
            }
            EXPECT_EQ(SQL_SUCCESS, m_connection->SQLDisconnect());
            EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, m_connectionHandle));
            EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(m_environmentHandle));
            m_statement = nullptr;
        }

        // Prepares the text (for direct execution unless asked otherwise)
        // into the statement's query manager.
        void Prepare(const std::string& in_sql, bool in_direct = true)
        {
            m_manager.Reset();
            if (in_direct)
            {
                m_engine->SetDirectExecute();
            }
            kolvo_wstring text;
            text.SetFromUTF8(in_sql);
            m_manager.Attach(new SQLQueryManager(AutoPtr<DSI::IQueryExecutor>(m_engine->Prepare(text)), m_statement));
        }

        SQLRETURN Execute() { return ExecuteStatement(*m_statement, *m_manager); }

        SQLRETURN Run(const std::string& in_sql)
        {
            try
            {
                Prepare(in_sql);
            }
            catch (...)
            {
                m_statement->GetDiagManager().PostCurrentException();
                return SQL_ERROR;
            }
            return Execute();
        }

        SQLRETURN Fetch(SQLULEN in_rowsetSize = 1, SQLUSMALLINT* out_statuses = nullptr, SQLULEN* out_fetched = nullptr)
        {
            return FetchRowset(*m_statement, *m_manager, in_rowsetSize, out_statuses, out_fetched, SQL_FETCH_NEXT);
        }

        SQLRETURN GetData(unsigned short in_column, short in_cType, void* out_buffer, SQLLEN in_bufferLength, SQLLEN* out_indicator)
        {
            return GetColumnData(*m_statement, *m_manager, in_column, in_cType, out_buffer, in_bufferLength, out_indicator);
        }

        void Bind(unsigned short in_column, short in_cType, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_indicator)
        {
            BindColumn(*m_statement->GetARD(), in_column, in_cType, in_data, in_bufferLength, in_indicator, in_indicator);
        }

        void SetARD(short in_field, intptr_t in_value)
        {
            ASSERT_EQ(SQL_SUCCESS, m_statement->GetARD()->SQLSetDescFieldW(0, in_field, reinterpret_cast<void*>(in_value), 0));
        }

        std::string TakeStates()
        {
            const std::string states = Records(m_statement->GetDiagManager());
            m_statement->GetDiagManager().Clear();
            return states;
        }

        // The records of the last call as "row R, column C: SQLSTATE key",
        // the row counted in the result (in_rowsBefore rows came before the
        // call's rowset); cleared afterwards.
        std::vector<std::string> TakeCells(size_t in_rowsBefore)
        {
            DiagManager& diagnostics = m_statement->GetDiagManager();
            const std::string states = Records(diagnostics);
            std::vector<std::string> cells;
            for (size_t at = 0, record = 1; at < states.size(); ++record)
            {
                const size_t end = std::min(states.find(", ", at), states.size());
                SQLLEN row = 0;
                SQLINTEGER column = 0;
                diagnostics.SQLGetDiagFieldW(static_cast<int16_t>(record), SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
                diagnostics.SQLGetDiagFieldW(static_cast<int16_t>(record), SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
                const long long inResult = (row > 0) ? static_cast<long long>(in_rowsBefore) + row : row;
                cells.push_back("row " + std::to_string(inResult) + ", column " + std::to_string(column) + ": " +
                    states.substr(at, end - at));
                at = end + 2;
            }
            diagnostics.Clear();
            return cells;
        }

        std::unique_ptr<PelloxTest::TestServer> m_server;
        Driver* m_driver = nullptr;
        void* m_environmentHandle = nullptr;
        Environment* m_environment = nullptr;
        SQLHANDLE m_connectionHandle = nullptr;
        Connection* m_connection = nullptr;
        Statement* m_statement = nullptr;
        AutoPtr<DSI::IDataEngine> m_engine;
        AutoPtr<QueryManager> m_manager;
    };

    // The text of a character or wide character piece.
    std::string PieceText(short in_cType, const std::vector<unsigned char>& in_buffer)
    {
        return (in_cType == SQL_C_WCHAR) ? ReadSqlWchar(in_buffer.data()) : std::string(reinterpret_cast<const char*>(in_buffer.data()));
    }
}

// Every server type into every C type: refused with 07006 exactly where the
// conversion is not legal; never a byte past the buffer; character and wide
// character text the same in pieces as whole; a NULL as SQL_NULL_DATA.
TEST_F(FetchOverTheDataStore, EveryServerTypeIntoEveryCType)
{
    const short cTypes[] = { SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY, SQL_C_BIT, SQL_C_STINYINT, SQL_C_UTINYINT, SQL_C_SSHORT,
        SQL_C_USHORT, SQL_C_SLONG, SQL_C_ULONG, SQL_C_SBIGINT, SQL_C_UBIGINT, SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_NUMERIC,
        SQL_C_TYPE_DATE, SQL_C_TYPE_TIME, SQL_C_TYPE_TIMESTAMP, SQL_C_GUID, SQL_C_INTERVAL_DAY, SQL_C_INTERVAL_YEAR_TO_MONTH,
        SQL_C_DEFAULT };
    const short sqlTypes[] = { SQL_INTEGER, SQL_SMALLINT, SQL_BIGINT, SQL_REAL, SQL_DOUBLE, SQL_CHAR, SQL_VARCHAR, SQL_TIMESTAMP };
    const SQLLEN BUFFER = 96;
    int refused = 0;
    int inPieces = 0;
    for (const short cType : cTypes)
    {
        ASSERT_EQ(SQL_SUCCESS, Run("SELECT i, s, b, r, d, c, v, t FROM types"));
        ASSERT_EQ(SQL_SUCCESS, Fetch());
        for (unsigned short column = 1; column <= 8; ++column)
        {
            SCOPED_TRACE("C type " + std::to_string(cType) + ", column " + std::to_string(column));
            std::vector<unsigned char> whole(BUFFER + 16, '#');
            SQLLEN indicator = 0;
            const SQLRETURN rc = GetData(column, cType, whole.data(), BUFFER, &indicator);
            EXPECT_EQ(std::string(16, '#'), std::string(whole.end() - 16, whole.end()));
            const bool legal = cType == SQL_C_DEFAULT || TypeConversionInfo::s_instance.CanConvertSqlToC(sqlTypes[column - 1], cType);
            if (!legal)
            {
                EXPECT_EQ(SQL_ERROR, rc);
                EXPECT_EQ("07006 DataConvNotSupported", TakeStates());
                ++refused;
                continue;
            }
            const std::string states = TakeStates();
            EXPECT_NE(SQL_NO_DATA, rc);
            // Only character data goes in pieces.
            const bool piecewise = column == 6 || column == 7;
            if (rc == SQL_ERROR || !piecewise || (cType != SQL_C_CHAR && cType != SQL_C_WCHAR))
            {
                continue;
            }
            EXPECT_EQ(SQL_SUCCESS, rc) << states;
            // The same text in pieces of two characters.
            ASSERT_EQ(SQL_SUCCESS, Run("SELECT i, s, b, r, d, c, v, t FROM types"));
            ASSERT_EQ(SQL_SUCCESS, Fetch());
            const SQLLEN pieceLength = 3 * ((cType == SQL_C_WCHAR) ? UnitSize() : 1);
            std::string joined;
            for (int piece = 0; piece < 64; ++piece)
            {
                std::vector<unsigned char> buffer(pieceLength + 16, '#');
                SQLLEN pieceIndicator = 0;
                const SQLRETURN pieceRc = GetData(column, cType, buffer.data(), pieceLength, &pieceIndicator);
                TakeStates();
                if (pieceRc == SQL_NO_DATA)
                {
                    break;
                }
                ASSERT_TRUE(pieceRc == SQL_SUCCESS || pieceRc == SQL_SUCCESS_WITH_INFO);
                EXPECT_EQ(std::string(16, '#'), std::string(buffer.end() - 16, buffer.end()));
                joined += PieceText(cType, buffer);
            }
            EXPECT_EQ(PieceText(cType, whole), joined);
            ++inPieces;
            // The next row is all NULL.
            ASSERT_EQ(SQL_SUCCESS, Fetch());
            EXPECT_EQ(SQL_SUCCESS, GetData(column, cType, whole.data(), BUFFER, &indicator));
            EXPECT_EQ(SQL_NULL_DATA, indicator);
            ASSERT_EQ(SQL_SUCCESS, Run("SELECT i, s, b, r, d, c, v, t FROM types"));
            ASSERT_EQ(SQL_SUCCESS, Fetch());
        }
    }
    EXPECT_EQ(4, inPieces);
    EXPECT_GT(refused, 20);
}

// A few values exactly: numbers and text in their C types.
TEST_F(FetchOverTheDataStore, ValuesInTheirCTypes)
{
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT i, s, b, r, d, v, t FROM types"));
    ASSERT_EQ(SQL_SUCCESS, Fetch());
    SQLINTEGER integer = 0;
    SQLSMALLINT smallint = 0;
    SQLBIGINT bigint = 0;
    SQLREAL real = 0;
    SQLDOUBLE dbl = 0;
    SQL_TIMESTAMP_STRUCT timestamp = {};
    SQLLEN indicator = 0;
    EXPECT_EQ(SQL_SUCCESS, GetData(1, SQL_C_SLONG, &integer, 0, &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(2, SQL_C_SSHORT, &smallint, 0, &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(3, SQL_C_SBIGINT, &bigint, 0, &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(4, SQL_C_FLOAT, &real, 0, &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(5, SQL_C_DOUBLE, &dbl, 0, &indicator));
    EXPECT_EQ(SQL_SUCCESS, GetData(7, SQL_C_TYPE_TIMESTAMP, &timestamp, 0, &indicator));
    EXPECT_EQ(42, integer);
    EXPECT_EQ(-7, smallint);
    EXPECT_EQ(9000000000, bigint);
    EXPECT_EQ(1.5f, real);
    EXPECT_EQ(2.5, dbl);
    EXPECT_EQ(2012, timestamp.year);
    EXPECT_EQ(34, timestamp.minute);
    std::vector<unsigned char> wide(32 * UnitSize(), 0);
    EXPECT_EQ(SQL_SUCCESS, GetData(6, SQL_C_WCHAR, wide.data(), static_cast<SQLLEN>(wide.size()), &indicator));
    EXPECT_EQ("h\xC3\xA9llo w\xC3\xB6rld", ReadSqlWchar(wide.data()));
    EXPECT_EQ(11 * UnitSize(), indicator);
    char text[8] = {};
    EXPECT_EQ(SQL_SUCCESS, GetData(1, SQL_C_CHAR, text, sizeof(text), &indicator));
    EXPECT_STREQ("42", text);
}

// One result read row by row while the C types change: the columns of a row
// in turn in several types, a column asked for in a type it cannot take
// after one it can (07006 on that row only), and back.
TEST_F(FetchOverTheDataStore, CTypesChangingFromRowToRow)
{
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT n, name FROM nums WHERE n <= 4 ORDER BY n"));
    const short cTypes[] = { SQL_C_SLONG, SQL_C_TYPE_DATE, SQL_C_CHAR, SQL_C_SLONG }; // of column 1, row by row
    int n = 0;
    for (const short cType : cTypes)
    {
        ++n;
        SCOPED_TRACE("row " + std::to_string(n));
        ASSERT_EQ(SQL_SUCCESS, Fetch());
        SQLLEN indicator = 0;
        char name[16] = {};
        EXPECT_EQ(SQL_SUCCESS, GetData(2, SQL_C_CHAR, name, sizeof(name), &indicator));
        EXPECT_EQ("n" + std::to_string(n), name);
        union
        {
            SQLINTEGER integer;
            SQL_DATE_STRUCT date;
            char text[16];
        } value = {};
        const SQLRETURN rc = GetData(1, cType, &value, sizeof(value), &indicator);
        if (cType == SQL_C_TYPE_DATE)
        {
            EXPECT_EQ(SQL_ERROR, rc);
            EXPECT_EQ("07006 DataConvNotSupported", TakeStates());
            continue;
        }
        EXPECT_EQ(SQL_SUCCESS, rc) << TakeStates();
        EXPECT_EQ(std::to_string(n), cType == SQL_C_CHAR ? std::string(value.text) : std::to_string(value.integer));
    }
}

// Rowsets of 1,000 rows, column-wise and row-wise behind a bind offset,
// with statuses and counts; the last rowset ends at the result's end.
TEST_F(FetchOverTheDataStore, RowsetsOfAThousandRows)
{
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT n, name FROM nums ORDER BY n"));
    std::vector<SQLINTEGER> numbers(1000);
    std::vector<SQLLEN> numberIndicators(1000);
    std::vector<char> names(1000 * 12);
    std::vector<SQLLEN> nameLengths(1000);
    SetARD(SQL_DESC_ARRAY_SIZE, 1000);
    Bind(1, SQL_C_SLONG, numbers.data(), 0, numberIndicators.data());
    Bind(2, SQL_C_CHAR, names.data(), 12, nameLengths.data());
    std::vector<SQLUSMALLINT> statuses(1000, 99);
    SQLULEN fetched = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(1000, statuses.data(), &fetched));
    EXPECT_EQ(1000u, fetched);
    EXPECT_EQ(1000, numbers[999]);
    EXPECT_STREQ("n1000", &names[999 * 12]);
    EXPECT_EQ(std::vector<SQLUSMALLINT>(1000, SQL_ROW_SUCCESS), statuses);
    ASSERT_EQ(SQL_SUCCESS, Fetch(1000, statuses.data(), &fetched));
    EXPECT_EQ(500u, fetched);
    EXPECT_EQ(1500, numbers[499]);
    EXPECT_EQ(SQL_ROW_SUCCESS, statuses[499]);
    EXPECT_EQ(SQL_ROW_NOROW, statuses[500]);
    EXPECT_EQ(1001u, m_manager->GetCursorRow());
    EXPECT_EQ(SQL_NO_DATA, Fetch(1000, statuses.data(), &fetched));
    EXPECT_EQ(0u, fetched);

    struct Row
    {
        SQLINTEGER m_number;
        SQLLEN m_numberIndicator;
        char m_name[12];
        SQLLEN m_nameLength;
    };
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT n, name FROM nums ORDER BY n"));
    std::vector<Row> rows(1001);
    SQLLEN offset = sizeof(Row);
    SetARD(SQL_DESC_BIND_TYPE, sizeof(Row));
    SetARD(SQL_DESC_BIND_OFFSET_PTR, reinterpret_cast<intptr_t>(&offset));
    Bind(1, SQL_C_SLONG, &rows[0].m_number, 0, &rows[0].m_numberIndicator);
    Bind(2, SQL_C_CHAR, rows[0].m_name, 12, &rows[0].m_nameLength);
    ASSERT_EQ(SQL_SUCCESS, Fetch(1000, statuses.data(), &fetched));
    EXPECT_EQ(0, rows[0].m_number);
    EXPECT_EQ(1, rows[1].m_number);
    EXPECT_EQ(1000, rows[1000].m_number);
    EXPECT_STREQ("n1000", rows[1000].m_name);
    EXPECT_EQ(5, rows[1000].m_nameLength);
    // Rowsets of one, continuing.
    SetARD(SQL_DESC_ARRAY_SIZE, 1);
    offset = 0;
    ASSERT_EQ(SQL_SUCCESS, Fetch(1));
    EXPECT_EQ(1001, rows[0].m_number);
    EXPECT_EQ(1001u, m_manager->GetCursorRow());
}

// SQL_ATTR_MAX_ROWS through the data store's statement.
TEST_F(FetchOverTheDataStore, MaximumRows)
{
    ASSERT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(SQL_ATTR_MAX_ROWS, reinterpret_cast<SQLPOINTER>(10), 0));
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT n FROM nums ORDER BY n"));
    SQLINTEGER numbers[4] = {};
    SetARD(SQL_DESC_ARRAY_SIZE, 4);
    Bind(1, SQL_C_SLONG, numbers, 0, nullptr);
    SQLULEN fetched = 0;
    const SQLULEN expected[] = { 4, 4, 2 };
    for (SQLULEN count : expected)
    {
        std::vector<SQLUSMALLINT> statuses(4, 99);
        ASSERT_EQ(SQL_SUCCESS, Fetch(4, statuses.data(), &fetched));
        EXPECT_EQ(count, fetched);
        // The entries the limit cut off have no row.
        for (SQLULEN row = 0; row < 4; ++row)
        {
            EXPECT_EQ(row < count ? SQL_ROW_SUCCESS : SQL_ROW_NOROW, statuses[row]) << "row " << row;
        }
    }
    EXPECT_EQ(10, numbers[1]);
    EXPECT_EQ(SQL_NO_DATA, Fetch(4, nullptr, &fetched));
    EXPECT_EQ(0u, fetched);
}

// A prepared statement executed twice gives its rows twice; statements
// without a result answer by their row count.
TEST_F(FetchOverTheDataStore, ExecutingAgainAndRowCounts)
{
    Prepare("SELECT n FROM nums WHERE n <= 3 ORDER BY n", false);
    SQLINTEGER number = 0;
    Bind(1, SQL_C_SLONG, &number, 0, nullptr);
    for (int execution = 0; execution < 2; ++execution)
    {
        ASSERT_EQ(SQL_SUCCESS, Execute());
        int rows = 0;
        while (Fetch() == SQL_SUCCESS)
        {
            EXPECT_EQ(++rows, number);
        }
        EXPECT_EQ(3, rows);
        // As SQLCloseCursor does: the data store lets the old result go
        // when it executes again.
        m_manager->CloseCursor();
    }
    // The data store answers a statement without rows with a result of no
    // columns, which the cursor treats as a row count.
    EXPECT_EQ(SQL_SUCCESS, Run("UPDATE nums SET n = n WHERE n < 0"));
    EXPECT_EQ(SQL_NO_DATA, Fetch());
    EXPECT_EQ("", TakeStates());
}

// A cancel from another thread ends a long fetch: the fetch it reaches fails
// with HY008, never as the end of the rows.
TEST_F(FetchOverTheDataStore, CancelDuringALongFetch)
{
    m_server->addScriptedAnswer(PelloxTest::ScriptedAnswer::synthetic(".*\"big\".*", "INTEGER, VARCHAR(16)", 50000000).asRegex());
    ASSERT_EQ(SQL_SUCCESS, Run("SELECT * FROM big")) << TakeStates();
    SQLINTEGER numbers[100] = {};
    SetARD(SQL_DESC_ARRAY_SIZE, 100);
    Bind(1, SQL_C_SLONG, numbers, 0, nullptr);
    std::promise<void> fetching;
    std::thread canceller([&] {
        fetching.get_future().wait();
        m_manager->CancelOperation(true);
    });
    SQLRETURN rc = SQL_SUCCESS;
    long long rows = 0;
    SQLULEN fetched = 0;
    for (long long fetch = 0; rc == SQL_SUCCESS; ++fetch)
    {
        rc = Fetch(100, nullptr, &fetched);
        rows += static_cast<long long>(fetched);
        if (fetch == 10)
        {
            fetching.set_value();
        }
    }
    canceller.join();
    EXPECT_EQ(SQL_ERROR, rc);
    const std::string canceled = TakeStates();
    EXPECT_EQ(0u, canceled.find("HY008")) << canceled;
    EXPECT_GT(rows, 1000);
    EXPECT_LT(rows, 50000000);
    EXPECT_TRUE(m_manager->GetQueryExecutor()->IsCancelRequested());
    // A cancel that comes before the data store executes makes the
    // execution HY008. The statement settles the last call's cancel first,
    // as its call frame does.
    m_statement->GetDSIStatement()->ClearCancel();
    Prepare("SELECT n FROM nums");
    m_manager->GetQueryExecutor()->Reset();
    m_manager->CancelOperation(true);
    EXPECT_EQ(SQL_ERROR, [&] {
        try
        {
            return m_manager->GetQueryExecutor()->Execute();
        }
        catch (...)
        {
            m_statement->GetDiagManager().PostCurrentException();
            return SQLRETURN(SQL_ERROR);
        }
    }());
    const std::string states = TakeStates();
    EXPECT_EQ(0u, states.find("HY008")) << states;
}

// Every catalog result of the data store through the cursor.
TEST_F(FetchOverTheDataStore, CatalogResults)
{
    const DSI::DSIMetadataTableID ids[] = { DSI::DSI_TABLES_METADATA, DSI::DSI_CATALOGONLY_METADATA, DSI::DSI_SCHEMAONLY_METADATA,
        DSI::DSI_TABLETYPEONLY_METADATA, DSI::DSI_TABLE_PRIVILEGES_METADATA, DSI::DSI_COLUMNS_METADATA,
        DSI::DSI_COLUMN_PRIVILEGES_METADATA, DSI::DSI_FOREIGN_KEYS_METADATA, DSI::DSI_PRIMARY_KEYS_METADATA,
        DSI::DSI_SPECIAL_COLUMNS_METADATA, DSI::DSI_STATISTICS_METADATA, DSI::DSI_PROCEDURES_METADATA,
        DSI::DSI_PROCEDURE_COLUMNS_METADATA, DSI::DSI_TYPE_INFO_METADATA };
    for (const DSI::DSIMetadataTableID id : ids)
    {
        SCOPED_TRACE(id);
        std::vector<Variant> arguments(6);
        switch (id)
        {
            case DSI::DSI_COLUMNS_METADATA:
                arguments[2] = Variant(L"nums");
                break;
            case DSI::DSI_SPECIAL_COLUMNS_METADATA:
                arguments = { Variant(static_cast<unsigned short>(SQL_BEST_ROWID)), Variant(), Variant(), Variant(L"nums"),
                    Variant(static_cast<unsigned short>(SQL_SCOPE_CURROW)), Variant(static_cast<unsigned short>(SQL_NULLABLE)) };
                break;
            case DSI::DSI_STATISTICS_METADATA:
                arguments = { Variant(), Variant(), Variant(L"nums"), Variant(static_cast<unsigned short>(SQL_INDEX_ALL)),
                    Variant(static_cast<unsigned short>(SQL_QUICK)) };
                break;
            case DSI::DSI_TYPE_INFO_METADATA:
                arguments = { Variant(static_cast<short>(SQL_ALL_TYPES)) };
                break;
            default:
                break;
        }
        AutoPtr<DSI::IResult> result(m_engine->MakeNewMetadataResult(id, arguments, kolvo_wstring(L"\\"), kolvo_wstring(L"\""), false));
        m_manager.Attach(new CatalogQueryManager(std::move(result), m_statement));
        std::vector<std::string> firstColumns;
        SQLRETURN rc = SQL_SUCCESS;
        while ((rc = Fetch()) == SQL_SUCCESS)
        {
            std::vector<unsigned char> text(64 * UnitSize(), 0);
            SQLLEN indicator = 0;
            const unsigned short column = (id == DSI::DSI_COLUMNS_METADATA) ? 4 : ((id == DSI::DSI_TYPE_INFO_METADATA) ? 1 : 3);
            ASSERT_NE(SQL_ERROR, GetData(column, SQL_C_WCHAR, text.data(), static_cast<SQLLEN>(text.size()), &indicator))
                << TakeStates();
            firstColumns.push_back(indicator == SQL_NULL_DATA ? "NULL" : ReadSqlWchar(text.data()));
        }
        EXPECT_EQ(SQL_NO_DATA, rc) << TakeStates();
        if (id == DSI::DSI_TABLES_METADATA)
        {
            EXPECT_EQ((std::vector<std::string>{ "nums", "types" }), firstColumns);
        }
        if (id == DSI::DSI_COLUMNS_METADATA)
        {
            EXPECT_EQ((std::vector<std::string>{ "n", "name" }), firstColumns);
        }
        if (id == DSI::DSI_TYPE_INFO_METADATA)
        {
            EXPECT_FALSE(firstColumns.empty());
        }
        m_manager.Reset();
    }
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
    TempDirectory directory;
    setenv("KOLVO_APP_ANSI_ENCODING", "UTF-8", 1);
    UseDriverOverTheDataStore(directory.Path(), "");
    return RUN_ALL_TESTS();
}

// unixODBC's installer library keeps its parsed ini files for the life of
// the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libodbcinst.so\n";
}

// Rowsets of several rows take the result's blocks of rows; every cell, its
// length, the row statuses and the diagnostics with their rows and columns
// are as when the same rows are fetched one at a time. Blocks cross the
// server's frames of 3 rows. Two results: the database's rows of every
// type, and scripted rows with the edges (NaN and infinities, text that is
// not UTF-8, values that do not fit, and SMALLINTs outside the type's range
// in the second rowset, which therefore goes row by row), which give
// warnings and errors in several columns of a row. The cases
// bind every column in its own C type, as text (some cut), as wide text
// and as integers; the timestamps travel in each of the two encodings.
TEST_F(FetchOverTheDataStore, BlocksOfRowsAsRowByRow)
{
    m_server->setBatchSize(3);
    m_server->database().execute(
        "CREATE TABLE mixed(i INTEGER, s SMALLINT, b BIGINT, r REAL, d DOUBLE, c CHAR(10), v VARCHAR(40), t TIMESTAMP);"
        "INSERT INTO mixed VALUES (1, 32767, -9000000000, 0.25, -1e300, 'x', 'h\xC3\xA9llo', '2106-02-07 06:28:15');"
        "INSERT INTO mixed VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO mixed VALUES (-2147483648, -32768, 9223372036854775807, -3.5, 2.5, 'abcdefghij', '', '2012-02-29 23:59:59.123456');"
        "INSERT INTO mixed VALUES (4, -1, 0, NULL, 1e-300, NULL, 'a longer text than five', '2099-12-31 23:59:59.999999');"
        "INSERT INTO mixed VALUES (NULL, 5, 5, 5, 5, '5', NULL, '1970-01-01 00:00:00');"
        "INSERT INTO mixed VALUES (6, 6, NULL, 6, NULL, 'six', 'six', NULL);"
        "INSERT INTO mixed VALUES (7, 7, 7, 7, 7, 'seven', 'seven', '2001-09-09 01:46:40');");
    m_server->addScriptedAnswers(PelloxTest::parseScript(
        "regex: .*FROM \"edges\".*\n"
        "columns: i INTEGER, s SMALLINT, b BIGINT, r REAL, d DOUBLE, c CHAR, v VARCHAR, t TIMESTAMP\n"
        "row: 1 | -32768 | 1 | 1.5 | nan | abc | b\\xFFd | 2012-02-01 00:00:00\n"
        "row: 2 | 2 | -2 | nan | 1.5 | a long text | ok | NULL\n"
        "row: NULL | 32767 | 3 | -2.5 | 1e300 | \\xC3 | gr\xC3\xB6\xC3\x9F" "e | 1999-12-31 23:59:59\n"
        "row: 4 | 4 | 4 | 4 | -0.75 | 12 | \\xFE\\xFF | 2001-01-01 00:00:00\n"
        "row: 5 | -40000 | 9223372036854775807 | inf | -inf | NULL | fine | NULL\n"
        "row: 6 | 6 | 6 | 6 | 6 | 6 | 6 | 2012-02-29 12:00:00\n"
        "row: 7 | 70000 | 7 | -nan | 7.25 | 7 | \\xC3\\xA9 | 2001-09-09 01:46:40\n"));
    const short native[] = { SQL_C_SLONG, SQL_C_SSHORT, SQL_C_SBIGINT, SQL_C_FLOAT, SQL_C_DOUBLE, SQL_C_CHAR, SQL_C_CHAR,
        SQL_C_TYPE_TIMESTAMP };
    struct Case
    {
        const char* name;
        std::function<short(unsigned short)> cType;
        SQLLEN width;
    };
    const Case cases[] = {
        { "native", [&](unsigned short c) { return native[c]; }, 40 },
        { "text", [](unsigned short) { return short(SQL_C_CHAR); }, 40 },
        { "cut text", [](unsigned short) { return short(SQL_C_CHAR); }, 6 },
        { "wide text", [](unsigned short) { return short(SQL_C_WCHAR); }, 64 },
        { "integers", [&](unsigned short c) { return (c == 7) ? native[c] : short(SQL_C_SLONG); }, 40 },
    };
    constexpr unsigned short COLUMNS = 8;
    constexpr SQLULEN ROWSET = 4;
    constexpr size_t STRIDE = 64;
    // A row: the columns' buffers, then their lengths.
    constexpr size_t ROW = COLUMNS * (STRIDE + sizeof(SQLLEN));
    // The server version before 3.3 sends timestamps as seconds and
    // microseconds, the later ones as Julian days and microseconds.
    for (const char* version : { "PelloxServer 3.3.0", "PelloxServer 3.2.1" })
    for (const char* table : { "mixed", "edges" })
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(version) + ", " + table + ", " + c.name);
        if (m_server->config().serverVersion != version)
        {
            m_server->setServerVersion(version);
            Disconnect();
            Connect();
        }
        // Each row as text: its status, then per column the length and the
        // bytes written (those of a failed row are not the application's
        // to read); and every diagnostic record of the calls with its row
        // in the result and its column.
        const auto fetchAll = [&](SQLULEN in_rowset, std::vector<std::string>& out_records) {
            std::vector<unsigned char> rows(ROWSET * ROW);
            std::vector<SQLUSMALLINT> statuses(ROWSET);
            std::vector<std::string> text;
            EXPECT_EQ(SQL_SUCCESS, Run(std::string("SELECT i, s, b, r, d, c, v, t FROM ") + table)) << TakeStates();
            SetARD(SQL_DESC_ARRAY_SIZE, static_cast<intptr_t>(in_rowset));
            SetARD(SQL_DESC_BIND_TYPE, static_cast<intptr_t>(ROW));
            for (unsigned short col = 0; col < COLUMNS; ++col)
            {
                Bind(col + 1, c.cType(col), &rows[col * STRIDE], c.width,
                    reinterpret_cast<SQLLEN*>(&rows[COLUMNS * STRIDE + col * sizeof(SQLLEN)]));
            }
            for (int calls = 0; calls < 20; ++calls)
            {
                std::fill(rows.begin(), rows.end(), 0xAB);
                std::fill(statuses.begin(), statuses.end(), 99);
                SQLULEN fetched = 99;
                const SQLRETURN rc = Fetch(in_rowset, statuses.data(), &fetched);
                for (const std::string& record : TakeCells(text.size()))
                {
                    out_records.push_back(record);
                }
                if (rc == SQL_NO_DATA)
                {
                    std::sort(out_records.begin(), out_records.end());
                    return text;
                }
                EXPECT_GE(in_rowset, fetched);
                for (SQLULEN row = 0; row < std::min(fetched, in_rowset); ++row)
                {
                    const unsigned char* at = &rows[row * ROW];
                    std::string line = "status " + std::to_string(statuses[row]);
                    for (unsigned short col = 0; col < COLUMNS && statuses[row] != SQL_ROW_ERROR; ++col)
                    {
                        SQLLEN length = 0;
                        std::memcpy(&length, at + COLUMNS * STRIDE + col * sizeof(SQLLEN), sizeof(length));
                        line += " | " + std::to_string(length) + ":";
                        for (size_t k = 0; k < STRIDE && at[col * STRIDE + k] != 0xAB; ++k)
                        {
                            line += std::to_string(at[col * STRIDE + k]) + ".";
                        }
                    }
                    text.push_back(line);
                }
            }
            ADD_FAILURE() << "no end of the rows";
            return text;
        };
        std::vector<std::string> rowByRowRecords;
        std::vector<std::string> blockRecords;
        const std::vector<std::string> rowByRow = fetchAll(1, rowByRowRecords);
        EXPECT_EQ(7u, rowByRow.size());
        EXPECT_EQ(rowByRow, fetchAll(ROWSET, blockRecords));
        EXPECT_EQ(rowByRowRecords, blockRecords);
    }
}

// A TIMESTAMP the driver cannot decode is an error of its own row: in a
// rowset, the rows around it are delivered, and the rowsets after it are
// whole again. In each encoding: a year the calendar refuses, and seconds
// with a million microseconds or more.
TEST_F(FetchOverTheDataStore, UndecodableTimestampFailsItsRowOnly)
{
    const int64_t day = PelloxTest::daysFromCivil(2012, 2, 1) * 86400000000LL;
    int64_t goodSeconds = 0;
    ASSERT_TRUE(PelloxTest::encodeTimestampSeconds(day, goodSeconds));
    struct Case
    {
        const char* version;
        int level;
        int64_t good;
        int64_t bad;
        const char* state;
    };
    const Case cases[] = {
        { "PelloxServer 3.3.0", 2, PelloxTest::encodeTimestampJulian(day), 9000000000000000000LL, "HY000 TimestampOutOfRange" },
        { "PelloxServer 3.2.1", 1, goodSeconds, (goodSeconds & ~int64_t(0xFFFFFFFF)) | 1000000, "22007 InvalidDatetimeValue" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        m_server->setServerVersion(c.version);
        Disconnect();
        Connect();
        ASSERT_EQ(c.level, m_server->timestampLevel());
        const std::string table = "bad" + std::to_string(c.level);
        std::string script = "regex: .*FROM \"" + table + "\".*\ncolumns: i INTEGER, t TIMESTAMP raw\n";
        for (int row = 0; row < 16; ++row)
        {
            script += "row: " + std::to_string(row) + " | " + std::to_string((row == 2 || row == 4 || row == 13) ? c.bad : c.good) + "\n";
        }
        m_server->addScriptedAnswers(PelloxTest::parseScript(script));
        m_server->setBatchSize(3);
        ASSERT_EQ(SQL_SUCCESS, Run("SELECT i, t FROM " + table)) << TakeStates();
        SQLINTEGER numbers[4] = {};
        SQLLEN numberLengths[4] = {};
        SQL_TIMESTAMP_STRUCT timestamps[4] = {};
        SQLLEN timestampLengths[4] = {};
        SetARD(SQL_DESC_ARRAY_SIZE, 4);
        Bind(1, SQL_C_SLONG, numbers, 0, numberLengths);
        Bind(2, SQL_C_TYPE_TIMESTAMP, timestamps, 0, timestampLengths);
        std::vector<SQLUSMALLINT> statuses(4);
        SQLULEN fetched = 0;
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(4, statuses.data(), &fetched));
        EXPECT_EQ(4u, fetched);
        EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_ROW_SUCCESS, SQL_ROW_SUCCESS, SQL_ROW_ERROR, SQL_ROW_SUCCESS }), statuses);
        EXPECT_EQ(3, numbers[3]);
        EXPECT_EQ(2012, timestamps[3].year);
        EXPECT_EQ(c.state, TakeStates());
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(4, statuses.data(), &fetched));
        EXPECT_EQ(4u, fetched);
        EXPECT_EQ(SQL_ROW_ERROR, statuses[0]);
        EXPECT_EQ(6, numbers[2]);
        EXPECT_EQ(c.state, TakeStates());
        EXPECT_EQ(SQL_SUCCESS, Fetch(4, statuses.data(), &fetched));
        EXPECT_EQ(4u, fetched);
        EXPECT_EQ(std::vector<SQLUSMALLINT>(4, SQL_ROW_SUCCESS), statuses);
        EXPECT_EQ(11, numbers[3]);
        EXPECT_EQ(2012, timestamps[3].year);
        EXPECT_EQ(2u, timestamps[3].month);
        EXPECT_EQ(SQL_SUCCESS_WITH_INFO, Fetch(4, statuses.data(), &fetched));
        EXPECT_EQ(4u, fetched);
        EXPECT_EQ((std::vector<SQLUSMALLINT>{ SQL_ROW_SUCCESS, SQL_ROW_ERROR, SQL_ROW_SUCCESS, SQL_ROW_SUCCESS }), statuses);
        EXPECT_EQ(15, numbers[3]);
        EXPECT_EQ(c.state, TakeStates());
        EXPECT_EQ(SQL_NO_DATA, Fetch(4, statuses.data(), &fetched));
    }
}

// Text that is not UTF-8 fails its own row when read as wide characters: in
// a rowset the rows around it are delivered with their values, and the next
// rowset starts right after it, as when the rows are fetched one at a time.
TEST_F(FetchOverTheDataStore, UndecodableTextFailsItsRowOnly)
{
    std::string script = "regex: .*FROM \"undecodable\".*\ncolumns: id INTEGER, v VARCHAR\n";
    for (int row = 1; row <= 8; ++row)
    {
        const std::string text = (row == 2) ? "b\\xFFd" : (row == 7) ? "\\xC3(" : "v" + std::to_string(row);
        script += "row: " + std::to_string(row) + " | " + text + "\n";
    }
    m_server->addScriptedAnswers(PelloxTest::parseScript(script));
    m_server->setBatchSize(3);
    for (SQLULEN rowset : { 1, 4 })
    {
        SCOPED_TRACE(rowset);
        ASSERT_EQ(SQL_SUCCESS, Run("SELECT id, v FROM undecodable")) << TakeStates();
        SQLINTEGER numbers[4] = {};
        SQLLEN numberLengths[4] = {};
        std::vector<unsigned char> texts = SqlWcharBuffer(4 * 8);
        SQLLEN textLengths[4] = {};
        SetARD(SQL_DESC_ARRAY_SIZE, static_cast<intptr_t>(rowset));
        Bind(1, SQL_C_SLONG, numbers, 0, numberLengths);
        Bind(2, SQL_C_WCHAR, texts.data(), 8 * UnitSize(), textLengths);
        std::vector<SQLUSMALLINT> statuses;
        std::string values;
        std::string records;
        SQLRETURN rc = SQL_SUCCESS;
        for (int calls = 0; calls < 10 && rc != SQL_NO_DATA; ++calls)
        {
            SQLUSMALLINT rowStatuses[4] = {};
            SQLULEN fetched = 0;
            rc = Fetch(rowset, rowStatuses, &fetched);
            EXPECT_EQ(rc == SQL_NO_DATA, fetched == 0);
            for (SQLULEN row = 0; row < fetched && row < rowset; ++row)
            {
                statuses.push_back(rowStatuses[row]);
                if (rowStatuses[row] != SQL_ROW_ERROR)
                {
                    values += std::to_string(numbers[row]) + ":" + ReadSqlWchar(texts.data() + row * 8 * UnitSize()) + " ";
                }
            }
            for (const std::string& record : TakeCells(statuses.size() - fetched))
            {
                records += record + "; ";
            }
        }
        EXPECT_EQ((std::vector<SQLUSMALLINT>{ 0, 5, 0, 0, 0, 0, 5, 0 }), statuses);
        EXPECT_EQ("1:v1 3:v3 4:v4 5:v5 6:v6 8:v8 ", values);
        EXPECT_EQ("row 2, column 2: HY000 ICUConvErrNotRecog; row 7, column 2: HY000 ICUConvErrNotRecog; ", records);
    }
}
