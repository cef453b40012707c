// The descriptor field table against the four descriptor kinds: every
// identifier is read and set on each kind, and succeeds exactly where the
// table says the kind reads or sets it.
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/descriptor/DescriptorHelper.h"

#include <sqlext.h>

#include <cstring>

using namespace Kolvo::ODBC;
using namespace KolvoTest;

namespace
{
    // Walks the field table once per test. Each test first prepares record 1, then names the
    // access column that fits its descriptor kind. The value buffer and the name live in the
    // fixture because the descriptor is handed their addresses, which must outlast the call to
    // ValueFor.
    class DescriptorFieldTableTest : public StatementFixture
    {
    protected:
        // A value every kind that sets the field takes, on record 1 of type
        // 4 (SQL_C_LONG or SQL_INTEGER).
        intptr_t ValueFor(short in_field)
        {
            // The value type is decided first: pointer and string fields need an address, and the
            // remaining fields go on to the switch by identifier below.
            switch (DescriptorHelper::GetFieldType(in_field))
            {
                case DESC_FIELD_POINTER:
                    return reinterpret_cast<intptr_t>(m_buffer);
                case DESC_FIELD_STRING:
                    // The text is kept in a member so that the returned address stays valid after
                    // the return, until the next string field assigns it again.
                    m_name = ToSqlWchar("p");
                    return reinterpret_cast<intptr_t>(m_name.data());
                default:
                    break;
            }
            switch (in_field)
            {
                // Both type fields get 4, the type record 1 already has, so the rows that follow
                // still meet the same kind of record.
                case SQL_DESC_CONCISE_TYPE:
                case SQL_DESC_TYPE:
                    return SQL_INTEGER;
                // A count of 1 keeps record 1, which the loop goes on using. For the unnamed field
                // 1 is SQL_UNNAMED, the value the parameter descriptor accepts, and for the
                // direction it is SQL_PARAM_INPUT.
                case SQL_DESC_COUNT:
                case SQL_DESC_ARRAY_SIZE:
                case SQL_DESC_PARAMETER_TYPE:
                case SQL_DESC_UNNAMED:
                    return 1;
                case SQL_DESC_LENGTH:
                case SQL_DESC_OCTET_LENGTH:
                    return 4;
                default:
                    return 0;
            }
        }

        // Reads and sets every identifier of the table on record 1 of the
        // descriptor, against the access the table gives the kind.
        void CheckAgainstTable(Descriptor& io_descriptor, DescriptorHelper::FieldAccess DescriptorHelper::FieldInfo::*in_access,
            const char* in_refusedSetState)
        {
            size_t count = 0;
            const DescriptorHelper::FieldInfo* table = DescriptorHelper::GetFieldTable(count);
            // The sets are not undone, so later rows run on a record changed by earlier ones. A
            // new value in ValueFor must therefore leave record 1 usable for the rest of the
            // table.
            for (size_t i = 0; i < count; ++i)
            {
                const DescriptorHelper::FieldInfo& row = table[i];
                // The pointer to member selects the access column, which lets one loop serve the
                // application, IPD and IRD columns.
                const unsigned access = row.*in_access;
                unsigned char value[256] = {};
                int length = 0;
                const SQLRETURN got = io_descriptor.SQLGetDescFieldW(1, row.m_field, value, sizeof(value), &length);
                // Reading and writing are separate bits, so a field may allow one and refuse the
                // other; the two halves of the loop are checked independently.
                if ((access & DescriptorHelper::ACCESS_READ) != 0)
                {
                    EXPECT_EQ(SQL_SUCCESS, got) << row.m_name << ": " << Diag(io_descriptor);
                }
                else
                {
                    // A refused read gives HY091 for each kind. The state of a refused set differs
                    // between kinds and comes from the caller.
                    EXPECT_EQ(SQL_ERROR, got) << row.m_name;
                    EXPECT_EQ("HY091", States(io_descriptor)) << row.m_name;
                }

                // A negative type marks a row without a value type, and such a row is set with 0
                // instead of a value from ValueFor.
                const intptr_t newValue = (row.m_type < 0) ? 0 : ValueFor(row.m_field);
                // Integer values travel inside the pointer argument, as ODBC defines it. SQL_NTS
                // tells the call to find the end of a string itself.
                const SQLRETURN set = io_descriptor.SQLSetDescFieldW(
                    1, row.m_field, reinterpret_cast<void*>(newValue), (row.m_type == DESC_FIELD_STRING) ? SQL_NTS : 0);
                if ((access & DescriptorHelper::ACCESS_WRITE) != 0)
                {
                    EXPECT_EQ(SQL_SUCCESS, set) << row.m_name << ": " << Diag(io_descriptor);
                }
                else
                {
                    EXPECT_EQ(SQL_ERROR, set) << row.m_name;
                    EXPECT_EQ(in_refusedSetState, States(io_descriptor)) << row.m_name;
                }
            }
        }

