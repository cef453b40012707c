// The text of an interval value, shared by every conversion that writes one:
// the leading field (its sign before it, padded to the leading precision
// when the process asks for it), each lower field as two digits after its
// separator (" " before an hour, ":" before a minute or a second, "-" before
// a month), then for the kinds with seconds "." and exactly the seconds
// precision's fraction digits (none at precision 0).
#ifndef KOLVO_CONVERSION_SHARED_INTERVALTEXTLAYOUT_H
#define KOLVO_CONVERSION_SHARED_INTERVALTEXTLAYOUT_H

#include "support/AutoArrayPtr.h"

namespace Kolvo
{
namespace Support
{
    class IntervalTextLayout
    {
    public:
        IntervalTextLayout() = delete;

        // The interval kinds by their fields.
        enum Kind
        {
            SINGLE_FIELD,
            SECOND,
            YEAR_TO_MONTH,
            DAY_TO_HOUR,
            DAY_TO_MINUTE,
            DAY_TO_SECOND,
            HOUR_TO_MINUTE,
            HOUR_TO_SECOND,
            MINUTE_TO_SECOND
        };

        // Lower fields after the leading one (the fraction not counted).
        static unsigned int GetLowerFieldCount(Kind in_kind);
        static bool HasFraction(Kind in_kind);

        // The bytes that the longest text of the kind needs with its NUL: a
        // sign, in_leadingPrecision digits, the lower fields and, for the
        // kinds with seconds, the point and in_secondsPrecision digits (the
        // point's place is kept also for precision 0).
        static long long GetTextSize(Kind in_kind, unsigned long long in_leadingPrecision, short in_secondsPrecision);

        // Writes the text into io_array, which is made to hold exactly
        // GetTextSize bytes (an array of that size already held is reused),
        // and returns its first character; it ends at a NUL. in_lower holds
        // the lower fields from the leading one down (each below 100), and a
        // fraction with more digits than the seconds precision keeps its
        // first ones. The leading field must have no more digits than the
        // leading precision, which must be at most 9, and the seconds
        // precision must be 0 to 9: anything else raises
        // "InvalidArgumentParam".
        static char* Write(Kind in_kind, unsigned int in_leading, const unsigned int* in_lower, unsigned int in_fraction,
                           bool in_isNegative, unsigned long long in_leadingPrecision, short in_secondsPrecision,
                           AutoArrayPtr<char>& io_array);
    };
}
}

#endif
