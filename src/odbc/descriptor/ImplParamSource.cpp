#include "odbc/descriptor/ImplParamSource.h"

#include "dsi/exceptions/CallbackException.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "support/EncodingInfo.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/ImplParamSource");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        [[noreturn]] void ThrowNotRecognised()
        {
            KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"DescFieldNotRecg")));
        }
    }

    ImplParamSource::ImplParamSource(ImplParamDescriptorRecord& in_record) :
        m_record(in_record), m_bindingChanged(in_record.HasBindingChanged())
    {
    }

    ImplParamSource::~ImplParamSource()
    {
    }

    void ImplParamSource::ThrowAsCallback(const ErrorException& in_caught)
    {
        if (in_caught.HasMessageParams())
        {
            KOLVO_THROW(DSI::CallbackException(in_caught.GetComponentId(), in_caught.GetMessageKeyOrText(),
                in_caught.GetMessageParams(), in_caught.GetRowNumber(), in_caught.GetColumnNumber()));
        }
        KOLVO_THROW(DSI::CallbackException(
            in_caught.GetComponentId(), in_caught.GetMessageKeyOrText(), in_caught.GetRowNumber(), in_caught.GetColumnNumber()));
    }

    int ImplParamSource::ReadRecordField(short in_field) const
    {
        try
        {
            // Every field read here is 16 or 32 bits wide.
            int32_t value = 0;
            int length = 0;
            m_record.GetField(nullptr, in_field, &value, 0, &length, false);
            return (length == static_cast<int>(sizeof(int16_t))) ? static_cast<int16_t>(value) : value;
        }
        catch (const ErrorException& e)
        {
            ThrowAsCallback(e);
        }
    }

    void ImplParamSource::WriteRecordField(short in_field, void* in_value)
    {
        try
        {
            m_record.SetField(in_field, in_value, 0);
        }
        catch (const ErrorException& e)
        {
            ThrowAsCallback(e);
        }
    }

    unsigned int ImplParamSource::GetIntervalPrecision()
    {
        return static_cast<unsigned int>(m_record.GetMetadata()->GetLengthOrIntervalPrecision());
    }

    unsigned int ImplParamSource::GetLength()
    {
        return static_cast<unsigned int>(m_record.GetMetadata()->GetLengthOrIntervalPrecision());
    }

    kolvo_wstring ImplParamSource::GetName()
    {
        return m_record.GetName();
    }

    short ImplParamSource::GetNumPrecRadix()
    {
        return static_cast<short>(m_record.GetMetadata()->GetNumPrecRadix());
    }

    DSI::DSIParameterType ImplParamSource::GetParameterType()
    {
        const int type = ReadRecordField(SQL_DESC_PARAMETER_TYPE);
        switch (type)
        {
            case SQL_PARAM_INPUT:
                return DSI::DSI_PARAM_INPUT;
            case SQL_PARAM_INPUT_OUTPUT:
                return DSI::DSI_PARAM_INPUT_OUTPUT;
            case SQL_PARAM_OUTPUT:
                return DSI::DSI_PARAM_OUTPUT;
            default:
                KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"InvalidParameterType")));
        }
    }

    short ImplParamSource::GetPrecision()
    {
        return m_record.GetMetadata()->GetPrecision();
    }

    short ImplParamSource::GetScale()
    {
        return m_record.GetMetadata()->GetScale();
    }

    EncodingType ImplParamSource::GetEncoding()
    {
        return m_record.GetMetadata()->GetEncoding();
    }

    short ImplParamSource::GetSqlType()
    {
        return m_record.GetMetadata()->GetSqlType();
    }

    DSI::DSINullable ImplParamSource::IsNullable()
    {
        const int nullable = ReadRecordField(SQL_DESC_NULLABLE);
        if (nullable < SQL_NO_NULLS || nullable > SQL_NULLABLE_UNKNOWN)
        {
            ThrowNotRecognised();
        }
        return static_cast<DSI::DSINullable>(nullable);
    }

    bool ImplParamSource::IsUnsigned()
    {
        return m_record.GetMetadata()->IsUnsigned();
    }

    unsigned short ImplParamSource::GetParameterNumber()
    {
        return m_record.GetRecordNumber();
    }

    bool ImplParamSource::IsCaseSensitive()
    {
        const int flag = ReadRecordField(SQL_DESC_CASE_SENSITIVE);
        if (flag != SQL_FALSE && flag != SQL_TRUE)
        {
            ThrowNotRecognised();
        }
        return flag == SQL_TRUE;
    }

    bool ImplParamSource::IsUnnamed()
    {
        const int flag = ReadRecordField(SQL_DESC_UNNAMED);
        if (flag != SQL_NAMED && flag != SQL_UNNAMED)
        {
            ThrowNotRecognised();
        }
        return flag == SQL_UNNAMED;
    }

    SqlTypeMetadata* ImplParamSource::GetMetadata() const
    {
        return m_record.GetMetadata();
    }

    unsigned long long ImplParamSource::GetOctetLength()
    {
        const SqlTypeMetadata& meta = *m_record.GetMetadata();
        if (meta.IsWideCharacterType())
        {
            return meta.GetLengthOrIntervalPrecision() *
                static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding));
        }
        if (meta.IsCharacterType() || meta.IsBinaryType())
        {
            return meta.GetLengthOrIntervalPrecision();
        }
        return static_cast<unsigned long long>(meta.GetOctetLength());
    }
}
}
