/*
 * Defines the switches that shape converted text and helpers that report a conversion result,
 * store text in a data holder, write an interval's leading field and strip a sign. The helpers do
 * not call each other, and s_padIntervalLeadingField is the only switch they read. The two
 * character helpers work in the caller's memory and hand back a moved pointer instead of
 * allocating.
 */
#include "typeddata/ConversionUtilities.h"

#include "support/ErrorLocation.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"
#include "support/kolvo_wstring.h"
#include "typeddata/ConversionResult.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlTypeMetadata.h"

#include <cstring>
#include <string>

KOLVO_TRACE_FILE("typeddata/ConversionUtilities");

namespace Kolvo
{
namespace Support
{
    std::atomic<bool> ConversionUtilities::s_keepNumstringLeadingZero(false);
    std::atomic<bool> ConversionUtilities::s_numstringTruncateZero(false);
    std::atomic<bool> ConversionUtilities::s_padIntervalLeadingField(false);
    std::atomic<bool> ConversionUtilities::s_keepZeroTimestampFraction(false);
    std::atomic<bool> ConversionUtilities::s_keepZeroTimeFraction(false);

    bool ConversionUtilities::CheckConversionResultUnsafe(
        IWarningListener* in_listener, const ConversionResult* in_result, short in_columnNum, long long in_rowNum)
    {
        KOLVO_ENTRANCE();
        if (in_result == nullptr)
        {
            return false;
        }
        return in_result->Check(in_listener, in_columnNum, in_rowNum, true);
    }

    void ConvertWStringToSqlData(const kolvo_wstring& in_text, SqlData& io_data)
    {
        KOLVO_ENTRANCE();
        if (in_text.IsNull())
        {
            io_data.SetNull(true);
            return;
        }
        // Tested before the holder is touched, so a type without an encoding is refused with the
        // holder unchanged.
        const EncodingType encoding = io_data.GetMetadata()->GetEncoding();
        if (encoding == ENC_NONE)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR),
                OperationErrorParams("ConvertWStringToSqlData", kolvo_trace_src, __LINE__)));
        }
        io_data.SetNull(false);
        const std::string bytes = in_text.GetAsAnsiString(encoding);
        const unsigned int length = static_cast<unsigned int>(bytes.size());
        io_data.SetLength(length);
        // Reading the length back shows whether the holder accepted it; a mismatch must stop here,
        // before the copy below could overrun the buffer.
        if (io_data.GetLength() != length)
        {
            KOLVO_THROW(InvalidOperationException(
                SupportError(ZV_ERR_INVALID_OPR),
                OperationErrorParams("ConvertWStringToSqlData", kolvo_trace_src, __LINE__)));
        }
        if (length != 0)
        {
            std::memcpy(io_data.GetBuffer(), bytes.data(), length);
        }
    }

    char* GetLeadingIntervalField(
        unsigned int in_value,
        bool in_isNegative,
        unsigned long long in_leadingPrecision,
        char* io_buffer,
        unsigned short in_bufferSize)
    {
        char* first = NumberConverter::ConvertToString(in_value, in_bufferSize, io_buffer);
        // The last byte holds the NUL: in 8 bytes, 42 starts at index 5, so 7 - 5 = 2 digits.
        unsigned long long digits = static_cast<unsigned long long>((io_buffer + in_bufferSize - 1) - first);
        if (ConversionUtilities::s_padIntervalLeadingField.load(std::memory_order_relaxed))
        {
            // With precision 4 that 42 grows to 0042 starting at index 3, and a sign then lands at
            // index 2.
            while (digits < in_leadingPrecision && first > io_buffer)
            {
                *--first = '0';
                ++digits;
            }
        }
        if (in_isNegative && first > io_buffer)
        {
            *--first = '-';
        }
        return first;
    }

    bool LTrimAndGetSign(const char*& io_text, unsigned long& io_length)
    {
        while (io_length > 0 && *io_text == ' ')
        {
            ++io_text;
            --io_length;
        }
        // An all-blank text ends here and counts as positive; without this test the sign check
        // would read past the end.
        if (io_length == 0)
        {
            return true;
        }
        // At most one sign is consumed and whatever follows it stays: "  -12" of length 5 becomes
        // "12" of length 2 and returns false.
        if (*io_text == '+' || *io_text == '-')
        {
            const bool positive = (*io_text == '+');
            ++io_text;
            --io_length;
            return positive;
        }
        return true;
    }
}
}
