/*
 * Hands out a parameter's value holder once, using m_hasMore as the mark that it is still to be
 * taken.
 */
#include "odbc/dataprocessing/OutputParamAdaptor.h"

#include "odbc/exceptions/ODBCInternalException.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/dataprocessing/OutputParamAdaptor");

namespace Kolvo
{
namespace ODBC
{
    OutputParamAdaptor::OutputParamAdaptor(Support::SqlData* in_value, unsigned short in_parameter) :
        OutputDataSourceAdaptor(in_value, in_parameter)
    {
    }

    Support::SqlData* OutputParamAdaptor::GetData(int64_t /* in_offset */, int64_t /* in_maxSize */)
    {
        if (!m_hasMore)
        {
            KOLVO_THROW(ODBCInternalException(Support::kolvo_wstring(L"NoMoreDataToGet")));
        }
        m_hasMore = false;
        return m_value;
    }

    // Swaps only the holder; m_hasMore stays as it is, so after a read Restart has to follow
    // before GetData can hand out the new value.
    void OutputParamAdaptor::ResetSqlData(Support::SqlData* in_data)
    {
        SetValue(in_data);
    }
}
}
