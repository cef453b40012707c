/*
 * Answers size questions about one SQL type and guards the values those answers rest on. Column
 * and display sizes of character, binary, exact numeric, time and interval types are worked out on
 * each call from the caller's length, the precision or the interval's leading precision; the
 * remaining types return stored sizes. Setters check a value against the type the object has at
 * that moment, so the type flags and the TDW type have to be in place first. A sign change is
 * handed to the factory, since it alters several fields together.
 */
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeCodes.h"

#include "support/BadPrecisionException.h"
#include "support/BadScaleException.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <sqlext.h>

KOLVO_TRACE_FILE("typeddata/SqlTypeMetadata");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The largest leading and fractional precision of intervals and
        // fractional-second precision of times.
        const int MAX_FIELD_PRECISION = 9;

        // The refused value and the limit travel as message parameters, so the value comes in
        // already converted to text.
        [[noreturn]] void ThrowPrecisionExceeded(const kolvo_wstring& in_value)
        {
            KOLVO_THROW(BadPrecisionException(
                SupportError(ZV_ERR_PREC_EXCEEDED),
                std::vector<kolvo_wstring>{in_value, NumberConverter::ConvertToWString(MAX_FIELD_PRECISION)}));
        }

        [[noreturn]] void ThrowPrecisionLessThanZero()
        {
            KOLVO_THROW(BadPrecisionException(SupportError(ZV_ERR_PREC_LESS_THAN_ZERO)));
        }

        // Column and display size of an interval of leading precision L and
        // fractional precision p.
        unsigned int IntervalSize(short in_sqlType, unsigned int L, unsigned int p, bool in_display)
        {
            // Apart from the seconds field's fraction, each field after the leading one adds a
            // separator and two digits. DAY TO SECOND with L = 2 and p = 6 gives a column size of
            // 2 + 6 + 10 = 18, as in "dd hh:mm:ss.ffffff", and a display size of 19. The extra
            // display position leaves room for a sign.
            switch (in_sqlType)
            {
                case SQL_INTERVAL_SECOND:
                    return in_display ? L + p + 2 : (p == 0 ? L : L + p + 1);
                case SQL_INTERVAL_YEAR_TO_MONTH:
                case SQL_INTERVAL_DAY_TO_HOUR:
                case SQL_INTERVAL_HOUR_TO_MINUTE:
                    return in_display ? L + 4 : L + 3;
                case SQL_INTERVAL_DAY_TO_MINUTE:
                    return in_display ? L + 7 : L + 6;
                case SQL_INTERVAL_DAY_TO_SECOND:
                    return in_display ? L + p + 11 : (p == 0 ? L + 9 : L + p + 10);
                case SQL_INTERVAL_HOUR_TO_SECOND:
                    return in_display ? L + p + 8 : (p == 0 ? L + 6 : L + p + 7);
                case SQL_INTERVAL_MINUTE_TO_SECOND:
                    return in_display ? L + p + 5 : (p == 0 ? L + 3 : L + p + 4);
                default: // YEAR, MONTH, DAY, HOUR, MINUTE
                    return in_display ? L + 1 : L;
            }
        }

        // TIME and TIMESTAMP: the same for column and display size.
        unsigned int TimeSize(TDWType in_type, unsigned int p)
        {
            // 8 is the length of hh:mm:ss and 19 that of yyyy-mm-dd hh:mm:ss. A fraction adds its
            // point and p digits, so a TIMESTAMP with p = 6 takes 19 + 1 + 6 = 26; with p = 0 the
            // point goes as well.
            const unsigned int base = (in_type == TDW_SQL_TYPE_TIME) ? 8 : 19;
            return p == 0 ? base : base + 1 + p;
        }
    }

    // The zeros matter beyond tidiness: where a set-up row gives no size, the factory leaves the
    // field alone and a new description keeps the 0 from here.
    SqlTypeMetadata::SqlTypeMetadata(SqlTypeMetadataFactory* in_factory) :
        m_factory(in_factory),
        m_columnSize(0),
        m_displaySize(0),
        m_dataSourceType(0),
        m_sqlType(0),
        m_userDataType(0),
        m_verboseType(0),
        m_dataTypeVersion(1),
        m_intervalCode(0),
        m_lengthOrIntervalPrecision(0),
        m_scale(0),
        m_precision(0),
        m_bufferOwnership(TDW_BUFFER_OWNED),
        m_isFixedPrecScale(false),
        m_isUnsigned(false),
        m_isWideType(false),
        m_hasPrecision(false)
    {
    }

    // The target stays with the factory it was made by, because later sign changes are sent there.
    // Unlike the defaulted copy constructor, this list is kept by hand: a new member has to be
    // added here or assignment will leave its old value behind.
    SqlTypeMetadata& SqlTypeMetadata::operator=(const SqlTypeMetadata& in_other)
    {
        if (this != &in_other)
        {
            SqlTypeMetadataFactory* factory = m_factory;
            // A hand-written assignment operator does not call the base's by itself, and the
            // inherited state has to move along with the fields below.
            TypeMetadata::operator=(in_other);
            m_columnSize = in_other.m_columnSize;
            m_displaySize = in_other.m_displaySize;
            m_dataSourceType = in_other.m_dataSourceType;
            m_sqlType = in_other.m_sqlType;
            m_userDataType = in_other.m_userDataType;
            m_verboseType = in_other.m_verboseType;
            m_dataTypeVersion = in_other.m_dataTypeVersion;
            m_intervalCode = in_other.m_intervalCode;
            m_lengthOrIntervalPrecision = in_other.m_lengthOrIntervalPrecision;
            m_scale = in_other.m_scale;
            m_precision = in_other.m_precision;
            m_createParams = in_other.m_createParams;
            m_literalPrefix = in_other.m_literalPrefix;
            m_literalSuffix = in_other.m_literalSuffix;
            m_localTypeName = in_other.m_localTypeName;
            m_typeName = in_other.m_typeName;
            m_bufferOwnership = in_other.m_bufferOwnership;
            m_isFixedPrecScale = in_other.m_isFixedPrecScale;
            m_isUnsigned = in_other.m_isUnsigned;
            m_isWideType = in_other.m_isWideType;
            m_hasPrecision = in_other.m_hasPrecision;
            m_factory = factory;
        }
        return *this;
    }

    SqlTypeMetadata::~SqlTypeMetadata()
    {
    }

    // SetScale stores without a check, so this is where a negative scale of an exact numeric is
    // found. Precision is tested first; if both are negative, the precision error is the one
    // reported.
    void SqlTypeMetadata::CheckValidity() const
    {
        if (IsExactNumericType())
        {
            if (m_precision < 0)
            {
                ThrowPrecisionLessThanZero();
            }
            if (m_scale < 0)
            {
                KOLVO_THROW(BadScaleException(SupportError(ZV_ERR_SCALE_LESS_THAN_ZERO)));
            }
        }
    }

    unsigned int SqlTypeMetadata::GetColumnSize(unsigned int in_length) const
    {
        // A negative precision would turn into a huge unsigned number here. SetPrecision refuses
        // negatives for the exact numeric, time, timestamp and interval types, which are the ones
        // that use p below.
        const unsigned int p = static_cast<unsigned int>(m_precision);
        if (IsBinaryType() || IsCharacterType() || IsWideCharacterType())
        {
            return in_length;
        }
        if (IsExactNumericType())
        {
            return p;
        }
        if (GetTDWType() == TDW_SQL_TYPE_TIME || GetTDWType() == TDW_SQL_TYPE_TIMESTAMP)
        {
            return TimeSize(GetTDWType(), p);
        }
        // IntervalSize treats any code it doesn't list as a single-field interval, so the code is
        // tested as well as the type class; if the test fails, the stored size is returned.
        if (IsIntervalType() && IsIntervalCode(m_sqlType))
        {
            return IntervalSize(m_sqlType, static_cast<unsigned int>(m_lengthOrIntervalPrecision), p, false);
        }
        // Reached by types whose size doesn't vary with length or precision, such as DATE with its
        // stored 10.
        return m_columnSize;
    }

    unsigned int SqlTypeMetadata::GetDisplaySize(unsigned int in_length) const
    {
        const unsigned int p = static_cast<unsigned int>(m_precision);
        if (IsCharacterType() || IsWideCharacterType())
        {
            return in_length;
        }
        if (IsBinaryType())
        {
            // Each byte is shown as two hexadecimal digits: 16 bytes need 32 positions.
            return 2 * in_length;
        }
        if (IsExactNumericType())
        {
            // Two positions beyond the digits, for a sign and a decimal point: precision 38
            // displays in 40.
            return p + 2;
        }
        if (GetTDWType() == TDW_SQL_TYPE_TIME || GetTDWType() == TDW_SQL_TYPE_TIMESTAMP)
        {
            return TimeSize(GetTDWType(), p);
        }
        if (IsIntervalType() && IsIntervalCode(m_sqlType))
        {
            return IntervalSize(m_sqlType, static_cast<unsigned int>(m_lengthOrIntervalPrecision), p, true);
        }
        return m_displaySize;
    }

    void SqlTypeMetadata::SetScale(short in_scale)
    {
        m_scale = in_scale;
    }

    // Every check comes before the first write, so a refused value leaves the old precision and
    // octet length in place. Types outside the three branches take any value.
    void SqlTypeMetadata::SetPrecision(short in_precision)
    {
        if (IsIntervalType())
        {
            if (in_precision > MAX_FIELD_PRECISION)
            {
                ThrowPrecisionExceeded(NumberConverter::ConvertToWString(in_precision));
            }
            if (in_precision < 0)
            {
                ThrowPrecisionLessThanZero();
            }
        }
        else if (IsExactNumericType())
        {
            if (in_precision < 0)
            {
                ThrowPrecisionLessThanZero();
            }
            // Follows the same digits-plus-two rule as the display size, so precision 10 gives an
            // octet length of 12.
            SetOctetLength(in_precision + 2);
        }
        else if (GetTDWType() == TDW_SQL_TYPE_TIME || GetTDWType() == TDW_SQL_TYPE_TIMESTAMP)
        {
            if (in_precision < 0)
            {
                ThrowPrecisionLessThanZero();
            }
            if (in_precision > MAX_FIELD_PRECISION)
            {
                ThrowPrecisionExceeded(NumberConverter::ConvertToWString(in_precision));
            }
        }
        m_precision = in_precision;
    }

    // The copy shares this object's factory pointer. A derived class needs its own override, or
    // its clone would be cut down to a plain SqlTypeMetadata.
    AutoPtr<SqlTypeMetadata> SqlTypeMetadata::Clone() const
    {
        return AutoPtr<SqlTypeMetadata>(new SqlTypeMetadata(*this));
    }

    // Doesn't touch the sign flag itself: the factory compares the request with the current flag
    // and does nothing if they agree, so setting the flag beforehand would suppress the whole
    // switch. Without a factory the call throws, even when the sign asked for is the present one.
    void SqlTypeMetadata::SetIsUnsigned(bool in_isUnsigned)
    {
        KOLVO_ENTRANCE();
        if (m_factory == nullptr)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR),
                OperationErrorParams("SqlTypeMetadata::SetIsUnsigned", kolvo_trace_src, __LINE__)));
        }
        m_factory->SetTypeSign(*this, in_isUnsigned);
    }

    void SqlTypeMetadata::SetLengthOrIntervalPrecision(unsigned long long in_length)
    {
        // The argument is unsigned, so only the upper bound needs a test: for an interval 9 is
        // stored and 10 throws. For other types the value is a length and has no limit here.
        if (IsIntervalType() && in_length > MAX_FIELD_PRECISION)
        {
            ThrowPrecisionExceeded(NumberConverter::ConvertToWString(in_length));
        }
        m_lengthOrIntervalPrecision = in_length;
    }

    // The result is a snapshot that doesn't follow later flag changes, so this has to run again
    // whenever the type flags are replaced; the factory does so as the last step of its set-up.
    void SqlTypeMetadata::OnSqlTypeSet()
    {
        m_hasPrecision = IsApproximateNumericType() || IsExactNumericType() || IsTimeType() || IsIntervalType();
    }
}
}
