// The statement fixture with what the execution tests share: scripted
// results under a query manager, bindings through the ARD's descriptor
// calls, fetches and SQLGetData as the cursor states make them, and the
// statement's records with their rows and columns.
#ifndef KOLVO_TESTS_ODBC_EXECUTION_EXECUTIONFIXTURE_H
#define KOLVO_TESTS_ODBC_EXECUTION_EXECUTIONFIXTURE_H

#include "odbc/descriptor/StatementFixture.h"
#include "odbc/execution/ScriptedDataStore.h"
#include "odbc/querymanager/QueryManager.h"
#include "support/AutoPtr.h"

#include <sql.h>

#include <string>
#include <vector>

namespace KolvoTest
{
    class ExecutionFixture : public StatementFixture
    {
    protected:
        // A result on the statement's data-store connection.
        ScriptedResult* NewResult(const std::vector<ScriptedColumn>& in_columns, std::vector<ScriptedRow> in_rows);
        // A query manager that owns the result (the catalog kind has no
        // executor).
        Kolvo::Support::AutoPtr<Kolvo::ODBC::QueryManager> Over(Kolvo::DSI::IResult* in_result);

        // SQLBindCol through the ARD's fields (or another application
        // descriptor's).
        void Bind(unsigned short in_column, short in_cType, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthPtr,
            SQLLEN* in_indicatorPtr, Kolvo::ODBC::AppDescriptor* in_descriptor = nullptr);
        void Bind(unsigned short in_column, short in_cType, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthOrIndicator)
        {
            Bind(in_column, in_cType, in_data, in_bufferLength, in_lengthOrIndicator, in_lengthOrIndicator);
        }
        // SQLBindParameter through the APD's and IPD's fields.
        void BindParameter(unsigned short in_parameter, short in_ioType, short in_cType, short in_sqlType, SQLULEN in_columnSize,
            void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthOrIndicator);
        void SetHeader(Kolvo::ODBC::Descriptor* in_descriptor, short in_field, intptr_t in_value);
        void SetStatementAttribute(SQLINTEGER in_attribute, intptr_t in_value);

        // One fetch as SQLFetchScroll makes it: SQL_ERROR with the failure
        // posted when it raises.
        SQLRETURN Fetch(Kolvo::ODBC::QueryManager& io_manager, SQLULEN in_rowsetSize = 1, SQLUSMALLINT* out_statuses = nullptr,
            SQLULEN* out_fetched = nullptr, SQLSMALLINT in_orientation = SQL_FETCH_NEXT);
        // SQLGetData as the cursor state makes it: SQL_NO_DATA at the end of
        // the column, SQL_SUCCESS_WITH_INFO with warnings.
        SQLRETURN GetData(Kolvo::ODBC::QueryManager& io_manager, unsigned short in_column, short in_cType, void* out_buffer,
            SQLLEN in_bufferLength, SQLLEN* out_lengthOrIndicator);

        // The statement's records as "SQLSTATE(row,column)", blank-separated;
        // cleared afterwards.
        std::string Cells();
        // The records' SQLSTATEs, cleared afterwards.
        std::string TakeStates();

        Kolvo::DSI::IConnection& DataStoreConnection();
        // A property of the data store's driver, restored at TearDown.
        void SetDriverProperty(int in_key, unsigned int in_value);

        void TearDown() override;

    private:
        std::vector<std::pair<int, Kolvo::Support::AttributeData*>> m_savedProperties;
    };
}

#endif
