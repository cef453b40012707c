// A handle's diagnostic area: posts, SQLSTATEs under each ODBC version, the
// ODBC order of records, the header, the wide reads and their truncation.
#include "odbc/FixedMessageSource.h"
#include "odbc/OdbcTestSupport.h"

#include "dsi/ExecutedSQLInfo.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/exceptions/DataWarningOrError.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace Kolvo::ODBC;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    class DiagManagerTest : public testing::Test
    {
    protected:
        void SetUp() override { UseOdbcTestProcess(); }

        // A manager over fixed texts.
        std::unique_ptr<DiagManager> Make(std::set<std::string> in_missing = {})
        {
            m_source = new FixedMessageSource(std::move(in_missing));
            return std::unique_ptr<DiagManager>(new DiagManager(SharedPtr<IMessageSource>(m_source), kolvo_wstring(L""), kolvo_wstring(L"")));
        }

        // A string field through SQLGetDiagFieldW into a large buffer.
        static std::string Field(DiagManager& io_manager, int in_record, int in_identifier, SQLRETURN* out_result = nullptr)
        {
            // The length handed over is the vector's size, which counts bytes, as SQLGetDiagFieldW
            // expects for its room.
            std::vector<unsigned char> buffer = SqlWcharBuffer(512);
            SQLSMALLINT length = -99;
            const SQLRETURN result = io_manager.SQLGetDiagFieldW(static_cast<int16_t>(in_record), static_cast<int16_t>(in_identifier),
                buffer.data(), static_cast<int16_t>(buffer.size()), &length);
            if (out_result != nullptr)
            {
                *out_result = result;
            }
            // A failed read becomes a text such as "<-1>" for SQL_ERROR or "<100>" for
            // SQL_NO_DATA, so it cannot pass for an empty field.
            return (result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO) ? ReadSqlWchar(buffer.data()) : "<" + std::to_string(result) + ">";
        }

        // T must be the type ODBC gives the field: SQLLEN for row numbers and row counts,
        // SQLINTEGER for the record count, native code and column number. The callee writes
        // through an untyped pointer and is told no size, so a wrong T would read or write the
        // wrong number of bytes.
        template <typename T>
        static T Number(DiagManager& io_manager, int in_record, int in_identifier, SQLRETURN* out_result = nullptr)
        {
            // A mark for a field that was not written; it differs from 0 and from the -1, -2 and
            // -3 that the tests use as row numbers.
            T value = -99;
            const SQLRETURN result = io_manager.SQLGetDiagFieldW(
                static_cast<int16_t>(in_record), static_cast<int16_t>(in_identifier), &value, 0, nullptr);
            if (out_result != nullptr)
            {
                *out_result = result;
            }
            return value;
        }

        // Takes the count from the header and then reads records 1 to count, so the states come in
        // the order an application sees, not in the order of posting.
        static std::vector<std::string> States(DiagManager& io_manager)
        {
            std::vector<std::string> states;
            const int count = Number<SQLINTEGER>(io_manager, 0, SQL_DIAG_NUMBER);
            for (int record = 1; record <= count; ++record)
            {
                states.push_back(Field(io_manager, record, SQL_DIAG_SQLSTATE));
            }
            return states;
        }

        // Not owned: Make hands the object to a SharedPtr and keeps this pointer only to ask for
        // the number of lookups. Each further Make points it at the newer source.
        FixedMessageSource* m_source = nullptr;
    };
}

TEST_F(DiagManagerTest, NewAreaHasAnEmptyHeaderAndNoRecords)
{
    std::unique_ptr<DiagManager> manager = Make();
    // Header fields ignore the record number, so even 7 answers in an area without records.
    for (int record : { 0, 1, 7 })
    {
        EXPECT_EQ(0, Number<SQLINTEGER>(*manager, record, SQL_DIAG_NUMBER));
        EXPECT_EQ(0, Number<SQLLEN>(*manager, record, SQL_DIAG_ROW_COUNT));
        EXPECT_EQ(0, Number<SQLLEN>(*manager, record, SQL_DIAG_CURSOR_ROW_COUNT));
        EXPECT_EQ(0, Number<SQLINTEGER>(*manager, record, SQL_DIAG_DYNAMIC_FUNCTION_CODE));
        EXPECT_EQ("", Field(*manager, record, SQL_DIAG_DYNAMIC_FUNCTION));
    }
    SQLRETURN result = 0;
    // A record field, unlike the header fields above, needs its record to exist.
    Field(*manager, 1, SQL_DIAG_SQLSTATE, &result);
    EXPECT_EQ(SQL_NO_DATA, result);
    EXPECT_EQ(SQL_NO_DATA, manager->SQLGetDiagRecW(1, nullptr, nullptr, nullptr, 0, nullptr));
    EXPECT_FALSE(manager->HasError());
    EXPECT_FALSE(manager->HasWarning());
}

