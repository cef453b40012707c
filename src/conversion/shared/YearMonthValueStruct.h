// The fields of a year-month interval text as CharToYearMonthInterval reads
// them, before they are combined into a target type.
#ifndef KOLVO_CONVERSION_SHARED_YEARMONTHVALUESTRUCT_H
#define KOLVO_CONVERSION_SHARED_YEARMONTHVALUESTRUCT_H

namespace Kolvo
{
namespace Support
{
    struct YearMonthValueStruct
    {
        unsigned int year;
        unsigned int month;
        // 1 when the text held one number only (month 0).
        unsigned char isSingleNumber;
        // 1 for a negative text.
        unsigned char isNegative;
    };
}
}

#endif
