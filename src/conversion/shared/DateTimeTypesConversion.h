// Dates, times and timestamps as text. The members here format the fields
// of the application's C structures for the SQL character types: each field
// zero-padded to its places, no terminator. A field with more digits than
// its places raises "NumToStrConvFailed".
#ifndef KOLVO_CONVERSION_SHARED_DATETIMETYPESCONVERSION_H
#define KOLVO_CONVERSION_SHARED_DATETIMETYPESCONVERSION_H

#include "support/EncodingType.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class IConversionListener;

    class DateTimeTypesConversion
    {
    public:
        DateTimeTypesConversion() = delete;

        // "[-]YYYY-MM-DD": an invalid date posts 22008 and is written all the
        // same; a target of fewer than its characters gets 22003 (invalid)
        // and nothing. The length is the text's, also when refused.
        static void ConvertCDateToChar(
            const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
            char* out_target, int64_t& io_targetLength, IConversionListener& in_listener);

        // The same, one code unit of the encoding a character; the room and
        // the length in bytes.
        static void ConvertCDateToWChar(
            const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
            void* out_target, int64_t& io_targetLength, const EncodingType& in_encoding,
            IConversionListener& in_listener);

        // "HH:MM:SS", then "." and the first in_precision digits of the
        // nine-digit fraction when the fraction is not 0 or zero fractions
        // are kept. An invalid time posts 22008 and is written all the same.
        // Too little room drops fraction digits from the right (01004 when a
        // dropped digit is not 0), then refuses with 22003 (invalid).
        static void ConvertCTimeToChar(
            const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
            const unsigned int& in_fraction, short in_precision, char* out_target, int64_t& io_targetLength,
            IConversionListener& in_listener);

        static void ConvertCTimeToWChar(
            const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
            const unsigned int& in_fraction, short in_precision, void* out_target, int64_t& io_targetLength,
            const EncodingType& in_encoding, IConversionListener& in_listener);

        // "[-]YYYY-MM-DD HH:MM:SS" and the fraction as for times. An invalid
        // timestamp posts 22008 and nothing is written; too little room drops
        // fraction digits without a warning, then refuses with 22003.
        static void ConvertCTimestampToChar(
            const short& in_year, const unsigned short& in_month, const unsigned short& in_day,
            const unsigned short& in_hour, const unsigned short& in_minute, const unsigned short& in_second,
            const unsigned int& in_fraction, short in_precision, char* out_target, int64_t& io_targetLength,
            IConversionListener& in_listener);
    };
}
}

#endif
