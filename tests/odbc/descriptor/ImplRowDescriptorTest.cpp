// The implementation row descriptor: the fields computed from the current
// result's columns, the answers before a population and without columns,
// the refused changes, and the reset that lets a result go.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"

#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/interfaces/IConnection.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

using namespace Kolvo;
using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    // Most tests fill the descriptor from a short list of columns and read the fields back. The
    // last two build their columns by hand, because they need to destroy them early or give them
    // an unusual code.
    class ImplRowDescriptorTest : public StatementFixture
    {
    protected:
        ImplRowDescriptor& Ird() { return *m_statement->GetIRD(); }

        std::string Text(short in_record, short in_field)
        {
            // Holds 40 characters, while the call takes the size in bytes. A failed read is
            // reported without ending the test, and the function then returns whatever the buffer
            // holds.
            std::vector<unsigned char> buffer = SqlWcharBuffer(40);
            EXPECT_EQ(SQL_SUCCESS, Ird().SQLGetDescFieldW(in_record, in_field, buffer.data(), 40 * UnitSize(), nullptr))
                << Diag(Ird());
            return ReadSqlWchar(buffer.data());
        }
    };
}

TEST_F(ImplRowDescriptorTest, BeforeAPopulationOnlyThePointersAnswer)
{
    // One variable serves all the failing reads, since its value is not looked at.
    SQLSMALLINT count = 0;
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 0, SQL_DESC_COUNT, count));
    EXPECT_EQ("HY007/1322", Diag(Ird()));
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 1, SQL_DESC_TYPE, count));
    EXPECT_EQ("HY007/1322", Diag(Ird()));
    // The missing population is reported even with no output buffers for most of the arguments, so
    // the state check does not depend on them.
    EXPECT_EQ(SQL_ERROR, Ird().SQLGetDescRecW(1, nullptr, 0, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ("HY007/1322", Diag(Ird()));
    SQLULEN rows = 0;
    // The two pointers belong to the application and do not come from a result's columns, so they
    // can be set and read before there is any result.
    EXPECT_EQ(SQL_SUCCESS, Set(Ird(), 0, SQL_DESC_ROWS_PROCESSED_PTR, reinterpret_cast<intptr_t>(&rows)));
    EXPECT_EQ(&rows, Read<SQLULEN*>(Ird(), 0, SQL_DESC_ROWS_PROCESSED_PTR));
    EXPECT_EQ(nullptr, Read<void*>(Ird(), 0, SQL_DESC_ARRAY_STATUS_PTR));
}

TEST_F(ImplRowDescriptorTest, AResultWithoutColumnsHasNoCount)
{
    // Null stands for a result without columns. It still counts as a population: the answers
    // change from the HY007 error to SQL_NO_DATA.
    Ird().PopulateRecords(nullptr);
    // A marker that the count is not written when there is no data.
    SQLSMALLINT count = 77;
    int length = 0;
    EXPECT_EQ(SQL_NO_DATA, Ird().SQLGetDescFieldW(0, SQL_DESC_COUNT, &count, 0, &length));
    EXPECT_EQ("", Diag(Ird()));
    EXPECT_EQ(77, count);
    EXPECT_EQ(SQL_NO_DATA, Get(Ird(), 1, SQL_DESC_TYPE, count));
}

TEST_F(ImplRowDescriptorTest, RecordNumbersAndCustomIdentifiers)
{
    Ird().PopulateRecords(NewColumns({ { SQL_INTEGER, 0, "id" }, { SQL_VARCHAR, 10, "name" } }));
    EXPECT_EQ(2, Read<SQLSMALLINT>(Ird(), 0, SQL_DESC_COUNT));
    SQLSMALLINT value = 0;
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 0, SQL_DESC_TYPE, value));
    EXPECT_EQ("07009/1037", Diag(Ird()));
    // There are two columns, so record 3 is past the end, which is not an error. Record 0 is one
    // for a column field.
    EXPECT_EQ(SQL_NO_DATA, Get(Ird(), 3, SQL_DESC_TYPE, value));
    // An identifier outside the table is an error on a column, yet gives SQL_NO_DATA on record 0.
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 1, 2000, value));
    EXPECT_EQ("HY091", States(Ird()));
    EXPECT_EQ(SQL_NO_DATA, Get(Ird(), 0, 2000, value));
    SQLULEN size = 0;
    // This identifier is known but not readable on a row descriptor, and the state is the same as
    // for an unknown one.
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 1, SQL_DESC_ARRAY_SIZE, size));
    EXPECT_EQ("HY091", States(Ird()));
}

