/*
 * Keeps the description of one statement parameter, spreading the ODBC descriptor fields over an
 * owned SQL type description, the verbose type and interval code, and a few plain members.
 * SetField turns a single field write into one or more changes of the description, and GetField
 * picks the stored value that answers a field by the class of the type. Length, precision and
 * scale therefore share storage, and their meaning depends on the type in force. Setting a
 * different type resets the description to defaults, so callers set the type first and the length,
 * precision and scale afterwards. Custom fields bypass the dispatch and go straight to the
 * description.
 */
#include "odbc/descriptor/ImplParamDescriptorRecord.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/descriptor/DescriptorFieldValue.h"
#include "odbc/descriptor/DescriptorHelper.h"
#include "odbc/exceptions/InvalidSQLTypeException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/IODBCStringConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlDataTypeUtilities.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/ImplParamDescriptorRecord");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // The template argument at each use fixes how wide the value behind the caller's pointer is,
    // so it has to match the type ODBC gives the field: case sensitivity takes 32 bits, for
    // example, while nullability takes 16.
    typedef DescriptorFieldValue Field;

    // The binding starts as changed, so a parameter source that asks HasBindingChanged before
    // anything was written still reads the record once.
    ImplParamDescriptorRecord::ImplParamDescriptorRecord(DSI::IConnection& in_connection, unsigned short in_recordNumber) :
        DescriptorRecord(in_connection),
        m_metadata(in_connection.GetSqlTypeMetadataFactory()->CreateNewSqlTypeMetadata(0, false, TDW_BUFFER_OWNED)),
        m_parameterType(SQL_PARAM_INPUT),
        m_nullable(SQL_NULLABLE),
        m_caseSensitive(SQL_FALSE),
        m_name(L""),
        m_unnamed(SQL_UNNAMED),
        m_recordNumber(in_recordNumber),
        m_bindingChanged(true)
    {
    }

    ImplParamDescriptorRecord::~ImplParamDescriptorRecord()
    {
    }

    // Date, time, timestamp and interval codes are not in this list and give false here.
    // SetConciseType and SetField therefore ask IsLegalConciseType, not this method.
    bool ImplParamDescriptorRecord::IsLegalGeneralType(short in_type) const
    {
        switch (in_type)
        {
            case SQL_GUID:
            case SQL_WLONGVARCHAR:
            case SQL_WVARCHAR:
            case SQL_WCHAR:
            case SQL_BIT:
            case SQL_TINYINT:
            case SQL_BIGINT:
            case SQL_LONGVARBINARY:
            case SQL_VARBINARY:
            case SQL_BINARY:
            case SQL_LONGVARCHAR:
            case SQL_CHAR:
            case SQL_NUMERIC:
            case SQL_DECIMAL:
            case SQL_INTEGER:
            case SQL_SMALLINT:
            case SQL_FLOAT:
            case SQL_REAL:
            case SQL_DOUBLE:
            case SQL_VARCHAR:
                return true;
            default:
                return false;
        }
    }

    void ImplParamDescriptorRecord::SetConciseType(short in_conciseType)
    {
        // The check comes before any change, so a refused code leaves the description, the verbose
        // type and the interval code as they were.
        if (!IsLegalConciseType(in_conciseType))
        {
            KOLVO_THROW(InvalidSQLTypeException(kolvo_wstring(L"IllegalDescConciseType")));
        }
        // Both parts must match, because date/time types share a verbose type: SQL_TYPE_DATE and
        // SQL_TYPE_TIMESTAMP are both SQL_DATETIME and differ in the interval code, 1 against 3.
        // Setting SQL_VARCHAR again on a VARCHAR of length 50 returns here and keeps the 50.
        if (m_type == DescriptorHelper::GetDescTypeFromConciseType(in_conciseType) &&
            m_intervalCode == DescriptorHelper::GetIntervalCodeFromConciseType(in_conciseType))
        {
            return;
        }
        // This discards the length, precision and scale set for the former type: going from
        // VARCHAR of length 50 to SQL_CHAR loses the 50.
        m_connection.GetSqlTypeMetadataFactory()->SetTypeDefaults(in_conciseType, *m_metadata);
        SetTypeAndIntervalCode(in_conciseType);
    }

    // GetField answers all of these, but SetField has no case for the fixed-precision flag, the
    // two type names and the radix, and raises an exception for them. SQL_DESC_DATA_PTR is the
    // reverse: SetField takes it, while it is absent here and in GetField.
    bool ImplParamDescriptorRecord::IsSupportedField(short in_field)
    {
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
            case SQL_DESC_UNSIGNED:
            case SQL_DESC_FIXED_PREC_SCALE:
            case SQL_DESC_CASE_SENSITIVE:
            case SQL_DESC_TYPE_NAME:
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            case SQL_DESC_LOCAL_TYPE_NAME:
            case SQL_DESC_NUM_PREC_RADIX:
            case SQL_DESC_PARAMETER_TYPE:
            case SQL_DESC_TYPE:
            case SQL_DESC_LENGTH:
            case SQL_DESC_PRECISION:
            case SQL_DESC_SCALE:
            case SQL_DESC_DATETIME_INTERVAL_CODE:
            case SQL_DESC_NULLABLE:
            case SQL_DESC_NAME:
            case SQL_DESC_UNNAMED:
            case SQL_DESC_OCTET_LENGTH:
                return true;
            default:
                return false;
        }
    }

    // Both can be read through GetField; SetField has no case for them and raises an exception.
    bool ImplParamDescriptorRecord::IsSupportedSDKField(short in_field)
    {
        return in_field == 16386 || in_field == 16387;
    }

    // Tests the verbose type, so one comparison covers all concise date/time codes and the other
    // all interval codes.
    bool ImplParamDescriptorRecord::IsDatetimeOrInterval() const
    {
        return m_type == SQL_DATETIME || m_type == SQL_INTERVAL;
    }

    void ImplParamDescriptorRecord::ApplyPrecisionRule(uint64_t in_value)
    {
        // For date/time and interval types the precision counts fractional second digits, so a
        // length must not overwrite it. Approximate numeric types keep the precision that came
        // with the type.
        if (!IsDatetimeOrInterval() && !m_metadata->IsApproximateNumericType())
        {
            // The cast keeps the low 16 bits: 50 stays 50, but 70000 becomes 4464. The callers
            // store the wider value in the length beforehand.
            m_metadata->SetPrecision(static_cast<short>(in_value));
        }
    }

    void ImplParamDescriptorRecord::SetField(short in_field, void* in_value, int in_length)
    {
        // This also holds for writes that alter nothing else, such as SQL_DESC_DATA_PTR or a
        // concise type equal to the present one.
        m_bindingChanged = true;
        SqlTypeMetadata& s = *m_metadata;
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
                SetConciseType(Field::Read<int16_t>(in_value));
                return;
            case SQL_DESC_UNSIGNED:
                // Exactly SQL_TRUE makes the type unsigned; another non-zero value, such as 2,
                // makes it signed.
                s.SetIsUnsigned(Field::Read<int16_t>(in_value) == SQL_TRUE);
                return;
            case SQL_DESC_CASE_SENSITIVE:
                m_caseSensitive = Field::Read<int32_t>(in_value);
                return;
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            {
                const int32_t v = Field::Read<int32_t>(in_value);
                // The value is sign-extended to 64 bits. For a DECIMAL, 10 becomes both the length
                // and the precision; for a timestamp or interval the precision stays untouched.
                s.SetLengthOrIntervalPrecision(static_cast<unsigned long long>(static_cast<long long>(v)));
                ApplyPrecisionRule(static_cast<uint64_t>(static_cast<int64_t>(v)));
                return;
            }
            case SQL_DESC_PARAMETER_TYPE:
                m_parameterType = Field::Read<int16_t>(in_value);
                return;
            case SQL_DESC_TYPE:
            {
                const int16_t t = Field::Read<int16_t>(in_value);
                // SQL_DATETIME and SQL_INTERVAL are the ODBC 3 verbose types,
                // completed by the interval code set before, not the ODBC 2
                // concise codes of SQL_DATE and SQL_TIME.
                if (t != SQL_DATETIME && t != SQL_INTERVAL && IsLegalConciseType(t))
                {
                    SetConciseType(t);
                }
                else
                {
                    // A code that IsLegalConciseType refuses also lands here, so SetType deals
                    // with it rather than SetConciseType.
                    SetType(t, s.GetSqlType());
                }
                return;
            }
            case SQL_DESC_LENGTH:
            {
                const uint64_t v = Field::Read<uint64_t>(in_value);
                // For an interval the shared length value holds the leading field's precision. The
                // length goes to the column size instead, so that writing it does not destroy that
                // precision.
                if (m_type == SQL_INTERVAL)
                {
                    s.SetColumnSize(static_cast<unsigned int>(v));
                }
                else
                {
                    s.SetLengthOrIntervalPrecision(v);
                }
                // A VARCHAR given length 50 thus gets precision 50 too.
                ApplyPrecisionRule(v);
                return;
            }
            case SQL_DESC_PRECISION:
            {
                // The write is ignored without an error and the value is not even read, since the
                // type itself determines the precision.
                if (s.IsApproximateNumericType())
                {
                    return;
                }
                const int16_t p = Field::Read<int16_t>(in_value);
                s.SetPrecision(p);
                // For date/time and interval types precision and scale both mean fractional second
                // digits and are kept equal: 3 on a timestamp sets both to 3. For other types the
                // precision doubles as the length, so 10 on a DECIMAL also gives length 10.
                if (IsDatetimeOrInterval())
                {
                    s.SetScale(p);
                }
                else
                {
                    s.SetLengthOrIntervalPrecision(static_cast<unsigned long long>(static_cast<long long>(p)));
                }
                return;
            }
            case SQL_DESC_SCALE:
            {
                const int16_t scale = Field::Read<int16_t>(in_value);
                s.SetScale(scale);
                // Keeps the pair equal from the other side, which GetField needs because it
                // reports the scale of these types from the precision. On a DECIMAL with precision
                // 10, scale 2 leaves the 10 alone.
                if (IsDatetimeOrInterval())
                {
                    s.SetPrecision(scale);
                }
                return;
            }
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                // The SQL type in the description does not follow this write, so the concise type
                // read back is still the former one.
                m_intervalCode = Field::Read<int16_t>(in_value);
                return;
            case SQL_DESC_NULLABLE:
                m_nullable = Field::Read<int16_t>(in_value);
                return;
            // The pointer is neither read nor stored here. As ODBC provides for this descriptor,
            // writing the field serves to request a consistency check of the description.
            case SQL_DESC_DATA_PTR:
                CheckConsistency(s.GetSqlType(), &s);
                return;
            case SQL_DESC_NAME:
                KolvoWStringHelper::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(in_value, in_length, true, m_name);
                return;
            case SQL_DESC_UNNAMED:
                m_unnamed = Field::Read<int16_t>(in_value);
                return;
            case SQL_DESC_OCTET_LENGTH:
                s.SetOctetLength(Field::Read<int64_t>(in_value));
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }

    void ImplParamDescriptorRecord::GetField(
        IWarningListener* in_listener,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool in_lengthsInCharacters) const
    {
        const SqlTypeMetadata& s = *m_metadata;
        // One stored number serves as the length of character and binary types and as the leading
        // precision of intervals, which is why several cases below choose their source by type.
        const unsigned long long length = s.GetLengthOrIntervalPrecision();
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
                // Comes from the description, whereas SQL_DESC_TYPE comes from m_type; the two
                // differ for a timestamp, 93 against SQL_DATETIME.
                Field::Write<int16_t>(s.GetSqlType(), out_value, out_stringLength);
                return;
            case SQL_DESC_UNSIGNED:
                Field::Write<int16_t>(s.IsUnsigned() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_FIXED_PREC_SCALE:
                Field::Write<int16_t>(s.IsFixedPrecScale() ? SQL_TRUE : SQL_FALSE, out_value, out_stringLength);
                return;
            case SQL_DESC_CASE_SENSITIVE:
                Field::Write<int32_t>(m_caseSensitive, out_value, out_stringLength);
                return;
            case SQL_DESC_TYPE_NAME:
                DescriptorHelper::ExtractStringData(
                    in_listener, s.GetTypeName(), in_bufferLength, out_value, out_stringLength, in_lengthsInCharacters);
                return;
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
                // A DECIMAL with precision 10 answers 10 from its precision; other types answer
                // with the shared length value.
                Field::Write<int32_t>(s.IsExactNumericType() ? static_cast<int32_t>(s.GetPrecision()) : static_cast<int32_t>(length),
                    out_value, out_stringLength);
                return;
            case SQL_DESC_LOCAL_TYPE_NAME:
                DescriptorHelper::ExtractStringData(
                    in_listener, s.GetLocalTypeName(), in_bufferLength, out_value, out_stringLength, in_lengthsInCharacters);
                return;
            case SQL_DESC_NUM_PREC_RADIX:
                Field::Write<int32_t>(s.GetNumPrecRadix(), out_value, out_stringLength);
                return;
            case SQL_DESC_PARAMETER_TYPE:
                Field::Write<int16_t>(m_parameterType, out_value, out_stringLength);
                return;
            case SQL_DESC_TYPE:
                Field::Write<int16_t>(m_type, out_value, out_stringLength);
                return;
            case SQL_DESC_LENGTH:
                // The length is cut to 32 bits on the way in, and the result is widened to the 64
                // bits of this field.
                Field::Write<uint64_t>(s.GetColumnSize(static_cast<unsigned int>(length)), out_value, out_stringLength);
                return;
            case SQL_DESC_PRECISION:
                // Types without a precision of their own, such as character types, answer with the
                // low 16 bits of their length: 50 for a VARCHAR of length 50.
                Field::Write<int16_t>((s.IsApproximateNumericType() || s.IsExactNumericType() || s.IsDatetimeType() ||
                                   s.IsIntervalType())
                        ? s.GetPrecision()
                        : static_cast<int16_t>(length),
                    out_value, out_stringLength);
                return;
            case SQL_DESC_SCALE:
                // SetField keeps precision and scale equal for date/time and interval types, so
                // the fractional digits can be taken from the precision.
                Field::Write<int16_t>(IsDatetimeOrInterval() ? s.GetPrecision() : s.GetScale(), out_value, out_stringLength);
                return;
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                Field::Write<int16_t>(m_intervalCode, out_value, out_stringLength);
                return;
            case SQL_DESC_NULLABLE:
                Field::Write<int16_t>(m_nullable, out_value, out_stringLength);
                return;
            case SQL_DESC_NAME:
                DescriptorHelper::ExtractStringData(
                    in_listener, m_name, in_bufferLength, out_value, out_stringLength, in_lengthsInCharacters);
                return;
            case SQL_DESC_UNNAMED:
                Field::Write<int16_t>(m_unnamed, out_value, out_stringLength);
                return;
            case SQL_DESC_OCTET_LENGTH:
                Field::Write<int64_t>(s.GetOctetLength(), out_value, out_stringLength);
                return;
            // The two fields differ in width, 32 bits here and 16 for 16387, so the caller's
            // buffer must fit the field asked for.
            case 16386:
                Field::Write<int32_t>(static_cast<int32_t>(s.GetEncoding()), out_value, out_stringLength);
                return;
            case 16387:
                Field::Write<int16_t>(s.GetDataTypeVersion(), out_value, out_stringLength);
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }

    void ImplParamDescriptorRecord::SetCustomField(short in_field, void* in_value, int in_length) const
    {
        // The raw pointer does not tell its type, so the type registered for the field decides how
        // the value and in_length are read.
        const AttributeType type = m_connection.GetSqlDataTypeUtilities()->GetCustomMetadataFieldType(in_field);
        SetCustomField(in_field, AutoPtr<AttributeData>(Attributes::MakeNewAttrData(in_value, type, in_length)));
    }

    void ImplParamDescriptorRecord::SetCustomField(short in_field, AutoPtr<AttributeData> in_value) const
    {
        // Ownership of the value passes to the description. The method can be const because it
        // changes the object behind m_metadata and not the pointer itself.
        m_metadata->SetField(in_field, std::move(in_value));
    }

    void ImplParamDescriptorRecord::GetCustomField(
        IWarningListener* in_listener,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool /* in_lengthsInCharacters */) const
    {
        // The result of the lookup is dereferenced directly, so the description must hold a value
        // for in_field before this is called.
        Attributes::ExtractAttrData(in_listener, *GetCustomField(in_field), in_bufferLength, out_value, out_stringLength);
    }

    // The pointer is borrowed from the description; callers read through it and do not delete it.
    const AttributeData* ImplParamDescriptorRecord::GetCustomField(short in_field) const
    {
        return m_metadata->GetField(in_field);
    }
}
}
