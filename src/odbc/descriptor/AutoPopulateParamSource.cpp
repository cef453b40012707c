/*
 * Writes what a data store reports about a parameter into that parameter's IPD record. Some
 * setters convert the value to the ODBC constant and pass its address to WriteRecordField, while
 * the precision, scale, length and encoding setters change the record's type metadata directly.
 * The SQL type should be set before the length, because SetLength looks at the type to work out
 * the octet length. The methods that would read a value or a custom field throw, as there is no
 * value at this stage.
 */
#include "odbc/descriptor/AutoPopulateParamSource.h"

#include "dsi/exceptions/BadStateException.h"
#include "odbc/descriptor/ImplParamDescriptorRecord.h"
#include "support/EncodingInfo.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/AutoPopulateParamSource");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // Marked noreturn so that the getters below can end with this call and need no return
        // value.
        [[noreturn]] void ThrowDuringPopulate()
        {
            KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"CannotQueryParmSrcDuringPopulate")));
        }

        // How many bytes one code unit of the encoding takes.
        unsigned long long UnitBytes(EncodingType in_encoding)
        {
            return static_cast<unsigned long long>(EncodingInfo::GetNumBytesInCodeUnit(in_encoding));
        }
    }

    AutoPopulateParamSource::AutoPopulateParamSource(ImplParamDescriptorRecord& in_record) : ImplParamSource(in_record)
    {
        // Cleared at the start, so a flag found set later comes from a change made after this
        // source was created.
        in_record.SetBindingChanged(false);
    }

    void AutoPopulateParamSource::SetCaseSensitive(bool in_caseSensitive)
    {
        // WriteRecordField receives only an address, so the variable must have the width of the
        // field. This one is 32 bits wide in ODBC; the other flags below are 16.
        int32_t value = in_caseSensitive ? SQL_TRUE : SQL_FALSE;
        WriteRecordField(SQL_DESC_CASE_SENSITIVE, &value);
    }

    void AutoPopulateParamSource::SetIntervalPrecision(int in_precision)
    {
        // An interval's leading precision shares its slot with the length, so this call and
        // SetLength overwrite each other.
        m_record.GetMetadata()->SetLengthOrIntervalPrecision(static_cast<unsigned long long>(static_cast<long long>(in_precision)));
    }

    void AutoPopulateParamSource::SetLength(unsigned int in_length)
    {
        SqlTypeMetadata& meta = *m_record.GetMetadata();
        // The length is in characters, or in bytes for a binary type. Types outside the three
        // branches keep the octet length they already had.
        meta.SetLengthOrIntervalPrecision(in_length);
        if (meta.IsBinaryType())
        {
            meta.SetOctetLength(in_length);
        }
        else if (meta.IsCharacterType())
        {
            // UnitBytes returns 64 bits, so the product is computed in 64 bits: 3000000000
            // characters of 2 bytes give 6000000000 and do not wrap. With a 2-byte encoding a
            // length of 10 becomes 20 octets, with a 1-byte encoding it stays 10.
            meta.SetOctetLength(static_cast<long long>(in_length * UnitBytes(kolvo_wstring::s_appCharEncoding)));
        }
        else if (meta.IsWideCharacterType())
        {
            // Wide data is measured in the driver manager's encoding, whose code unit can differ
            // in size from that of the application's character data.
            meta.SetOctetLength(static_cast<long long>(in_length * UnitBytes(kolvo_wstring::s_driverManagerEncoding)));
        }
    }

    void AutoPopulateParamSource::SetName(const kolvo_wstring& in_name)
    {
        m_record.SetName(in_name);
    }

    void AutoPopulateParamSource::SetParameterType(DSI::DSIParameterType in_type)
    {
        int16_t value = 0;
        switch (in_type)
        {
            case DSI::DSI_PARAM_INPUT:
                value = SQL_PARAM_INPUT;
                break;
            case DSI::DSI_PARAM_INPUT_OUTPUT:
                value = SQL_PARAM_INPUT_OUTPUT;
                break;
            case DSI::DSI_PARAM_OUTPUT:
            // A descriptor has no separate direction for a return value, so once stored it can't
            // be told from an ordinary output parameter.
            case DSI::DSI_PARAM_RETURN_VALUE:
                value = SQL_PARAM_OUTPUT;
                break;
            default:
                // Thrown before WriteRecordField is reached, so an unknown direction leaves the
                // record unchanged.
                KOLVO_THROW(DSI::CallbackException(ODBC_ERROR, kolvo_wstring(L"InvalidParameterType")));
        }
        WriteRecordField(SQL_DESC_PARAMETER_TYPE, &value);
    }

    void AutoPopulateParamSource::SetPrecision(short in_precision)
    {
        m_record.GetMetadata()->SetPrecision(in_precision);
    }

    void AutoPopulateParamSource::SetScale(short in_scale)
    {
        m_record.GetMetadata()->SetScale(in_scale);
    }

    void AutoPopulateParamSource::SetEncoding(EncodingType in_encoding)
    {
        m_record.GetMetadata()->SetEncoding(in_encoding);
    }

    void AutoPopulateParamSource::SetNullable(DSI::DSINullable in_nullable)
    {
        // Starting from unknown means that a value matching neither test below still writes a
        // legal constant.
        int16_t value = SQL_NULLABLE_UNKNOWN;
        if (in_nullable == DSI::DSI_NO_NULLS)
        {
            value = SQL_NO_NULLS;
        }
        else if (in_nullable == DSI::DSI_NULLABLE)
        {
            value = SQL_NULLABLE;
        }
        WriteRecordField(SQL_DESC_NULLABLE, &value);
    }

    void AutoPopulateParamSource::SetSQLType(short in_sqlType)
    {
        // The parameter is already 16 bits wide, so its own address can be passed. The call writes
        // the concise type, which SetLength later relies on.
        WriteRecordField(SQL_DESC_CONCISE_TYPE, &in_sqlType);
    }

    void AutoPopulateParamSource::SetUnnamed(bool in_unnamed)
    {
        // ODBC numbers these the other way round from a name flag: SQL_NAMED is 0 and SQL_UNNAMED
        // is 1.
        int16_t value = in_unnamed ? SQL_UNNAMED : SQL_NAMED;
        WriteRecordField(SQL_DESC_UNNAMED, &value);
    }

    void AutoPopulateParamSource::SetUnsigned(bool in_unsigned)
    {
        int16_t value = in_unsigned ? SQL_TRUE : SQL_FALSE;
        WriteRecordField(SQL_DESC_UNSIGNED, &value);
    }

    void AutoPopulateParamSource::SetCustomField(short in_field, AutoPtr<AttributeData> in_value) const
    {
        try
        {
            // Ownership of the value moves to the record. The method can be const because it
            // changes the record and not this source.
            m_record.SetCustomField(in_field, std::move(in_value));
        }
        catch (const ErrorException& e)
        {
            // Only an ErrorException is translated, into the form a data store's callback expects;
            // other exceptions pass through unchanged.
            ThrowAsCallback(e);
        }
    }

    AttributeData* AutoPopulateParamSource::GetCustomField(short /* in_field */) const
    {
        ThrowDuringPopulate();
    }

    SqlData* AutoPopulateParamSource::GetSqlDataForOutput()
    {
        ThrowDuringPopulate();
    }

    bool AutoPopulateParamSource::IsPushedValue()
    {
        // Has its own message key, so it does not go through the shared helper.
        KOLVO_THROW(DSI::BadStateException(ODBC_ERROR, kolvo_wstring(L"PushValueStatusUnknown")));
    }

    bool AutoPopulateParamSource::IsNull()
    {
        ThrowDuringPopulate();
    }

    bool AutoPopulateParamSource::IsInputDefaultValue()
    {
        ThrowDuringPopulate();
    }

    const void* AutoPopulateParamSource::GetInputData(unsigned int& /* out_length */)
    {
        ThrowDuringPopulate();
    }

    SqlData* AutoPopulateParamSource::GetInputSqlData()
    {
        ThrowDuringPopulate();
    }
}
}