TEST_F(DiagManagerTest, RecordNumbersOutsideTheRecords)
{
    std::unique_ptr<DiagManager> manager = Make();
    for (int i = 0; i < 3; ++i)
    {
        manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    }
    for (int record : { 0, -1, 4 })
    {
        // Numbers below 1 are an error, while a number past the end is merely no data: with three
        // records, 0 and -1 give SQL_ERROR and 4 gives SQL_NO_DATA.
        const SQLRETURN expected = (record < 1) ? SQL_ERROR : SQL_NO_DATA;
        SQLRETURN result = 0;
        Field(*manager, record, SQL_DIAG_MESSAGE_TEXT, &result);
        EXPECT_EQ(expected, result) << record;
        Field(*manager, record, SQL_DIAG_SERVER_NAME, &result);
        EXPECT_EQ(expected, result) << record;
        EXPECT_EQ(expected, manager->SQLGetDiagRecW(static_cast<int16_t>(record), nullptr, nullptr, nullptr, 0, nullptr)) << record;
    }
    // These fields exist but are empty. Field would have returned a text in angle brackets had the
    // read failed.
    EXPECT_EQ("", Field(*manager, 3, SQL_DIAG_SERVER_NAME));
    EXPECT_EQ("", Field(*manager, 3, SQL_DIAG_CONNECTION_NAME));
    // The failed reads above added no records of their own.
    EXPECT_EQ(3, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
}

TEST_F(DiagManagerTest, FieldsOfARecord)
{
    std::unique_ptr<DiagManager> manager = Make();
    manager->PostError(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"InvalidDescIndex"), { kolvo_wstring(L"4") }, 12, 3);
    EXPECT_EQ("07009", Field(*manager, 1, SQL_DIAG_SQLSTATE));
    EXPECT_EQ("text of InvalidDescIndex 4", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    // The post passes no native code; it comes with the text looked up from the message source.
    EXPECT_EQ(7, Number<SQLINTEGER>(*manager, 1, SQL_DIAG_NATIVE));
    EXPECT_EQ(12, Number<SQLLEN>(*manager, 1, SQL_DIAG_ROW_NUMBER));
    EXPECT_EQ(3, Number<SQLINTEGER>(*manager, 1, SQL_DIAG_COLUMN_NUMBER));
    EXPECT_EQ("ISO 9075", Field(*manager, 1, SQL_DIAG_CLASS_ORIGIN));
    EXPECT_EQ("ISO 9075", Field(*manager, 1, SQL_DIAG_SUBCLASS_ORIGIN));
    EXPECT_TRUE(manager->HasError());

    // An identifier that no table names, the return code among them.
    for (int identifier : { SQL_DIAG_RETURNCODE, 9999, -1 })
    {
        SQLRETURN result = 0;
        Field(*manager, 1, identifier, &result);
        EXPECT_EQ(SQL_ERROR, result) << identifier;
    }
    // A string field never goes to a negative (binary) buffer length.
    for (int length : { -1, static_cast<int>(SQL_NTS) })
    {
        std::vector<unsigned char> buffer = SqlWcharBuffer(16);
        EXPECT_EQ(SQL_ERROR, manager->SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, buffer.data(), static_cast<int16_t>(length), nullptr)) << length;
    }
    // Still the one posted record: reading diagnostics, even with bad arguments, must not change
    // the area being read.
    EXPECT_EQ(1, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
}

TEST_F(DiagManagerTest, SQLStatesFollowTheODBCVersion)
{
    struct Case
    {
        uint32_t m_version;
        // The SQLSTATE expected from a post by a predefined state, which is translated to the
        // version in force.
        const char* m_byState;
        // The SQLSTATE expected from a state made from a string, which passes through unchanged,
        // under ODBC 2 as well.
        const char* m_custom;
    };
    for (const Case& c : { Case{ SQL_OV_ODBC2, "S1002", "42S02" }, Case{ SQL_OV_ODBC3, "07009", "42S02" },
             Case{ SQL_OV_ODBC3_80, "07009", "42S02" } })
    {
        std::unique_ptr<DiagManager> manager = Make();
        manager->SetODBCVersion(c.m_version);
        manager->PostError(DIAG_INVALID_DSCPTR_INDEX, ODBC_ERROR, kolvo_wstring(L"InvalidDescIndex"), -1, -1);
        ErrorException custom(SQLState::FromString("42S02"), ODBC_ERROR, kolvo_wstring(L"Custom"));
        manager->PostError(custom);
        ODBCInternalException internal(kolvo_wstring(L"InvalidConnStr"));
        manager->PostError(internal);
        const std::vector<std::string> states = States(*manager);
        ASSERT_EQ(3u, states.size());
        EXPECT_EQ(c.m_byState, states[0]) << c.m_version;
        EXPECT_EQ(c.m_custom, states[1]) << c.m_version;
        // The exception is given a message key only, so its record carries the general error state
        // in the spelling of the version.
        EXPECT_EQ(c.m_version == SQL_OV_ODBC2 ? "S1000" : "HY000", states[2]) << c.m_version;
        // Asked in ODBC 3.x form, whatever the version.
        EXPECT_TRUE(manager->HasRecordWithODBC3xState(SQLState::FromString("07009"))) << c.m_version;
        EXPECT_FALSE(manager->HasRecordWithODBC3xState(SQLState::FromString("08001"))) << c.m_version;
    }
}

TEST_F(DiagManagerTest, StatesAreClampedToTheirKind)
{
    std::unique_ptr<DiagManager> manager = Make();
    // A warning state posted as an error is a general error.
    ErrorException warningAsError(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTrunc"));
    manager->PostError(warningAsError);
    EXPECT_EQ("HY000", Field(*manager, 1, SQL_DIAG_SQLSTATE));
    manager->Clear();
    // An error state posted as a preformatted warning keeps its SQLSTATE
    // with the general warning state: it ranks with the errors (201) and is
    // ISO-defined.
    manager->PostPreformattedWarning(DIAG_INVALID_CHAR_VALUE_FOR_CAST, 5, kolvo_wstring(L"cast"), -1, -1);
    // The same five characters are posted twice, first built from a string and then as the
    // predefined state. The SQLSTATEs read alike, and only the subclass origin below tells them
    // apart.
    manager->PostWarning(SQLState::FromString("01S07"), ODBC_ERROR, kolvo_wstring(L"FractionalTrunc"), -1, -1);
    manager->PostWarning(DIAG_FRACTIONAL_TRUNC, ODBC_ERROR, kolvo_wstring(L"FractionalTrunc"), -1, -1);
    EXPECT_EQ((std::vector<std::string>{ "22018", "01S07", "01S07" }), States(*manager));
    EXPECT_EQ("cast", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    EXPECT_EQ(5, Number<SQLINTEGER>(*manager, 1, SQL_DIAG_NATIVE));
    EXPECT_EQ("ISO 9075", Field(*manager, 1, SQL_DIAG_SUBCLASS_ORIGIN));
    // The custom 01S07 carries the general warning state, the other its own.
    EXPECT_EQ("ISO 9075", Field(*manager, 2, SQL_DIAG_SUBCLASS_ORIGIN));
    EXPECT_EQ("ODBC 3.0", Field(*manager, 3, SQL_DIAG_SUBCLASS_ORIGIN));
    // The flags follow the way a record was posted, not its SQLSTATE: 22018 came in as a warning
    // and sets no error.
    EXPECT_FALSE(manager->HasError());
    EXPECT_TRUE(manager->HasWarning());
}

TEST_F(DiagManagerTest, RecordsReadInODBCOrder)
{
    std::unique_ptr<DiagManager> manager = Make();
    // Posted in an order that the sort must change.
    manager->PostWarning(DIAG_FRACTIONAL_TRUNC, ODBC_ERROR, kolvo_wstring(L"W"), 2, -1);
    manager->PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"W"), 2, -1);
    manager->PostError(SQLState::FromString("02000"), ODBC_ERROR, kolvo_wstring(L"E"), 2, -1);
    manager->PostError(DIAG_COMM_LINK_FAILURE, ODBC_ERROR, kolvo_wstring(L"E"), 2, -1);
    manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"E"), 2, -1);
    manager->PostError(DIAG_SERIALIZATION_FAILURE, ODBC_ERROR, kolvo_wstring(L"E"), 2, -1);
    manager->PostError(DIAG_TRANSACTION_ROLLED_BACK, ODBC_ERROR, kolvo_wstring(L"E"), 2, -1);
    manager->PostWarning(DIAG_FRACTIONAL_TRUNC, ODBC_ERROR, kolvo_wstring(L"W"), 1, -1);
    manager->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"W"), -1, -1);
    manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"E"), -2, -1);
    // The row number decides first, so the warnings of rows -1 and 1 come before the errors of row
    // 2. Within row 2 the transaction failures 40001 and 25S03 lead, then the other errors, then
    // 02000, then the warnings. Posting order does not carry over: HY000 precedes 08S01 and 01004
    // precedes 01S07, though each was posted later.
    EXPECT_EQ((std::vector<std::string>{ "HY000", "01000", "01S07", "40001", "25S03", "HY000", "08S01", "02000", "01004", "01S07" }),
        States(*manager));
    const std::vector<SQLLEN> expectedRows = { -2, -1, 1, 2, 2, 2, 2, 2, 2, 2 };
    for (size_t i = 0; i < expectedRows.size(); ++i)
    {
        EXPECT_EQ(expectedRows[i], Number<SQLLEN>(*manager, static_cast<int>(i + 1), SQL_DIAG_ROW_NUMBER)) << i;
    }
    // A post after reading sorts again at the next read.
    manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"E"), -3, -1);
    EXPECT_EQ(-3, Number<SQLLEN>(*manager, 1, SQL_DIAG_ROW_NUMBER));
}

