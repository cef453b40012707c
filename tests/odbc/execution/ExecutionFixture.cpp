/*
 * Drives the ODBC execution layer without a SQL text: a test scripts a result, wraps it in a query
 * manager, sets descriptor fields for its buffers, then fetches or reads columns through that
 * manager. The bindings and the diagnostics sit on the one statement of the base fixture, so calls
 * made one after another share them. Cells and TakeStates turn the diagnostics into text and empty
 * them, which keeps the next check from seeing old records. Driver properties outlive a single
 * test's statement, so changes to them are recorded and undone in TearDown.
 */
#include "odbc/execution/ExecutionFixture.h"

#include "odbc/OdbcTestSupport.h"
#include "odbc/execution/StatementCalls.h"

#include "dsi/DSIDriver.h"
#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IConnection.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/querymanager/CatalogQueryManager.h"
#include "support/AttributeData.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"

#include <sqlext.h>

namespace KolvoTest
{
    using namespace Kolvo;
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    ScriptedResult* ExecutionFixture::NewResult(const std::vector<ScriptedColumn>& in_columns, std::vector<ScriptedRow> in_rows)
    {
        return new ScriptedResult(DataStoreConnection(), in_columns, std::move(in_rows));
    }

    // Wraps the raw pointer in an AutoPtr at once, so a result from NewResult should go to one
    // manager only and not be deleted by the test.
    AutoPtr<QueryManager> ExecutionFixture::Over(DSI::IResult* in_result)
    {
        return AutoPtr<QueryManager>(new CatalogQueryManager(AutoPtr<DSI::IResult>(in_result), m_statement));
    }

    DSI::IConnection& ExecutionFixture::DataStoreConnection()
    {
        return *m_connection->GetDSIConnection();
    }

    void ExecutionFixture::Bind(unsigned short in_column, short in_cType, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthPtr,
        SQLLEN* in_indicatorPtr, AppDescriptor* in_descriptor)
    {
        BindColumn((in_descriptor == nullptr) ? *m_statement->GetARD() : *in_descriptor, in_column, in_cType, in_data, in_bufferLength,
            in_lengthPtr, in_indicatorPtr);
    }

    // A failed ASSERT returns from this helper only; the calling test runs on with the parameter
    // partly described.
    void ExecutionFixture::BindParameter(unsigned short in_parameter, short in_ioType, short in_cType, short in_sqlType,
        SQLULEN in_columnSize, void* in_data, SQLLEN in_bufferLength, SQLLEN* in_lengthOrIndicator)
    {
        ImplParamDescriptor& ipd = *m_statement->GetIPD();
        const short parameter = static_cast<short>(in_parameter);
        // The type goes before the length because ODBC lets the setting of a type put the length
        // back to a default.
        ASSERT_EQ(SQL_SUCCESS, Set(ipd, parameter, SQL_DESC_CONCISE_TYPE, in_sqlType)) << Diag(ipd);
        // Zero means that no size is given, and the descriptor keeps the length it has.
        if (in_columnSize != 0)
        {
            ASSERT_EQ(SQL_SUCCESS, Set(ipd, parameter, SQL_DESC_LENGTH, static_cast<intptr_t>(in_columnSize))) << Diag(ipd);
        }
        ASSERT_EQ(SQL_SUCCESS, Set(ipd, parameter, SQL_DESC_PARAMETER_TYPE, in_ioType)) << Diag(ipd);
        Bind(in_parameter, in_cType, in_data, in_bufferLength, in_lengthOrIndicator, in_lengthOrIndicator, m_statement->GetAPD());
    }

    void ExecutionFixture::SetHeader(Descriptor* in_descriptor, short in_field, intptr_t in_value)
    {
        // Record number 0 addresses the descriptor's header instead of a column or parameter.
        ASSERT_EQ(SQL_SUCCESS, Set(*in_descriptor, 0, in_field, in_value)) << Diag(*in_descriptor);
    }

