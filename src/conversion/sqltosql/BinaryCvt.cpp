/*
 * Writes binary data as uppercase hexadecimal text, two digits a byte with the high half first.
 * The target is asked to take the whole text, and one that stays smaller gets fewer pairs and a
 * truncation result. Narrow digits go straight into the target, while wide ones are built as ASCII
 * in a temporary array and then converted to the target's encoding.
 */
#include "conversion/sqltosql/BinaryCvt.h"

#include "support/AutoArrayPtr.h"
#include "support/IWStringConverter.h"
#include "support/PlatformConverters.h"

#include <climits>

namespace Kolvo
{
namespace Support
{
    const char s_hexCharacters[] = "0123456789ABCDEF";

    AutoPtr<ConversionResult> StoreHexText(SqlData& in_source, SqlData& io_target, bool in_isWide)
    {
        const size_t unit = in_isWide ? SqlToSqlDetail::CodeUnitBytes(io_target) : 1;
        const size_t bytes = in_source.GetLength();
        size_t digits = 2 * bytes;
        // This limit keeps the later casts to unsigned int and int32_t free of overflow.
        if (digits * unit > UINT_MAX / 2)
        {
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        io_target.SetConvertedLength(static_cast<long long>(digits * unit));
        io_target.SetLength(static_cast<unsigned int>(digits * unit));
        AutoPtr<ConversionResult> result;
        if (io_target.GetLength() < digits * unit)
        {
            // Room for a terminator is kept, and whole bytes only.
            const size_t room = io_target.GetLength() / unit;
            // A room of 8 gives 7, rounded down to 6 digits or 3 bytes. Zero is handled apart
            // because room - 1 would wrap around.
            digits = (room == 0) ? 0 : ((room - 1) & ~static_cast<size_t>(1));
            // The length shrinks to what is written, while the converted length keeps the full
            // size.
            io_target.SetLength(static_cast<unsigned int>(digits * unit));
            result = ConversionResult::STRING_TRUNCATION_CONV_RESULT();
        }
        const unsigned char* source = static_cast<const unsigned char*>(in_source.GetBuffer());
        AutoArrayPtr<char> wide(in_isWide ? digits : 0);
        char* text = in_isWide ? wide.Get() : static_cast<char*>(io_target.GetBuffer());
        for (size_t i = 0; i < digits; ++i)
        {
            const unsigned char byte = source[i / 2];
            text[i] = s_hexCharacters[(0 == i % 2) ? (byte >> 4) : (byte & 15)];
        }
        if (in_isWide && digits > 0 &&
            !GetPlatformWStringConverter().ConvertFromASCIIString(text, static_cast<int32_t>(digits),
                io_target.GetBuffer(), static_cast<int32_t>(digits * unit), SqlToSqlDetail::EncodingOf(io_target), false))
        {
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        return result;
    }
}
}