TEST_F(DiagManagerTest, ClearGivesRecordsBackForReuse)
{
    std::unique_ptr<DiagManager> manager = Make();
    for (int i = 0; i < 3; ++i)
    {
        manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    }
    // Written straight into the header, to show that Clear resets the header as well as the
    // records.
    manager->GetHeader().m_rowCount = 42;
    manager->Clear();
    EXPECT_EQ(0, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
    EXPECT_EQ(0, Number<SQLLEN>(*manager, 0, SQL_DIAG_ROW_COUNT));
    // Clear moves the three records into a pool instead of freeing them, and the next post takes
    // one back out, which leaves two.
    EXPECT_EQ(3u, manager->GetPoolSize());
    EXPECT_FALSE(manager->HasError());
    manager->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"W"), -1, -1);
    EXPECT_EQ(2u, manager->GetPoolSize());
    // The reused record holds the new post only.
    EXPECT_EQ("01000", Field(*manager, 1, SQL_DIAG_SQLSTATE));
    EXPECT_EQ("text of W", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    // The first Clear returns the one record in use, 2 + 1 = 3. The second finds none and must not
    // return the same record again.
    manager->Clear();
    manager->Clear();
    EXPECT_EQ(3u, manager->GetPoolSize());
}

// Every call clears its handle's area first, while another thread may post
// into it. A post stays whole unless a clear ran after it began: with every
// clear begun before the post ended before it, its record is there. Read
// under its lock, the area is never half cleared: its records are a run of
// consecutive posts and the error flag says whether there are any. A clear
// or a post that never returns fails the test at once.
TEST_F(DiagManagerTest, AClearRacingAPostLosesNoRecordAndLeavesNoHalf)
{
    std::unique_ptr<DiagManager> manager = Make();
    const int POSTS = 3000;
    // Whether the area holds row in_row (0: any), and whether it is whole.
    const auto read = [&manager](SQLLEN in_row, bool& out_whole) {
        // Held over all the reads below, so that the count, the flag and the rows belong to one
        // moment. Without it, a clear between the count and a row would look like a half-cleared
        // area.
        CriticalSectionGuard guard(manager->GetLock());
        const int count = Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER);
        out_whole = (manager->HasError() == (count > 0));
        bool found = false;
        SQLLEN previous = 0;
        for (int record = 1; record <= count; ++record)
        {
            const SQLLEN row = Number<SQLLEN>(*manager, record, SQL_DIAG_ROW_NUMBER);
            // The one poster numbers its rows upwards and records sort by row, so what is left
            // after a clear is a run such as 6, 7, 8. The first may have any number; a gap after
            // it, such as 6, 8, means that a clear or post was seen half done.
            out_whole = out_whole && (record == 1 || row == previous + 1);
            found = found || (row == in_row);
            previous = row;
        }
        return found;
    };
    std::atomic<bool> stop(false);
    // Raised before each clear, while its partner is raised after. A clear that is under way shows
    // as begun being one more than ended.
    std::atomic<long> begun(0);
    std::atomic<long> ended(0);
    std::future<int> clearer = std::async(std::launch::async, [&] {
        int halves = 0;
        bool whole = true;
        while (!stop.load())
        {
            // This must come before Clear: counted afterwards, a clear could remove a record
            // unnoticed and the poster would report it lost.
            ++begun;
            manager->Clear();
            ++ended;
            read(0, whole);
            halves += whole ? 0 : 1;
        }
        return halves;
    });
    std::future<std::pair<int, int>> poster = std::async(std::launch::async, [&] {
        std::pair<int, int> lostAndHalves(0, 0);
        bool whole = true;
        for (int row = 1; row <= POSTS; ++row)
        {
            // Ended is read before the post and begun after the read, which makes the test strict
            // in one direction only. With 5 ended and then 5 begun, no clear overlapped the post
            // and its record must be there. With 5 ended and 6 begun, the sixth may rightly have
            // removed it, so a missing record is not counted.
            const long clearsBefore = ended.load();
            manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"E"), row, 1);
            const bool found = read(row, whole);
            lostAndHalves.first += (!found && begun.load() == clearsBefore) ? 1 : 0;
            lostAndHalves.second += whole ? 0 : 1;
        }
        return lostAndHalves;
    });
    // One deadline for both waits, so the test takes no more than about a minute even when both
    // threads hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const bool posted = poster.wait_until(deadline) == std::future_status::ready;
    // Set before waiting for the clearer, whose loop ends on nothing else, and set even when the
    // poster did not finish.
    stop = true;
    if (!posted || clearer.wait_until(deadline) != std::future_status::ready)
    {
        ADD_FAILURE() << "a post or a clear never returned";
        // Leaving the test normally would hang: the destructor of a future from std::async waits
        // for its thread, and that thread may never return.
        std::abort();
    }
    const std::pair<int, int> lostAndHalves = poster.get();
    EXPECT_EQ(0, lostAndHalves.first) << "records lost";
    EXPECT_EQ(0, lostAndHalves.second + clearer.get()) << "half-cleared areas seen";
    // Guards against an empty pass in which the clearer never ran beside the posts.
    EXPECT_GT(ended.load(), 0);
}

