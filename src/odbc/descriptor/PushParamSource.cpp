/*
 * Gives out one pushed parameter value: both input getters refuse while the default stands in for
 * data, and questions about push status or an output value end in an exception.
 */
#include "odbc/descriptor/PushParamSource.h"

#include "dsi/exceptions/BadStateException.h"
#include "dsi/exceptions/NoDataInputParamException.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("odbc/descriptor/PushParamSource");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    PushParamSource::PushParamSource(ImplParamDescriptorRecord& in_record) : DataParamSource(in_record)
    {
        in_record.SetBindingChanged(false);
    }

    bool PushParamSource::IsPushedValue()
    {
        KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"PushValueStatusUnknown")));
    }

    // Both input getters call this before they touch the value, so a parameter sent as its default
    // raises an error instead of handing out data nobody supplied.
    void PushParamSource::CheckNotDefault() const
    {
        if (m_inputDefault)
        {
            KOLVO_THROW(DSI::NoDataInputParamException(ODBC_ERROR, kolvo_wstring(L"CannotReadFromDefaultParam")));
        }
    }

    const void* PushParamSource::GetInputData(unsigned int& out_length)
    {
        CheckNotDefault();
        return ReadValue(out_length);
    }

    SqlData* PushParamSource::GetInputSqlData()
    {
        CheckNotDefault();
        return m_value.Get();
    }

    SqlData* PushParamSource::GetSqlDataForOutput()
    {
        KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"CannotSetParmSrcAttrDuringPushData")));
    }
}
}
