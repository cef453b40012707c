// The fields of a day-time interval text as CharToDaySecondInterval reads
// them, before they are combined into a target type.
#ifndef KOLVO_CONVERSION_SHARED_DAYSECONDVALUESTRUCT_H
#define KOLVO_CONVERSION_SHARED_DAYSECONDVALUESTRUCT_H

namespace Kolvo
{
namespace Support
{
    struct DaySecondValueStruct
    {
        unsigned int day;
        unsigned int hour;
        unsigned int minute;
        unsigned int second;
        // In units of 10^-precision seconds.
        unsigned int fraction;
        // Fields read, the fraction included.
        unsigned char numFields;
        // 1 for a negative text.
        unsigned char isNegative;
    };
}
}

#endif
