// A driver object over the test data store with one environment (ODBC 3),
// one connected connection and one statement with its four implicit
// descriptors; more connections, statements, explicit descriptors and
// result columns on request, allocated and freed through the connections'
// handle functions. Everything made here goes in TearDown.
#ifndef KOLVO_TESTS_ODBC_DESCRIPTOR_STATEMENTFIXTURE_H
#define KOLVO_TESTS_ODBC_DESCRIPTOR_STATEMENTFIXTURE_H

#include "dsi/TestDataStore.h"
#include "dsi/columns/DSIResultSetColumns.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/descriptor/ExplicitAppDescriptor.h"
#include "odbc/descriptor/ImplParamDescriptor.h"
#include "odbc/descriptor/ImplRowDescriptor.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <memory>
#include <string>
#include <vector>

namespace KolvoTest
{
    // One result column: its SQL type and, for character and binary types,
    // its length; a precision and scale of -1 keep the type's own.
    struct ColumnSpec
    {
        short m_sqlType;
        unsigned int m_length;
        std::string m_name;
        short m_precision = -1;
        short m_scale = -1;
    };

    class StatementFixture : public testing::Test
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Another statement on the connection, or on another connection.
        Kolvo::ODBC::Statement* NewStatement(Kolvo::ODBC::Connection* in_connection = nullptr);
        Kolvo::ODBC::Connection* NewConnection();
        Kolvo::ODBC::ExplicitAppDescriptor* NewExplicitDescriptor(Kolvo::ODBC::Connection* in_connection = nullptr);
        void FreeExplicitDescriptor(Kolvo::ODBC::ExplicitAppDescriptor* in_descriptor);
        void FreeStatement(Kolvo::ODBC::Statement* in_statement);

        // A column list kept until TearDown.
        Kolvo::DSI::DSIResultSetColumns* NewColumns(const std::vector<ColumnSpec>& in_columns);
        // A column list for the caller to keep.
        std::unique_ptr<Kolvo::DSI::DSIResultSetColumns> MakeColumns(const std::vector<ColumnSpec>& in_columns);

        // The SQLSTATE of every record, blank-separated, each followed by
        // "/" and the native error code when asked.
        static std::string Records(Kolvo::ODBC::DiagManager& io_diagnostics, bool in_withNativeCodes);
        static std::string Diag(Kolvo::ODBC::DiagManager& io_diagnostics) { return Records(io_diagnostics, true); }
        static std::string Diag(Kolvo::ODBC::Descriptor& io_descriptor) { return Diag(io_descriptor.GetDiagManager()); }
        static std::string States(Kolvo::ODBC::DiagManager& io_diagnostics) { return Records(io_diagnostics, false); }
        static std::string States(Kolvo::ODBC::Descriptor& io_descriptor) { return States(io_descriptor.GetDiagManager()); }

        // The driver's log.
        static TestLog& Log();

        // Numeric field reads and writes through the ODBC calls.
        template <typename T>
        static SQLRETURN Get(Kolvo::ODBC::Descriptor& io_descriptor, short in_record, short in_field, T& out_value)
        {
            return io_descriptor.SQLGetDescFieldW(in_record, in_field, &out_value, 0, nullptr);
        }
        template <typename T>
        static T Read(Kolvo::ODBC::Descriptor& io_descriptor, short in_record, short in_field)
        {
            T value = T();
            EXPECT_EQ(SQL_SUCCESS, Get(io_descriptor, in_record, in_field, value))
                << "field " << in_field << ": " << Diag(io_descriptor);
            return value;
        }
        static SQLRETURN Set(Kolvo::ODBC::Descriptor& io_descriptor, short in_record, short in_field, intptr_t in_value)
        {
            return io_descriptor.SQLSetDescFieldW(in_record, in_field, reinterpret_cast<void*>(in_value), 0);
        }

        Kolvo::ODBC::Driver* m_driver = nullptr;
        void* m_environmentHandle = nullptr;
        Kolvo::ODBC::Environment* m_environment = nullptr;
        Kolvo::ODBC::Connection* m_connection = nullptr;
        Kolvo::ODBC::Statement* m_statement = nullptr;

    private:
        std::vector<void*> m_connectionHandles;
        std::vector<Kolvo::ODBC::Statement*> m_statements;
        std::vector<Kolvo::ODBC::ExplicitAppDescriptor*> m_descriptors;
        std::vector<std::unique_ptr<Kolvo::DSI::DSIResultSetColumns>> m_columns;
    };
}

#endif