TEST_F(ImplRowDescriptorTest, FieldsOfTheColumns)
{
    // The columns cover a fixed-size type, a narrow and a wide string of equal length, a type with
    // fractional seconds, and a column without a name.
    Ird().PopulateRecords(NewColumns({ { SQL_INTEGER, 0, "id" }, { SQL_VARCHAR, 10, "name" }, { SQL_WVARCHAR, 10, "note" },
        { SQL_TYPE_TIMESTAMP, 0, "at" }, { SQL_TYPE_DATE, 0, "" } }));
    // Expected values are held as long long so that one table can cover fields of different
    // widths. The two strings show the units: both have a length of 10, but the wide one takes 20
    // or 40 bytes. The timestamp reports its six fractional digits as scale and as precision.
    const struct
    {
        short m_record;
        short m_field;
        long long m_value;
    } cases[] = {
        { 1, SQL_DESC_OCTET_LENGTH, 4 },
        { 2, SQL_DESC_OCTET_LENGTH, 10 },
        // Ten wide characters in the driver manager's code units.
        { 3, SQL_DESC_OCTET_LENGTH, 10 * UnitSize() },
        { 3, SQL_COLUMN_LENGTH, 10 * UnitSize() },
        { 2, SQL_DESC_PRECISION, 10 },
        { 2, SQL_DESC_LENGTH, 10 },
        { 4, SQL_DESC_SCALE, 6 },
        { 4, SQL_COLUMN_SCALE, 6 },
        { 4, SQL_DESC_PRECISION, 6 },
        { 4, SQL_DESC_TYPE, SQL_DATETIME },
        { 4, SQL_DESC_DATETIME_INTERVAL_CODE, SQL_CODE_TIMESTAMP },
        { 5, SQL_DESC_CONCISE_TYPE, SQL_TYPE_DATE },
        { 5, SQL_DESC_UNNAMED, SQL_UNNAMED },
        { 1, SQL_DESC_UNNAMED, SQL_NAMED },
        { 1, SQL_DESC_NULLABLE, SQL_NULLABLE },
        { 1, SQL_DESC_UPDATABLE, SQL_ATTR_READONLY },
        { 1, SQL_DESC_SEARCHABLE, SQL_PRED_SEARCHABLE },
        { 1, SQL_DESC_NUM_PREC_RADIX, 10 },
        { 1, SQL_DESC_FIXED_PREC_SCALE, SQL_FALSE },
        { 1, SQL_DESC_AUTO_UNIQUE_VALUE, SQL_FALSE },
    };
    for (const auto& entry : cases)
    {
        // Cleared for each field, because a narrow field fills just part of the variable and the
        // rest would keep bytes of the previous one.
        long long value = 0;
        int length = 0;
        // No buffer size is needed for a fixed-size field. The width that was written comes back
        // in length and drives the conversion below.
        ASSERT_EQ(SQL_SUCCESS, Ird().SQLGetDescFieldW(entry.m_record, entry.m_field, &value, 0, &length))
            << entry.m_record << "/" << entry.m_field << ": " << Diag(Ird());
        // Sign-extend the width the field was written with.
        const long long read = (length == 2) ? static_cast<int16_t>(value) : (length == 4) ? static_cast<int32_t>(value) : value;
        EXPECT_EQ(entry.m_value, read) << entry.m_record << "/" << entry.m_field;
    }
    // The ODBC 2 twins of three fields agree with them.
    for (short record = 1; record <= 5; ++record)
    {
        EXPECT_EQ(Read<SQLLEN>(Ird(), record, SQL_DESC_OCTET_LENGTH), Read<SQLLEN>(Ird(), record, SQL_COLUMN_LENGTH));
        EXPECT_EQ(Read<SQLINTEGER>(Ird(), record, SQL_DESC_DATETIME_INTERVAL_PRECISION),
            Read<SQLINTEGER>(Ird(), record, SQL_COLUMN_PRECISION));
    }
    EXPECT_EQ("name", Text(2, SQL_DESC_NAME));
    // The columns were given a name and no separate label, and the label answers with the name.
    EXPECT_EQ("name", Text(2, SQL_DESC_LABEL));
    EXPECT_EQ("", Text(5, SQL_DESC_NAME));
    // An ODBC 2 application sees the ODBC 2 date code.
    m_statement->GetDiagManager().SetODBCVersion(SQL_OV_ODBC2);
    // The records were filled before the version changed, so the code is translated when it is
    // read: 91 becomes 9.
    EXPECT_EQ(SQL_DATE, Read<SQLSMALLINT>(Ird(), 5, SQL_DESC_CONCISE_TYPE));
}

