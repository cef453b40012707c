/*
 * Builds the chain of driver, environment, connection and statement through the ODBC handle
 * functions, and turns each handle into its object with the driver's lookups. Everything allocated
 * is noted in a list of its kind, and TearDown works through these lists from children to parents.
 * Freeing something early also takes it off its list, so it is not freed again. Allocation
 * failures are reported by EXPECT and do not stop the helper that met them.
 */
#include "odbc/descriptor/StatementFixture.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/datastore/OdbcTestDataStore.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/interfaces/IConnection.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>

namespace KolvoTest
{
    using namespace Kolvo;
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    // Each step uses the result of the one before. A failed ASSERT leaves SetUp, and the test body
    // is then skipped, though TearDown still runs.
    void StatementFixture::SetUp()
    {
        m_driver = Driver::GetDriver();
        ASSERT_TRUE(m_driver->IsInitialized());
        ASSERT_EQ(SQL_SUCCESS, m_driver->CreateEnvironment(&m_environmentHandle));
        m_environment = m_driver->GetEnvironment(m_environmentHandle);
        // ODBC wants the version set before a connection is allocated on the environment. The
        // number is passed in the pointer argument itself.
        ASSERT_EQ(SQL_SUCCESS, m_environment->SQLSetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0));
        m_connection = NewConnection();
        m_statement = NewStatement();
    }

    void StatementFixture::TearDown()
    {
        // Freeing sets the entry to null instead of erasing it, so this loop's iterators stay
        // valid. Entries freed during the test are null and are skipped.
        for (ExplicitAppDescriptor* descriptor : m_descriptors)
        {
            FreeExplicitDescriptor(descriptor);
        }
        // FreeStatement erases the entry, so the loop takes the last one until none is left
        // instead of iterating.
        while (!m_statements.empty())
        {
            FreeStatement(m_statements.back());
        }
        // The column lists go after the statements, which may still have been using them through
        // the raw pointers from NewColumns.
        m_columns.clear();
        for (void* handle : m_connectionHandles)
        {
            // A connection has to be disconnected before its handle can be freed, and all
            // connections must be gone before the environment.
            EXPECT_EQ(SQL_SUCCESS, m_driver->GetConnection(handle)->SQLDisconnect());
            EXPECT_EQ(SQL_SUCCESS, m_environment->SQLFreeHandle(SQL_HANDLE_DBC, handle));
        }
        EXPECT_EQ(SQL_SUCCESS, m_driver->FreeEnvironment(m_environmentHandle));
    }

    Connection* StatementFixture::NewConnection()
    {
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, m_environment->SQLAllocHandle(SQL_HANDLE_DBC, m_environmentHandle, &handle));
        // Noted before connecting, so TearDown also handles a connection whose connect failed.
        m_connectionHandles.push_back(handle);
        Connection* connection = m_driver->GetConnection(handle);
        std::vector<unsigned char> text = ToSqlWchar("DRIVER={Test}");
        EXPECT_EQ(SQL_SUCCESS,
            connection->SQLDriverConnectW(
                nullptr, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT))
            << Diag(connection->GetDiagManager());
        return connection;
    }

    Statement* StatementFixture::NewStatement(Connection* in_connection)
    {
        Connection* connection = in_connection ? in_connection : m_connection;
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_STMT, nullptr, &handle)) << Diag(connection->GetDiagManager());
        m_statements.push_back(m_driver->GetStatement(handle));
        return m_statements.back();
    }

    void StatementFixture::FreeStatement(Statement* in_statement)
    {
        std::vector<Statement*>::iterator found = std::find(m_statements.begin(), m_statements.end(), in_statement);
        if (found != m_statements.end())
        {
            // Taken off the list before the free, so the list never holds a dead pointer. A
            // statement not in the list is ignored, so a second call for the same one does
            // nothing.
            m_statements.erase(found);
            EXPECT_EQ(SQL_SUCCESS, in_statement->GetParentConnection()->SQLFreeHandle(SQL_HANDLE_STMT, in_statement->GetHandle()));
        }
    }

    ExplicitAppDescriptor* StatementFixture::NewExplicitDescriptor(Connection* in_connection)
    {
        Connection* connection = in_connection ? in_connection : m_connection;
        SQLHANDLE handle = nullptr;
        EXPECT_EQ(SQL_SUCCESS, connection->SQLAllocHandle(SQL_HANDLE_DESC, nullptr, &handle)) << Diag(connection->GetDiagManager());
        // The cast gives null for anything but an explicit descriptor. FreeExplicitDescriptor
        // accepts such a null entry.
        ExplicitAppDescriptor* descriptor = dynamic_cast<ExplicitAppDescriptor*>(m_driver->GetAppDescriptor(handle));
        m_descriptors.push_back(descriptor);
        return descriptor;
    }

    void StatementFixture::FreeExplicitDescriptor(ExplicitAppDescriptor* in_descriptor)
    {
        if (in_descriptor == nullptr)
        {
            return;
        }
        std::vector<ExplicitAppDescriptor*>::iterator found = std::find(m_descriptors.begin(), m_descriptors.end(), in_descriptor);
        if (found == m_descriptors.end())
        {
            return;
        }
        *found = nullptr;
        // Fetched beforehand because the failure message needs the connection after the descriptor
        // may be gone.
        Connection* connection = in_descriptor->GetParentConnection();
        EXPECT_EQ(SQL_SUCCESS, connection->SQLFreeHandle(SQL_HANDLE_DESC, in_descriptor->GetHandle()))
            << Diag(connection->GetDiagManager());
    }

    DSI::DSIResultSetColumns* StatementFixture::NewColumns(const std::vector<ColumnSpec>& in_columns)
    {
        m_columns.push_back(MakeColumns(in_columns));
        // The list sits behind a unique_ptr, so this pointer stays valid when m_columns grows.
        return m_columns.back().get();
    }

    std::unique_ptr<DSI::DSIResultSetColumns> StatementFixture::MakeColumns(const std::vector<ColumnSpec>& in_columns)
    {
        SqlTypeMetadataFactory* factory = m_connection->GetDSIConnection()->GetSqlTypeMetadataFactory();
        std::unique_ptr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        for (const ColumnSpec& spec : in_columns)
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->ColumnLength = spec.m_length;
            metadata->Name.SetFromUTF8(spec.m_name);
            metadata->Label.SetFromUTF8(spec.m_name);
            metadata->Unnamed = spec.m_name.empty();
            metadata->Nullable = SQL_NULLABLE;
            AutoPtr<SqlTypeMetadata> type = factory->CreateNewSqlTypeMetadata(spec.m_sqlType);
            // The type starts with the factory's defaults for the SQL type. Only values from 0 up
            // override them, so a scale of 0 is set while -1 leaves the default.
            if (spec.m_precision >= 0)
            {
                type->SetPrecision(spec.m_precision);
            }
            if (spec.m_scale >= 0)
            {
                type->SetScale(spec.m_scale);
            }
            // The column takes over both the type and the metadata; neither may be used here
            // afterwards.
            columns->AddColumn(new DSI::DSIResultSetColumn(std::move(type), std::move(metadata)));
        }
        return columns;
    }

    std::string StatementFixture::Records(DiagManager& io_diagnostics, bool in_withNativeCodes)
    {
        std::string text;
        // Diagnostic records count from 1. The first result other than SQL_SUCCESS ends the list,
        // so with no records the text is empty.
        for (int16_t record = 1;; ++record)
        {
            // Five characters of SQLSTATE and the terminator.
            std::vector<unsigned char> state = SqlWcharBuffer(6);
            int32_t native = 0;
            if (io_diagnostics.SQLGetDiagRecW(record, state.data(), &native, nullptr, 0, nullptr) != SQL_SUCCESS)
            {
                return text;
            }
            // Two records HY024 and HY092 with native code 0 give "HY024 HY092", or "HY024/0
            // HY092/0" with native codes.
            text += (text.empty() ? "" : " ") + ReadSqlWchar(state.data());
            text += in_withNativeCodes ? "/" + std::to_string(native) : "";
        }
    }

    TestLog& StatementFixture::Log()
    {
        // Works only while the singleton holds an OdbcTestDriver: for another driver the cast
        // gives null, which is not checked.
        return dynamic_cast<OdbcTestDriver*>(DSI::DSIDriverSingleton::GetDSIDriver())->GetTestLog();
    }
}
