/*
 * Guards access to one parameter value by the side it was made for. An input source may be read
 * but not written, an output source written but not read, and each refusal has its own exception
 * type. An input source is reused over the parameter sets, with ResetInput run before each one.
 */
#include "odbc/descriptor/ExecuteParamSource.h"

#include "dsi/exceptions/NoDataInputParamException.h"
#include "dsi/exceptions/ReadFromOutputParamException.h"
#include "dsi/exceptions/WriteToDefaultParamException.h"
#include "dsi/exceptions/WriteToInputParamException.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/ExecuteParamSource");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    ExecuteParamSource::ExecuteParamSource(ImplParamDescriptorRecord& in_record, bool in_isInput) :
        DataParamSource(in_record), m_isInput(in_isInput), m_pushed(false), m_outputRequested(false)
    {
        m_value->SetNull(true);
        int16_t direction = SQL_PARAM_INPUT;
        in_record.GetField(nullptr, SQL_DESC_PARAMETER_TYPE, &direction, 0, nullptr, false);
        if (!(in_isInput && direction == SQL_PARAM_INPUT_OUTPUT))
        {
            in_record.SetBindingChanged(false);
        }
    }

    void ExecuteParamSource::ResetInput()
    {
        // Undoes the NULL set at construction. m_outputRequested needs no reset, as only an output
        // source sets it.
        m_value->SetNull(false);
        m_inputDefault = false;
        m_pushed = false;
    }

    void ExecuteParamSource::CheckReadable() const
    {
        if (!m_isInput)
        {
            KOLVO_THROW(DSI::ReadFromOutputParamException(ODBC_ERROR, kolvo_wstring(L"CannotReadFromOutputParam")));
        }
        if (m_pushed)
        {
            KOLVO_THROW(DSI::NoDataInputParamException(ODBC_ERROR, kolvo_wstring(L"CannotReadFromPushedParam")));
        }
    }

    const void* ExecuteParamSource::GetInputData(unsigned int& out_length)
    {
        CheckReadable();
        return ReadValue(out_length);
    }

    SqlData* ExecuteParamSource::GetInputSqlData()
    {
        CheckReadable();
        return m_value.Get();
    }

    SqlData* ExecuteParamSource::GetSqlDataForOutput()
    {
        if (!m_isInput)
        {
            // Records the request, not a write, and stays set for the life of the object.
            m_outputRequested = true;
            return m_value.Get();
        }
        // The default flag only picks the more specific error; an input source is not writable
        // either way.
        if (m_inputDefault)
        {
            KOLVO_THROW(DSI::WriteToDefaultParamException(ODBC_ERROR, kolvo_wstring(L"WriteToDefaultParam")));
        }
        KOLVO_THROW(DSI::WriteToInputParamException(ODBC_ERROR, kolvo_wstring(L"WriteToInputParam")));
    }
}
}