TEST_F(DiagManagerTest, DynamicFunctionFromTheExecutedStatement)
{
    std::unique_ptr<DiagManager> manager = Make();
    manager->UpdateDynamicFunctionFields(*Kolvo::DSI::ExecutedSQLInfo::SELECT_CURSOR);
    // A post must leave the dynamic function fields of the header alone; only the Clear below
    // resets them.
    manager->PostWarning(DIAG_GENERAL_WARNING, ODBC_ERROR, kolvo_wstring(L"W"), -1, -1);
    EXPECT_EQ("SELECT CURSOR", Field(*manager, 0, SQL_DIAG_DYNAMIC_FUNCTION));
    EXPECT_EQ(SQL_DIAG_SELECT_CURSOR, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_DYNAMIC_FUNCTION_CODE));
    manager->Clear();
    EXPECT_EQ("", Field(*manager, 0, SQL_DIAG_DYNAMIC_FUNCTION));
}

TEST_F(DiagManagerTest, DiagRecReportsLengthsInCharactersAndDiagFieldInBytes)
{
    std::unique_ptr<DiagManager> manager = Make();
    manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr"), -1, -1);
    const std::string text = "text of GenErr";
    const int16_t length = static_cast<int16_t>(text.size());

    // Room for the five characters of a SQLSTATE and the terminator.
    std::vector<unsigned char> state = SqlWcharBuffer(6);
    std::vector<unsigned char> message = SqlWcharBuffer(32);
    SQLINTEGER native = 0;
    SQLSMALLINT textLength = 0;
    // The text has 14 characters. Room for 14 includes the terminator, so 13 are copied and the
    // call warns, yet the length reported is the full 14. The next call, with room for 15,
    // succeeds.
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, manager->SQLGetDiagRecW(1, state.data(), &native, message.data(), length, &textLength));
    EXPECT_EQ("HY000", ReadSqlWchar(state.data()));
    EXPECT_EQ(7, native);
    EXPECT_EQ(length, textLength);
    EXPECT_EQ(text.substr(0, text.size() - 1), ReadSqlWchar(message.data()));
    EXPECT_EQ(SQL_SUCCESS, manager->SQLGetDiagRecW(1, nullptr, nullptr, message.data(), length + 1, &textLength));
    EXPECT_EQ(text, ReadSqlWchar(message.data()));
    // Only the length.
    textLength = 0;
    EXPECT_EQ(SQL_SUCCESS, manager->SQLGetDiagRecW(1, nullptr, nullptr, nullptr, 0, &textLength));
    EXPECT_EQ(length, textLength);

    // The same limit in bytes: with units of 2 bytes, 28 bytes cut the text and 30 hold it. The
    // reported length is the full text without its terminator in both cases.
    const int16_t bytes = static_cast<int16_t>(length * UnitSize());
    EXPECT_EQ(SQL_SUCCESS_WITH_INFO, manager->SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, message.data(), bytes, &textLength));
    EXPECT_EQ(bytes, textLength);
    EXPECT_EQ(SQL_SUCCESS, manager->SQLGetDiagFieldW(1, SQL_DIAG_MESSAGE_TEXT, message.data(), bytes + UnitSize(), &textLength));
    EXPECT_EQ(text, ReadSqlWchar(message.data()));
}

