/*
 * Drives an application descriptor, a query manager and pooled C data holders directly and turns
 * what they return or throw into ODBC return codes. The calls that take a statement run their work
 * inside Answer, which reads and fills that statement's diagnostics. BindColumn takes no statement
 * and reports a refused field as a gtest failure instead. Answer does not clear the diagnostics
 * itself, so a warning still standing from before the call counts too.
 */
#include "odbc/execution/StatementCalls.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/AppDescriptor.h"
#include "odbc/exceptions/NoDataException.h"
#include "odbc/querymanager/QueryExecutor.h"
#include "odbc/querymanager/QueryManager.h"
#include "odbc/statement/Statement.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <algorithm>

namespace KolvoTest
{
    using namespace Kolvo;
    using namespace Kolvo::ODBC;
    using namespace Kolvo::Support;

    namespace
    {
        bool IsVariableLength(short in_cType)
        {
            return in_cType == SQL_C_CHAR || in_cType == SQL_C_WCHAR || in_cType == SQL_C_BINARY;
        }

        // The call's answer: its own code, with info when warnings were
        // posted; a failure posted and SQL_ERROR.
        template <typename Call>
        SQLRETURN Answer(Statement& io_statement, Call in_call)
        {
            DiagManager& diagnostics = io_statement.GetDiagManager();
            try
            {
                const SQLRETURN rc = in_call();
                // Only a plain success is raised to success with info. A returned SQL_NO_DATA or
                // SQL_ERROR passes through unchanged, warnings or not.
                return (rc == SQL_SUCCESS && diagnostics.HasWarning()) ? SQL_SUCCESS_WITH_INFO : rc;
            }
            catch (const NoDataException&)
            {
                // This handler has to stand before the catch-all, or the end of the data would be
                // posted as an error.
                return SQL_NO_DATA;
            }
            catch (...)
            {
                // Takes no argument, so it must run inside the handler, while the exception is
                // still the current one.
                diagnostics.PostCurrentException();
                return SQL_ERROR;
            }
        }
    }

    // ODBC lets a change to a non-deferred field unbind the record, so the data pointer goes in
    // after the type and the lengths.
    void BindColumn(AppDescriptor& io_descriptor, unsigned short in_column, short in_cType, void* in_data, SQLLEN in_bufferLength,
        SQLLEN* in_lengthPtr, SQLLEN* in_indicatorPtr)
    {
        const short column = static_cast<short>(in_column);
        // ASSERT_EQ returns only from this lambda, so the remaining fields are still set after one
        // is refused.
        const auto set = [&](short in_field, void* in_value) {
            ASSERT_EQ(SQL_SUCCESS, io_descriptor.SQLSetDescFieldW(column, in_field, in_value, 0)) << "field " << in_field;
        };
        set(SQL_DESC_CONCISE_TYPE, reinterpret_cast<void*>(static_cast<intptr_t>(in_cType)));
        set(SQL_DESC_OCTET_LENGTH, reinterpret_cast<void*>(in_bufferLength));
        if (IsVariableLength(in_cType))
        {
            set(SQL_DESC_LENGTH, reinterpret_cast<void*>(in_bufferLength));
        }
        set(SQL_DESC_OCTET_LENGTH_PTR, in_lengthPtr);
        set(SQL_DESC_INDICATOR_PTR, in_indicatorPtr);
        set(SQL_DESC_DATA_PTR, in_data);
    }

    SQLRETURN ExecuteStatement(Statement& io_statement, QueryManager& io_manager)
    {
        return Answer(io_statement, [&] {
            QueryExecutor& executor = *io_manager.GetQueryExecutor();
            executor.Reset();
            executor.CheckExecuteErrors();
            AppDescriptor& apd = *io_statement.GetAPD();
            // The offset is read through its pointer at each execution, so the application can
            // move its buffers without binding again.
            const SQLLEN* offset = apd.GetHeader().m_bindOffsetPtr;
            apd.m_bindOffset = (offset == nullptr) ? 0 : static_cast<uint64_t>(*offset);
            return executor.Execute();
        });
    }

    SQLRETURN FetchRowset(Statement& io_statement, QueryManager& io_manager, SQLULEN in_rowsetSize, SQLUSMALLINT* out_statuses,
        SQLULEN* out_fetched, SQLSMALLINT in_orientation)
    {
        return Answer(io_statement, [&] { return io_manager.FetchRowset(in_orientation, 0, in_rowsetSize, out_statuses, out_fetched); });
    }

    SQLRETURN GetColumnData(Statement& io_statement, QueryManager& io_manager, unsigned short in_column, short in_cType, void* out_buffer,
        SQLLEN in_bufferLength, SQLLEN* out_lengthOrIndicator)
    {
        SqlCDataPool& pool = *io_statement.GetParentConnection()->GetDSIConnection()->GetSqlCDataPool();
        AutoPtr<SqlCData> target = pool.Get(in_cType);
        if (IsVariableLength(in_cType))
        {
            // A negative length is raised to 0 here. Cast as it is, -1 would become
            // 18446744073709551615.
            target->GetMetadata()->SetLengthOrIntervalPrecision(static_cast<unsigned long long>(std::max<SQLLEN>(in_bufferLength, 0)));
        }
        target->SetData(static_cast<unsigned char*>(out_buffer));
        target->GetMetadata()->SetOctetLength(in_bufferLength);
        const SQLRETURN rc = Answer(io_statement, [&] {
            io_manager.GetData(in_column, target.Get(), out_lengthOrIndicator);
            return SQLRETURN(SQL_SUCCESS);
        });
        // Answer lets no exception out of the call, so the holder goes back to the pool after a
        // failure as well.
        pool.Release(std::move(target));
        return rc;
    }
}
