/*
 * Holds the shared steps of the converters that need no template. StoreText is where generated
 * text reaches its target: it sizes the holder, checks the size it got and only then writes.
 * Failures there come back as results, while ThrowNotConvertible throws.
 */
#include "conversion/sqltosql/SqlToSqlCvtSupport.h"

#include "support/EncodingInfo.h"
#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/IWStringConverter.h"
#include "support/PlatformConverters.h"
#include "support/PowersOfTen.h"
#include "support/Trace.h"

#include <climits>
#include <cstring>

KOLVO_TRACE_FILE("conversion/sqltosql/SqlToSqlCvtSupport");

namespace Kolvo
{
namespace Support
{
namespace SqlToSqlDetail
{
    unsigned long long PowerOfTen(int in_power)
    {
        return kolvo_pow10(static_cast<unsigned int>(in_power < 0 ? 0 : in_power));
    }

    unsigned int CodeUnitBytes(const SqlData& in_data)
    {
        return static_cast<unsigned int>(EncodingInfo::GetNumBytesInCodeUnit(EncodingOf(in_data)));
    }

    void ThrowNotConvertible(const char* in_file, int in_line)
    {
        KOLVO_THROW(InvalidOperationException(
            SupportError(ZV_ERR_INVALID_OPR), OperationErrorParams("Convert", in_file, in_line)));
    }

    AutoPtr<ConversionResult> StoreText(SqlData& io_target, const char* in_text, size_t in_count, bool in_isWide)
    {
        const size_t unit = in_isWide ? CodeUnitBytes(io_target) : 1;
        const size_t bytes = in_count * unit;
        // Keeps the byte count within 2147483647, so the casts to unsigned int and int32_t below
        // lose nothing.
        if (bytes > UINT_MAX / 2)
        {
            return OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        // Set before the holder is resized, so the full need is recorded even when the text does
        // not fit.
        io_target.SetConvertedLength(static_cast<long long>(bytes));
        io_target.SetLength(static_cast<unsigned int>(bytes));
        // The length is read back because the holder may stay smaller than asked.
        if (io_target.GetLength() < bytes)
        {
            return OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        if (!in_isWide)
        {
            if (bytes > 0)
            {
                std::memcpy(io_target.GetBuffer(), in_text, bytes);
            }
        }
        else if (!GetPlatformWStringConverter().ConvertFromASCIIString(in_text, static_cast<int32_t>(in_count),
                     io_target.GetBuffer(), static_cast<int32_t>(bytes), EncodingOf(io_target), false))
        {
            return OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        return AutoPtr<ConversionResult>();
    }
}
}
}