    void ExecutionFixture::SetStatementAttribute(SQLINTEGER in_attribute, intptr_t in_value)
    {
        // ODBC passes integer attributes in the pointer argument itself, so the value is cast and
        // not pointed to.
        ASSERT_EQ(SQL_SUCCESS, m_statement->SQLSetStmtAttrW(in_attribute, reinterpret_cast<SQLPOINTER>(in_value), 0))
            << Diag(m_statement->GetDiagManager());
    }

    SQLRETURN ExecutionFixture::Fetch(
        QueryManager& io_manager, SQLULEN in_rowsetSize, SQLUSMALLINT* out_statuses, SQLULEN* out_fetched, SQLSMALLINT in_orientation)
    {
        return FetchRowset(*m_statement, io_manager, in_rowsetSize, out_statuses, out_fetched, in_orientation);
    }

    SQLRETURN ExecutionFixture::GetData(QueryManager& io_manager, unsigned short in_column, short in_cType, void* out_buffer,
        SQLLEN in_bufferLength, SQLLEN* out_lengthOrIndicator)
    {
        return GetColumnData(*m_statement, io_manager, in_column, in_cType, out_buffer, in_bufferLength, out_lengthOrIndicator);
    }

    // Two records could read "22003(2,1) 01004(3,2)": row 2, column 1, then row 3, column 2.
    std::string ExecutionFixture::Cells()
    {
        DiagManager& diagnostics = m_statement->GetDiagManager();
        std::string text;
        // Diagnostic records count from 1, hence the inclusive end.
        for (int16_t record = 1; record <= diagnostics.GetNumberOfRecords(); ++record)
        {
            std::vector<unsigned char> state = SqlWcharBuffer(6);
            SQLLEN row = 0;
            SQLINTEGER column = 0;
            // The buffer length is in bytes: five SQLSTATE characters and the terminator make 6
            // units, or 12 bytes where a unit has 2.
            diagnostics.SQLGetDiagFieldW(record, SQL_DIAG_SQLSTATE, state.data(), static_cast<int16_t>(6 * UnitSize()), nullptr);
            diagnostics.SQLGetDiagFieldW(record, SQL_DIAG_ROW_NUMBER, &row, 0, nullptr);
            diagnostics.SQLGetDiagFieldW(record, SQL_DIAG_COLUMN_NUMBER, &column, 0, nullptr);
            text += (text.empty() ? "" : " ") + ReadSqlWchar(state.data()) + "(" + std::to_string(row) + "," + std::to_string(column) + ")";
        }
        diagnostics.Clear();
        return text;
    }

    std::string ExecutionFixture::TakeStates()
    {
        const std::string states = States(m_statement->GetDiagManager());
        m_statement->GetDiagManager().Clear();
        return states;
    }

    void ExecutionFixture::SetDriverProperty(int in_key, unsigned int in_value)
    {
        DSI::DSIDriver* driver = dynamic_cast<DSI::DSIDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
        ASSERT_NE(nullptr, driver);
        const AttributeValue current = driver->GetProperty(in_key);
        // The old value is cloned before SetProperty replaces it; null marks a property that had
        // none.
        m_savedProperties.emplace_back(in_key, (current == nullptr) ? nullptr : current->Clone());
        driver->SetProperty(in_key, AttributeData::MakeNewUInt32AttributeData(in_value));
    }

    void ExecutionFixture::TearDown()
    {
        DSI::DSIDriver* driver = dynamic_cast<DSI::DSIDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
        // Newest first, so the oldest value wins: with 1 set to 2 and then 3, the saved values are
        // 1 and 2, and undoing them gives 2, then 1.
        for (auto saved = m_savedProperties.rbegin(); saved != m_savedProperties.rend(); ++saved)
        {
            if (saved->second != nullptr)
            {
                driver->SetProperty(saved->first, saved->second);
            }
        }
        m_savedProperties.clear();
        StatementFixture::TearDown();
    }
}
