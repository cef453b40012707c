// The fields of one interval value by level, widened to 64 bits so that
// totals that do not fit a 32-bit field can still be tested: read from an
// application's SQL_INTERVAL_STRUCT or from the SQL value records, written
// into the records.
#ifndef KOLVO_CONVERSION_SHARED_INTERVALFIELDS_H
#define KOLVO_CONVERSION_SHARED_INTERVALFIELDS_H

#include "conversion/shared/IntervalShape.h"
#include "typeddata/TDWTypeMapping.h"

#include <sqltypes.h>

namespace Kolvo
{
namespace Support
{
    struct IntervalFields
    {
        // By level; levels the type does not hold are 0.
        unsigned long long m_values[LEVEL_COUNT];
        // Units of 10^-precision seconds.
        unsigned long long m_fraction;
        bool m_isNegative;

        // The members of the structure that the shape holds (its
        // interval_type is not read); interval_sign SQL_TRUE is negative.
        static IntervalFields Read(const SQL_INTERVAL_STRUCT& in_interval, const IntervalShape& in_shape);

        // The value record of an SQL interval type of that shape: its 32-bit
        // fields from the leading one down, the fraction where the type has
        // seconds, then the sign.
        static IntervalFields ReadRecord(const void* in_record, const IntervalShape& in_shape);

        // The bytes of that record.
        static long long GetRecordSize(const IntervalShape& in_shape);

        // How many of in_fine make one of in_coarse, on one ladder.
        static unsigned long long UnitsIn(IntervalLevel in_coarse, IntervalLevel in_fine);

        // The fields within the ranges of the value records: the leading one
        // below 10^9, a lower hour below 24, a lower minute or second below
        // 60, a lower month below 12, the fraction below 10^9.
        bool IsValid(const IntervalShape& in_shape) const;

        unsigned long long GetLeading(const IntervalShape& in_shape) const { return m_values[in_shape.m_leading]; }

        // The fields into a value record, each cut to 32 bits; the record's
        // sign flag is left as it is.
        void StoreInto(TDWSingleFieldInterval& io_record) const;
        void StoreInto(TDWSecondInterval& io_record) const;
        void StoreInto(TDWYearMonthInterval& io_record) const;
        void StoreInto(TDWDayHourInterval& io_record) const;
        void StoreInto(TDWDayMinuteInterval& io_record) const;
        void StoreInto(TDWDaySecondInterval& io_record) const;
        void StoreInto(TDWHourMinuteInterval& io_record) const;
        void StoreInto(TDWHourSecondInterval& io_record) const;
        void StoreInto(TDWMinuteSecondInterval& io_record) const;
    };
}
}

#endif
