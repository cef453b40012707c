/*
 * Reads pieces of one result column into a holder that the adaptor owns and reuses from read to
 * read. The constructor makes the holder from the column's metadata; GetData then fills it through
 * the result and notes whether more remains. The next read writes to the same holder, so a piece
 * has to be used before it.
 */
#include "odbc/dataprocessing/ResultSetAdaptor.h"

#include "dsi/interfaces/IColumn.h"
#include "dsi/interfaces/IColumns.h"
#include "dsi/interfaces/IConnection.h"
#include "dsi/interfaces/IResult.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataFactory.h"

KOLVO_TRACE_FILE("odbc/dataprocessing/ResultSetAdaptor");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        AutoPtr<SqlData> MakeColumnValue(DSI::IConnection& in_connection, DSI::IResult* in_result, unsigned short in_column)
        {
            DSI::IColumns* columns = in_result->GetSelectColumns();
            // Columns count from 1 here and from 0 in the result's interface, so column 3 is
            // looked up as 2.
            DSI::IColumn* column = (columns == nullptr) ? nullptr : columns->GetColumn(static_cast<unsigned short>(in_column - 1));
            if (column == nullptr)
            {
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidSrcData")));
            }
            return in_connection.GetSqlDataFactory()->CreateNewSqlData(column->GetMetadata());
        }
    }

    // The base starts without a value because the owned holder doesn't exist until after the base
    // is built.
    ResultSetAdaptor::ResultSetAdaptor(DSI::IConnection& in_connection, DSI::IResult* in_result, unsigned short in_column) :
        OutputDataSourceAdaptor(nullptr, in_column),
        m_ownedValue(MakeColumnValue(in_connection, in_result, in_column)),
        m_result(in_result)
    {
        SetValue(m_ownedValue.Get());
    }

    ResultSetAdaptor::~ResultSetAdaptor()
    {
    }

    SqlData* ResultSetAdaptor::GetData(int64_t in_offset, int64_t in_maxSize)
    {
        // Clears the NULL mark an earlier read may have left.
        m_value->SetNull(false);
        m_hasMore = m_result->RetrieveData(static_cast<unsigned short>(m_number - 1), m_value, in_offset, in_maxSize);
        return m_value;
    }

    void ResultSetAdaptor::ResetSqlData(SqlData* /* in_data */)
    {
        KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidSrcData")));
    }
}
}
