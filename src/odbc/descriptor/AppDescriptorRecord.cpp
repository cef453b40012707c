/*
 * Describes one application buffer and turns ODBC descriptor field numbers into reads and writes
 * of that description. The C type, lengths, precision, scale and encoding live in the metadata of
 * the pooled C data holder; the general type, the interval code and the two length pointers live
 * in the record itself. SetField and GetField accept the same field numbers, and several setters
 * write two metadata values so that related fields agree. Set the type first, the lengths next and
 * the data pointer last, since retyping drops the lengths and the binding.
 */
#include "odbc/descriptor/AppDescriptorRecord.h"

#include "dsi/interfaces/IConnection.h"
#include "odbc/attributes/Attributes.h"
#include "odbc/descriptor/DescriptorFieldValue.h"
#include "odbc/exceptions/InvalidCTypeException.h"
#include "odbc/exceptions/ODBCInternalException.h"
#include "support/ErrorException.h"
#include "support/Trace.h"
#include "typeddata/SqlCData.h"
#include "typeddata/SqlCDataPool.h"
#include "typeddata/SqlCDataTypeUtilities.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("odbc/descriptor/AppDescriptorRecord");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    typedef DescriptorFieldValue Field;

    namespace
    {
        // GetField asks this to choose between two stored values: exact and approximate numbers
        // answer with the precision, other types mostly with the length.
        bool IsNumeric(const SqlCTypeMetadata& in_c)
        {
            return in_c.IsApproximateNumericType() || in_c.IsExactNumericType();
        }

        // The number of C types there are encodings for.
        const uint32_t ENCODING_COUNT = 117;
    }

    // A new record is unbound: both pointers stay null until SetField stores them. The offset and
    // strides start at zero and are not changed by any method here; the component that walks the
    // rows fills them in.
    AppDescriptorRecord::AppDescriptorRecord(DSI::IConnection& in_connection) :
        DescriptorRecord(in_connection),
        m_lengthOffset(0),
        m_lengthStride(0),
        m_dataStride(0),
        m_cData(in_connection.GetSqlCDataPool()->Get(SQL_C_DEFAULT)),
        m_indicatorPtr(nullptr),
        m_octetLengthPtr(nullptr)
    {
    }

    AppDescriptorRecord::~AppDescriptorRecord()
    {
        // A destructor is noexcept by default, so an exception from the pool that left this body
        // would end the process.
        try
        {
            m_connection.GetSqlCDataPool()->Release(std::move(m_cData));
        }
        catch (...)
        {
            // The pool could not take it back: the holder is deleted here.
        }
    }

    bool AppDescriptorRecord::IsLegalGeneralType(short in_type) const
    {
        switch (in_type)
        {
            case SQL_C_CHAR:
            case SQL_C_NUMERIC:
            case SQL_C_LONG:
            case SQL_C_SHORT:
            case SQL_C_FLOAT:
            case SQL_C_DOUBLE:
            case SQL_C_DEFAULT:
            case SQL_C_BINARY:
            case SQL_C_TINYINT:
            case SQL_C_BIT:
            case SQL_C_WCHAR:
            case SQL_C_GUID:
            case SQL_C_SSHORT:
            // The signed and unsigned codes differ from the plain ones and need their own labels:
            // SQL_C_LONG is 4, SQL_C_SLONG is -16 and SQL_C_ULONG is -18.
            case SQL_C_SLONG:
            case SQL_C_USHORT:
            case SQL_C_ULONG:
            case SQL_C_SBIGINT:
            case SQL_C_STINYINT:
            case SQL_C_UBIGINT:
            case SQL_C_UTINYINT:
                return true;
            default:
                // A code outside the standard list is legal only if the connection's type
                // utilities know it as a custom type, so the answer can differ between
                // connections.
                return m_connection.GetSqlCDataTypeUtilities()->IsSupportedCustomType(in_type);
        }
    }

    void AppDescriptorRecord::SetConciseType(short in_conciseType)
    {
        // Checked before anything is written, so an illegal code leaves the holder, its binding
        // and the general type as they were.
        if (!IsLegalConciseType(in_conciseType))
        {
            KOLVO_THROW(InvalidCTypeException(kolvo_wstring(L"IllegalDescConciseType")));
        }
        // The holder is retyped before the base's type fields follow; if retyping throws, those
        // fields have not been touched.
        m_cData->SetSqlCType(in_conciseType);
        SetTypeAndIntervalCode(in_conciseType);
    }

    // The encoding field 16386 is not in this list although SetField and GetField handle it;
    // IsSupportedSDKField answers for it. A field added here needs a case in both of those methods
    // too, or they raise "InvalidDescFieldIdent".
    bool AppDescriptorRecord::IsSupportedField(short in_field)
    {
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            case SQL_DESC_NUM_PREC_RADIX:
            case SQL_DESC_TYPE:
            case SQL_DESC_LENGTH:
            case SQL_DESC_OCTET_LENGTH_PTR:
            case SQL_DESC_PRECISION:
            case SQL_DESC_SCALE:
            case SQL_DESC_DATETIME_INTERVAL_CODE:
            case SQL_DESC_INDICATOR_PTR:
            case SQL_DESC_DATA_PTR:
            case SQL_DESC_OCTET_LENGTH:
                return true;
            default:
                return false;
        }
    }

    bool AppDescriptorRecord::IsSupportedSDKField(short in_field)
    {
        return in_field == 16386;
    }

    void AppDescriptorRecord::SetField(IWarningListener* /* in_listener */, short in_field, void* in_value, int /* in_length */)
    {
        // A reference into the holder, not a copy: each setter called on it changes the bound
        // buffer's description at once.
        SqlCTypeMetadata& c = *m_cData->GetMetadata();
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
                SetConciseType(Field::Read<int16_t>(in_value));
                return;
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
            {
                const int32_t v = Field::Read<int32_t>(in_value);
                // The value is sign-extended before it becomes unsigned, so -1 is stored with all
                // 64 bits set and narrows back to -1 when GetField casts it to 32 bits.
                c.SetLengthOrIntervalPrecision(static_cast<unsigned long long>(static_cast<long long>(v)));
                // This case and SQL_DESC_PRECISION raise an overridden flag. SQL_DESC_LENGTH
                // writes the same metadata values without raising one, so the cases are not
                // interchangeable.
                c.SetLengthOrIntervalPrecisionOverridden();
                // For an interval the length slot holds the leading field's precision and the
                // precision slot that of the seconds. Setting 4 here must therefore leave the
                // seconds precision alone; for any other type both slots become 4.
                if (m_type != SQL_INTERVAL)
                {
                    c.SetPrecision(static_cast<short>(v));
                }
                return;
            }
            case SQL_DESC_NUM_PREC_RADIX:
            {
                const int32_t v = Field::Read<int32_t>(in_value);
                // Only 0, 2 and 10 are accepted: 2 counts precision in bits, 10 in decimal digits,
                // and 0 is for types without a radix.
                if (v != 0 && v != 2 && v != 10)
                {
                    KOLVO_THROW(ErrorException(DIAG_INVALID, ODBC_ERROR, kolvo_wstring(L"InvalidNumPrecRadix")));
                }
                c.SetNumPrecRadix(v);
                return;
            }
            case 16386:
            {
                const uint32_t v = Field::Read<uint32_t>(in_value);
                // Must come before the cast to the enumeration. The value is read as unsigned, so
                // a negative number arrives as a huge one and fails the same test; 0 to 116 pass.
                if (v >= ENCODING_COUNT)
                {
                    KOLVO_THROW(ErrorException(DIAG_INVALID, ODBC_ERROR, kolvo_wstring(L"InvalidEncodingType")));
                }
                c.SetEncoding(static_cast<EncodingType>(v));
                return;
            }
            case SQL_DESC_TYPE:
                SetType(Field::Read<int16_t>(in_value), c.GetCType());
                return;
            case SQL_DESC_LENGTH:
            {
                const uint64_t v = Field::Read<uint64_t>(in_value);
                c.SetLengthOrIntervalPrecision(v);
                if (m_type != SQL_INTERVAL)
                {
                    c.SetPrecision(static_cast<short>(v));
                }
                return;
            }
            case SQL_DESC_OCTET_LENGTH_PTR:
                // The address itself is stored, not what it points to, so the application's memory
                // must stay valid for as long as the record refers to it. The indicator pointer
                // below follows the same rule.
                m_octetLengthPtr = static_cast<SQLLEN*>(in_value);
                return;
            case SQL_DESC_PRECISION:
            {
                const int16_t p = Field::Read<int16_t>(in_value);
                c.SetPrecision(p);
                c.SetPrecisionOverridden();
                // An interval keeps its seconds precision in both the precision and the scale, and
                // SQL_DESC_SCALE writes the same pair. For other types the length follows instead:
                // 38 on SQL_C_NUMERIC gives precision 38 and length 38.
                if (m_type == SQL_INTERVAL)
                {
                    c.SetScale(p);
                }
                else
                {
                    c.SetLengthOrIntervalPrecision(static_cast<unsigned long long>(static_cast<long long>(p)));
                }
                return;
            }
            case SQL_DESC_SCALE:
            {
                const int16_t s = Field::Read<int16_t>(in_value);
                c.SetScale(s);
                if (m_type == SQL_INTERVAL)
                {
                    c.SetPrecision(s);
                }
                return;
            }
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                // Only the record's code changes here; the concise type in the holder is left as
                // it is.
                m_intervalCode = Field::Read<int16_t>(in_value);
                return;
            case SQL_DESC_INDICATOR_PTR:
                m_indicatorPtr = static_cast<SQLLEN*>(in_value);
                return;
            case SQL_DESC_DATA_PTR:
                // Runs before the binding changes, even when the new pointer is null, so if it
                // throws the old buffer stays bound. This is why the other fields have to be in
                // place before the data pointer is set.
                CheckConsistency(c.GetCType(), &c);
                // A null data pointer unbinds the buffer, as ODBC defines it; the type and the
                // lengths are not reset here.
                if (in_value == nullptr)
                {
                    m_cData->DetachBuffer();
                }
                else
                {
                    m_cData->SetData(static_cast<unsigned char*>(in_value));
                }
                return;
            case SQL_DESC_OCTET_LENGTH:
                c.SetOctetLength(Field::Read<int64_t>(in_value));
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }

    void AppDescriptorRecord::GetField(
        IWarningListener* /* in_listener */,
        short in_field,
        void* out_value,
        int /* in_bufferLength */,
        int* out_stringLength,
        bool /* in_lengthsInCharacters */) const
    {
        const SqlCTypeMetadata& c = *m_cData->GetMetadata();
        const unsigned long long length = c.GetLengthOrIntervalPrecision();
        switch (in_field)
        {
            case SQL_DESC_CONCISE_TYPE:
                Field::Write<int16_t>(c.GetCType(), out_value, out_stringLength);
                return;
            case SQL_DESC_DATETIME_INTERVAL_PRECISION:
                // A numeric type answers with its precision, everything else with the length slot,
                // which for an interval is the leading precision.
                Field::Write<int32_t>(IsNumeric(c) ? static_cast<int32_t>(c.GetPrecision()) : static_cast<int32_t>(length),
                    out_value, out_stringLength);
                return;
            case SQL_DESC_NUM_PREC_RADIX:
                Field::Write<int32_t>(c.GetNumPrecRadix(), out_value, out_stringLength);
                return;
            case SQL_DESC_TYPE:
                Field::Write<int16_t>(m_type, out_value, out_stringLength);
                return;
            case SQL_DESC_LENGTH:
                Field::Write<uint64_t>(IsNumeric(c) ? static_cast<uint64_t>(static_cast<int64_t>(c.GetPrecision())) : length,
                    out_value, out_stringLength);
                return;
            case SQL_DESC_OCTET_LENGTH_PTR:
                Field::Write<SQLLEN*>(m_octetLengthPtr, out_value, out_stringLength);
                return;
            case SQL_DESC_PRECISION:
                // Numbers, datetimes and intervals have a precision of their own. The rest report
                // the length cut to 16 bits, so a character length of 70000 reads as 4464 here
                // while SQL_DESC_LENGTH still gives 70000.
                Field::Write<int16_t>((IsNumeric(c) || c.IsDatetimeType() || c.IsIntervalType()) ? c.GetPrecision()
                                                                                          : static_cast<int16_t>(length),
                    out_value, out_stringLength);
                return;
            case SQL_DESC_SCALE:
                // For datetimes and intervals the digits of the fractional seconds are kept in the
                // precision, so that slot answers for the scale as well.
                Field::Write<int16_t>((c.IsDatetimeType() || c.IsIntervalType()) ? c.GetPrecision() : c.GetScale(), out_value,
                    out_stringLength);
                return;
            case SQL_DESC_DATETIME_INTERVAL_CODE:
                Field::Write<int16_t>(m_intervalCode, out_value, out_stringLength);
                return;
            case SQL_DESC_INDICATOR_PTR:
                Field::Write<SQLLEN*>(m_indicatorPtr, out_value, out_stringLength);
                return;
            case SQL_DESC_DATA_PTR:
                Field::Write<unsigned char*>(m_cData->GetData(), out_value, out_stringLength);
                return;
            case SQL_DESC_OCTET_LENGTH:
                Field::Write<int64_t>(c.GetOctetLength(), out_value, out_stringLength);
                return;
            case 16386:
                // Written as signed although SetField reads it as unsigned; the values SetField
                // accepts, 0 to 116, look the same in both.
                Field::Write<int32_t>(static_cast<int32_t>(c.GetEncoding()), out_value, out_stringLength);
                return;
            default:
                KOLVO_THROW(ODBCInternalException(kolvo_wstring(L"InvalidDescFieldIdent")));
        }
    }

    void AppDescriptorRecord::SetCustomField(IWarningListener* /* in_listener */, short in_field, void* in_value, int in_length)
    {
        // The field number decides how the raw value is read, so its type has to be looked up
        // before the value can be wrapped.
        const AttributeType type = m_connection.GetSqlCDataTypeUtilities()->GetCustomMetadataFieldType(in_field);
        m_cData->GetMetadata()->SetField(in_field, AutoPtr<AttributeData>(Attributes::MakeNewAttrData(in_value, type, in_length)));
    }

    void AppDescriptorRecord::GetCustomField(
        IWarningListener* in_listener,
        short in_field,
        void* out_value,
        int in_bufferLength,
        int* out_stringLength,
        bool /* in_lengthsInCharacters */) const
    {
        // The listener and the buffer length are used here, unlike in GetField, because a custom
        // field need not have a fixed size.
        Attributes::ExtractAttrData(
            in_listener, *m_cData->GetMetadata()->GetField(in_field), in_bufferLength, out_value, out_stringLength);
    }
}
}