TEST_F(ImplRowDescriptorTest, GetDescRecOfAColumn)
{
    Ird().PopulateRecords(NewColumns({ { SQL_WVARCHAR, 12, "remark" } }));
    // Ten characters hold the six of the name and its terminator. The size is passed to the call
    // in characters.
    std::vector<unsigned char> name = SqlWcharBuffer(10);
    SQLSMALLINT nameLength = 0, type = 0, subType = 0, precision = 0, scale = 0, nullable = 0;
    SQLLEN length = 0;
    ASSERT_EQ(SQL_SUCCESS,
        Ird().SQLGetDescRecW(1, reinterpret_cast<wchar_t*>(name.data()), 10, &nameLength, &type, &subType, &length, &precision,
            &scale, &nullable));
    EXPECT_EQ("remark", ReadSqlWchar(name.data()));
    EXPECT_EQ(6, nameLength);
    EXPECT_EQ(SQL_WVARCHAR, type);
    EXPECT_EQ(0, subType);
    // The length is in bytes, 24 or 48 depending on the unit size, while the precision next to it
    // stays at 12 characters.
    EXPECT_EQ(12 * UnitSize(), length);
    EXPECT_EQ(12, precision);
    EXPECT_EQ(0, scale);
    EXPECT_EQ(SQL_NULLABLE, nullable);
    // Record 0 is refused even though the descriptor is populated, with the same diagnostics as a
    // single field read.
    EXPECT_EQ(SQL_ERROR, Ird().SQLGetDescRecW(0, nullptr, 0, nullptr, &type, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ("07009/1037", Diag(Ird()));
}

TEST_F(ImplRowDescriptorTest, OnlyTheTwoPointersCanChange)
{
    Ird().PopulateRecords(NewColumns({ { SQL_INTEGER, 0, "id" } }));
    SQLUSMALLINT statuses[4] = {};
    // Setting the status pointer still works after a population. The changes that follow go
    // through each of the setting calls, by field, by name, by record and by copy, and all are
    // refused alike.
    EXPECT_EQ(SQL_SUCCESS, Set(Ird(), 0, SQL_DESC_ARRAY_STATUS_PTR, reinterpret_cast<intptr_t>(statuses)));
    EXPECT_EQ(SQL_ERROR, Set(Ird(), 0, SQL_DESC_COUNT, 2));
    EXPECT_EQ("HY016/1301", Diag(Ird()));
    std::vector<unsigned char> name = ToSqlWchar("x");
    EXPECT_EQ(SQL_ERROR, Ird().SQLSetDescFieldW(1, SQL_DESC_NAME, name.data(), SQL_NTS));
    EXPECT_EQ("HY016/1301", Diag(Ird()));
    EXPECT_EQ(SQL_ERROR, Ird().SQLSetDescRec(1, SQL_INTEGER, 0, 4, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ("HY016/1301", Diag(Ird()));
    EXPECT_EQ(SQL_ERROR, Ird().SQLCopyDesc(m_statement->GetARD()));
    EXPECT_EQ("HY016/1301", Diag(Ird()));
    // The refused attempt to set the count to 2 must have left the one column as it was.
    EXPECT_EQ(1, Read<SQLSMALLINT>(Ird(), 0, SQL_DESC_COUNT));
}

TEST_F(ImplRowDescriptorTest, AResetLetsTheResultGo)
{
    // The test owns these columns and passes a plain pointer, so it decides when they are
    // destroyed.
    std::unique_ptr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
    columns->AddColumn(new DSI::DSIResultSetColumn(
        m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_VARCHAR),
        Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata())));
    Ird().PopulateRecords(columns.get());
    EXPECT_EQ(1, Read<SQLSMALLINT>(Ird(), 0, SQL_DESC_COUNT));
    // The statement's result goes, and the IRD with it, in one step.
    Ird().ResetRecords();
    columns.reset();
    SQLSMALLINT value = 0;
    // After the reset the descriptor answers as it did before any population, with HY007 and not
    // with SQL_NO_DATA.
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 0, SQL_DESC_COUNT, value));
    EXPECT_EQ("HY007", States(Ird()));
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 1, SQL_DESC_TYPE, value));
    EXPECT_EQ("HY007", States(Ird()));
    EXPECT_FALSE(Ird().HasRecord(1));
}

TEST_F(ImplRowDescriptorTest, ACodeOutsideItsRangeIsAGeneralError)
{
    Support::AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
    // The column and the population accept the value 7. It is found out when the field is read and
    // has to be turned into an ODBC code.
    metadata->Searchable = 7;
    std::unique_ptr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
    columns->AddColumn(new DSI::DSIResultSetColumn(
        m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata)));
    Ird().PopulateRecords(columns.get());
    SQLSMALLINT value = 0;
    EXPECT_EQ(SQL_ERROR, Get(Ird(), 1, SQL_DESC_SEARCHABLE, value));
    // The message has 95 characters, so 100 leaves room for the terminator. A longer text would be
    // cut and the call would no longer return SQL_SUCCESS.
    std::vector<unsigned char> text = SqlWcharBuffer(100);
    ASSERT_EQ(SQL_SUCCESS, Ird().GetDiagManager().SQLGetDiagRecW(1, nullptr, nullptr, text.data(), 100, nullptr));
    EXPECT_EQ("[Kolvo][ODBC] (1034) The value 7 is not supported for the descriptor field SQL_DESC_SEARCHABLE.",
        ReadSqlWchar(text.data()));
    // The columns are local and are destroyed when the test body ends, before the fixture is, so
    // the descriptor must let go of them here.
    Ird().ResetRecords();
}
