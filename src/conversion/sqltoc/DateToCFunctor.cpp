/*
 * Formats a date record as narrow or wide text for a C buffer: the text is made and its length
 * reported first, then the date is checked, and only a valid one is written.
 */
#include "conversion/sqltoc/DateToCFunctor.h"

#include "typeddata/DatetimeText.h"

#include <algorithm>

namespace Kolvo
{
namespace Support
{
    void WriteDateTextKernel(const TDWDate& in_date,
        void* out_target,
        int64_t& io_targetLength,
        EncodingType in_encoding,
        bool in_isWide,
        IConversionListener& in_listener)
    {
        // Taken first, since io_targetLength brings the room in and is overwritten with the text's
        // length below; a negative room counts as 0.
        const int64_t capacity = std::max<int64_t>(io_targetLength, 0);
        char text[MAX_DATE_TEXT];
        const int64_t length = static_cast<int64_t>(WriteDateText(in_date.year, in_date.month, in_date.day, text));
        io_targetLength = length * (in_isWide ? CodeUnitBytes(in_encoding) : 1);
        // Checked after the length is set, so a refused date reports one too.
        if (!TDWDate::Validate(in_date.year, in_date.month, in_date.day))
        {
            in_listener.Post(ConversionResult::MAKE_DATETIME_FIELD_OVERFLOW());
            return;
        }
        if (in_isWide)
        {
            WriteWholeWideText(text, length, out_target, capacity, in_encoding, io_targetLength, in_listener);
        }
        else
        {
            WriteWholeText(text, length, out_target, capacity, io_targetLength, in_listener);
        }
    }
}
}