        SQLLEN m_buffer[4] = {};
        std::vector<unsigned char> m_name;
    };
}

TEST_F(DescriptorFieldTableTest, CountsAndOrder)
{
    size_t count = 0;
    const DescriptorHelper::FieldInfo* table = DescriptorHelper::GetFieldTable(count);
    ASSERT_EQ(49u, count);
    size_t logged = 0;
    size_t typed = 0;
    for (size_t i = 0; i < count; ++i)
    {
        logged += table[i].m_logged ? 1 : 0;
        typed += (table[i].m_type >= 0) ? 1 : 0;
        // Comparing addresses proves that the lookup returns this very row. Two rows with the same
        // identifier could not both pass.
        EXPECT_EQ(&table[i], DescriptorHelper::FindField(table[i].m_field));
        EXPECT_STREQ(table[i].m_logged ? table[i].m_name : "Unknown FieldIdentifier",
            DescriptorHelper::GetFieldLogName(table[i].m_field));
        EXPECT_EQ(table[i].m_type == DESC_FIELD_STRING, DescriptorHelper::IsStringField(table[i].m_field));
    }
    // Two of the 49 rows are not logged: FindField finds them, but their log name is the unknown
    // text.
    EXPECT_EQ(47u, logged);
    // 30 and 31 have a name and no value type.
    EXPECT_EQ(47u, typed);
    EXPECT_EQ(nullptr, DescriptorHelper::FindField(1));
    EXPECT_STREQ("Unknown FieldIdentifier", DescriptorHelper::GetFieldLogName(19));
}

TEST_F(DescriptorFieldTableTest, ApplicationRowDescriptor)
{
    AppDescriptor& ard = *m_statement->GetARD();
    // Record 1 must exist with a type before the walk, which reads each field before setting it.
    ASSERT_EQ(SQL_SUCCESS, Set(ard, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    CheckAgainstTable(ard, &DescriptorHelper::FieldInfo::m_app, "HY091");
}

TEST_F(DescriptorFieldTableTest, ApplicationParameterDescriptor)
{
    AppDescriptor& apd = *m_statement->GetAPD();
    ASSERT_EQ(SQL_SUCCESS, Set(apd, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    CheckAgainstTable(apd, &DescriptorHelper::FieldInfo::m_app, "HY091");
}

TEST_F(DescriptorFieldTableTest, ExplicitApplicationDescriptor)
{
    ExplicitAppDescriptor& descriptor = *NewExplicitDescriptor();
    ASSERT_EQ(SQL_SUCCESS, Set(descriptor, 1, SQL_DESC_CONCISE_TYPE, SQL_C_LONG));
    CheckAgainstTable(descriptor, &DescriptorHelper::FieldInfo::m_app, "HY091");
}

TEST_F(DescriptorFieldTableTest, ImplementationParameterDescriptor)
{
    ImplParamDescriptor& ipd = *m_statement->GetIPD();
    // The parameter descriptor describes SQL types, so record 1 gets SQL_INTEGER here where the
    // application descriptors got the C type.
    ASSERT_EQ(SQL_SUCCESS, Set(ipd, 1, SQL_DESC_CONCISE_TYPE, SQL_INTEGER));
    CheckAgainstTable(ipd, &DescriptorHelper::FieldInfo::m_ipd, "HY091");
}

TEST_F(DescriptorFieldTableTest, ImplementationRowDescriptor)
{
    ImplRowDescriptor& ird = *m_statement->GetIRD();
    // The row descriptor takes its records from result columns, so one integer column stands where
    // the other tests set a type. Its refused sets report HY016.
    ird.PopulateRecords(NewColumns({ { SQL_INTEGER, 0, "id" } }));
    CheckAgainstTable(ird, &DescriptorHelper::FieldInfo::m_ird, "HY016");
}
