/*
 * Decodes pairs of hexadecimal digits into the target's buffer, after sizing the target and
 * cutting the count to what it holds.
 */
#include "conversion/sqltosql/VarLenToBinCvt.h"

#include "conversion/shared/StringTypesConversion.h"

#include <climits>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ConversionResult> ConvertToBinary(const char* in_text, uint64_t in_length, SqlData& io_target)
    {
        // Integer division drops an unpaired last digit: "4A6F7" has 5 characters and gives 2
        // bytes.
        uint64_t bytes = in_length / 2;
        if (bytes > UINT_MAX / 2)
        {
            return SqlToSqlDetail::OutOfRange(CONV_OVERFLOW_UNSPECIFIED);
        }
        // Records the full byte count before any cut, so it tells the whole size even when fewer
        // bytes are stored.
        io_target.SetConvertedLength(static_cast<long long>(bytes));
        io_target.SetLength(static_cast<unsigned int>(bytes));
        AutoPtr<ConversionResult> result;
        if (io_target.GetLength() < bytes)
        {
            bytes = io_target.GetLength();
            result = ConversionResult::STRING_TRUNCATION_CONV_RESULT();
        }
        unsigned char* target = static_cast<unsigned char*>(io_target.GetBuffer());
        for (uint64_t i = 0; i < bytes; ++i)
        {
            const int high = StringTypesConversion::HexValue(in_text[2 * i]);
            const int low = StringTypesConversion::HexValue(in_text[2 * i + 1]);
            if (high < 0 || low < 0)
            {
                // This result replaces a pending truncation warning. Digits beyond the bytes that
                // fit are not examined.
                return ConversionResult::INVALID_CHAR_VAL_FOR_CAST();
            }
            // For example, "4A" gives 4 * 16 + 10 = 74.
            target[i] = static_cast<unsigned char>(high * 16 + low);
        }
        return result;
    }
}
}