TEST_F(DiagManagerTest, EveryRecordUpToTheLargestRecordNumberIsRead)
{
    std::unique_ptr<DiagManager> manager = Make();
    // Three more than 32767, the largest record number an SQLSMALLINT can carry.
    const int count = 32770;
    for (int i = 0; i < count; ++i)
    {
        // The index serves as native code and as row number. Sorting by row then keeps the posting
        // order, so record n must have the native code n - 1.
        manager->PostPreformattedError(DIAG_GENERAL_ERROR, i, kolvo_wstring(L"e"), i, -1);
    }
    EXPECT_EQ(count, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
    for (int record = 1; record <= 32767; ++record)
    {
        ASSERT_EQ(record - 1, Number<SQLINTEGER>(*manager, record, SQL_DIAG_NATIVE)) << record;
    }
    // The header field above gives the true count of 32770, while this count stops at the last
    // record that can be addressed.
    EXPECT_EQ(32767, manager->GetNumberOfRecords());
}

TEST_F(DiagManagerTest, ODBCVersions)
{
    std::unique_ptr<DiagManager> manager = Make();
    EXPECT_EQ(static_cast<uint32_t>(SQL_OV_ODBC3_80), manager->GetODBCVersion());
    try
    {
        manager->SetODBCVersion(4);
        FAIL() << "version 4 taken";
    }
    catch (const ErrorException& e)
    {
        EXPECT_EQ(DIAG_INVALID_ATTR_VAL, e.GetStateKey());
        EXPECT_EQ("InvalidAttrVal", Utf8(e.GetMessageKeyOrText()));
    }
    // The refused version must leave the one in force untouched.
    EXPECT_EQ(static_cast<uint32_t>(SQL_OV_ODBC3_80), manager->GetODBCVersion());
    const struct
    {
        uint32_t m_version;
        bool m_atLeast380;
        bool m_atLeast3;
        bool m_atLeast2;
    } cases[] = { { SQL_OV_ODBC3_80, true, true, true }, { SQL_OV_ODBC3, false, true, true }, { SQL_OV_ODBC2, false, false, true } };
    for (const auto& c : cases)
    {
        manager->SetODBCVersion(c.m_version);
        EXPECT_EQ(c.m_atLeast380, manager->IsAtLeastODBCVersion(SQL_OV_ODBC3_80)) << c.m_version;
        EXPECT_EQ(c.m_atLeast3, manager->IsAtLeastODBCVersion(SQL_OV_ODBC3)) << c.m_version;
        EXPECT_EQ(c.m_atLeast2, manager->IsAtLeastODBCVersion(SQL_OV_ODBC2)) << c.m_version;
        // Every version in the table is numerically above 1, yet the answer is false: a version
        // that is not one of the known ones is never reached.
        EXPECT_FALSE(manager->IsAtLeastODBCVersion(1)) << c.m_version;
    }
}

TEST_F(DiagManagerTest, TruncationWarningsShareOneTextWithoutLookups)
{
    std::unique_ptr<DiagManager> manager = Make();
    manager->SetODBCVersion(SQL_OV_ODBC2);
    // Taken after construction and after the version is set, so only lookups caused by the posts
    // are counted.
    const int lookups = m_source->GetLookups();
    for (int i = 0; i < 100; ++i)
    {
        // The parameter does not reach the text: for this key the shared text is used as it
        // stands, as the check on record 102 shows.
        manager->PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(TRUNCATION_WARNING_KEY), { kolvo_wstring(L"ignored") }, i, 2);
    }
    const DiagManager::CellCoordinate cells[] = { { 200, 1 }, { 200, 4 } };
    manager->PostTruncationWarnings(cells, 2);
    // A count of 0 posts nothing although the array is not empty, so the total is 100 + 2 = 102.
    manager->PostTruncationWarnings(cells, 0);
    EXPECT_EQ(lookups, m_source->GetLookups());
    EXPECT_EQ(102, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
    EXPECT_EQ("01004", Field(*manager, 1, SQL_DIAG_SQLSTATE));
    EXPECT_EQ("text of StrRightTruncWarn", Field(*manager, 102, SQL_DIAG_MESSAGE_TEXT));
    EXPECT_EQ(4, Number<SQLINTEGER>(*manager, 102, SQL_DIAG_COLUMN_NUMBER));
    // Another key of the same state is looked up.
    manager->PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(L"StrRightTrunc"), { kolvo_wstring(L"p") }, -1, -1);
    // Exactly one lookup more, because the shared text belongs to the truncation key and not to
    // the SQLSTATE 01004. With row -1 this record sorts before the rows 0 to 200 and is read as
    // number 1.
    EXPECT_EQ(lookups + 1, m_source->GetLookups());
    EXPECT_EQ("text of StrRightTrunc p", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
}

TEST_F(DiagManagerTest, MissingTruncationTextIsReportedOnce)
{
    std::unique_ptr<DiagManager> manager = Make({ "StrRightTruncWarn" });
    // The record is there before anything was posted, so the text is fetched when the manager is
    // made. A missing text becomes a warning then, instead of a fault at the first truncation.
    EXPECT_EQ((std::vector<std::string>{ "01000" }), States(*manager));
    EXPECT_EQ(-1, Number<SQLINTEGER>(*manager, 1, SQL_DIAG_NATIVE));
    EXPECT_EQ("no message StrRightTruncWarn", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    manager->Clear();
    EXPECT_EQ(0, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
    // A locale whose files lack it reports it again.
    std::unique_ptr<DiagManager> other = Make({ "xx-XX" });
    // Nothing is missing for the initial locale, so the area starts empty; SetLocale fetches the
    // text again and only then finds it absent.
    EXPECT_EQ(0, Number<SQLINTEGER>(*other, 0, SQL_DIAG_NUMBER));
    other->SetLocale("xx-XX");
    EXPECT_EQ("xx-XX", other->GetLocale());
    EXPECT_EQ((std::vector<std::string>{ "01000" }), States(*other));
}

TEST_F(DiagManagerTest, WarningsFromExceptionsAndConversionOutcomes)
{
    std::unique_ptr<DiagManager> manager = Make();
    ErrorException keyed(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"Keyed"), { kolvo_wstring(L"a") }, 5, 6);
    // The state passed here replaces the exception's own DIAG_GENERAL_ERROR; the key and parameter
    // still give the text.
    manager->PostWarning(keyed, DIAG_OPT_VALUE_CHANGED);
    // The leading true marks a finished text: it is stored as given, with native code 3, and not
    // looked up as a key.
    ErrorException ready(true, DIAG_GENERAL_ERROR, 3, kolvo_wstring(L"ready text"), 5, 6);
    manager->PostWarning(ready, SQLState::FromString("01S09"));
    DataWarningOrError warning(false, DIAG_FRACTIONAL_TRUNC, kolvo_wstring(L"FractionalTrunc"), 8, 9);
    manager->PostDataWarningOrError(warning);
    // The first argument tells an error (true) from a warning (false). Both outcomes are for row
    // 8, where the error sorts first although it was posted second.
    DataWarningOrError error(true, DIAG_INDICATOR_VAR_REQUIRED, kolvo_wstring(L"NullIndPtrNotSupplied"), 8, 2);
    manager->PostDataWarningOrError(error);

    // The custom 01S09 has the general warning state and ranks before the
    // ODBC-defined 01S02.
    EXPECT_EQ((std::vector<std::string>{ "01S09", "01S02", "22002", "01S07" }), States(*manager));
    EXPECT_EQ("ready text", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    EXPECT_EQ(3, Number<SQLINTEGER>(*manager, 1, SQL_DIAG_NATIVE));
    EXPECT_EQ("text of Keyed a", Field(*manager, 2, SQL_DIAG_MESSAGE_TEXT));
    // Warnings from an exception never carry its row or column ...
    EXPECT_EQ(-1, Number<SQLLEN>(*manager, 1, SQL_DIAG_ROW_NUMBER));
    EXPECT_EQ(-1, Number<SQLLEN>(*manager, 2, SQL_DIAG_ROW_NUMBER));
    // ... while a conversion outcome keeps them.
    EXPECT_EQ(8, Number<SQLLEN>(*manager, 3, SQL_DIAG_ROW_NUMBER));
    EXPECT_EQ(2, Number<SQLINTEGER>(*manager, 3, SQL_DIAG_COLUMN_NUMBER));
    EXPECT_EQ(9, Number<SQLINTEGER>(*manager, 4, SQL_DIAG_COLUMN_NUMBER));
    EXPECT_TRUE(manager->HasError());
}

TEST_F(DiagManagerTest, CurrentExceptionsBecomeRecords)
{
    std::unique_ptr<DiagManager> manager = Make();
    const auto post = [&manager](const std::function<void()>& in_throw) {
        try
        {
            in_throw();
        }
        catch (...)
        {
            // Must be called inside the handler, while the exception is still the current one; the
            // method takes no argument and has to find it there.
            manager->PostCurrentException();
        }
    };
    post([] { throw ODBCInternalException(kolvo_wstring(L"InvalidConn")); });
    post([] { throw std::bad_alloc(); });
    post([] { throw std::runtime_error("broken"); });
    // An allocation failure has its own state, HY001, and its own text. Any other standard
    // exception becomes a general error, with its what() text, here "broken", as the parameter.
    EXPECT_EQ((std::vector<std::string>{ "HY000", "HY001", "HY000" }), States(*manager));
    EXPECT_EQ("text of InvalidConn", Field(*manager, 1, SQL_DIAG_MESSAGE_TEXT));
    EXPECT_EQ("text of MemAllocErr", Field(*manager, 2, SQL_DIAG_MESSAGE_TEXT));
    EXPECT_EQ("text of GenErr1 broken", Field(*manager, 3, SQL_DIAG_MESSAGE_TEXT));
}

TEST_F(DiagManagerTest, TextsComeFromTheMessageFiles)
{
    DiagManager manager(NewMessageSource(), kolvo_wstring(L""), kolvo_wstring(L""));
    // No record after construction means that the real files do contain the truncation text; its
    // absence would have shown as a 01000 warning.
    EXPECT_EQ(0, Number<SQLINTEGER>(manager, 0, SQL_DIAG_NUMBER));
    ODBCInternalException exception(kolvo_wstring(L"InvalidConnStr"));
    manager.PostError(exception);
    manager.PostWarning(DIAG_STR_RIGHT_TRUNC, ODBC_ERROR, kolvo_wstring(TRUNCATION_WARNING_KEY), {}, -1, -1);
    const std::string error = Field(manager, 1, SQL_DIAG_MESSAGE_TEXT);
    // Searched for, not compared whole, so other text may stand around it. The number in the text
    // is also the native code checked next.
    EXPECT_NE(std::string::npos, error.find("[ODBC] (1023) Invalid connection string.")) << error;
    EXPECT_EQ(1023, Number<SQLINTEGER>(manager, 1, SQL_DIAG_NATIVE));
    const std::string warning = Field(manager, 2, SQL_DIAG_MESSAGE_TEXT);
    EXPECT_NE(std::string::npos, warning.find("String data, right truncated.")) << warning;
    EXPECT_EQ(1065, Number<SQLINTEGER>(manager, 2, SQL_DIAG_NATIVE));
}

TEST_F(DiagManagerTest, PostsAndReadsFromSeveralThreads)
{
    std::unique_ptr<DiagManager> manager = Make();
    // A constant with a constant initializer, so the lambdas below can use it without capturing
    // it.
    const int perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
    {
        posters.emplace_back([&manager, t] {
            for (int i = 0; i < perThread; ++i)
            {
                manager->PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"E"), t, i);
            }
        });
    }
    std::thread reader([&manager] {
        for (int i = 0; i < perThread; ++i)
        {
            // The result is not checked, since the reader may run before the first post and find
            // no data. It is here to make reads, and the sorting they cause, overlap with the
            // posts.
            std::vector<unsigned char> buffer = SqlWcharBuffer(64);
            manager->SQLGetDiagRecW(1, nullptr, nullptr, buffer.data(), 64, nullptr);
        }
    });
    for (std::thread& poster : posters)
    {
        poster.join();
    }
    reader.join();
    // Counted after all threads are joined: 3 times 500 posts must leave 1500 records, none lost
    // to another thread or to the reader.
    EXPECT_EQ(3 * perThread, Number<SQLINTEGER>(*manager, 0, SQL_DIAG_NUMBER));
}
