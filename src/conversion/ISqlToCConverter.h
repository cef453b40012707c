// Converts values of one SQL type into application buffers of one C type;
// built once per bound column or piece of data and reused for every row.
#ifndef KOLVO_CONVERSION_ISQLTOCCONVERTER_H
#define KOLVO_CONVERSION_ISQLTOCCONVERTER_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    class SqlCData;
    class SqlData;

    class ISqlToCConverter
    {
    public:
        virtual ~ISqlToCConverter() {}

        // Converts one value; returns the outcome, owned by the caller, or
        // null when the conversion is clean. A NULL source sets the target's
        // null flag and returns null.
        //
        // The converter writes at io_target.GetTarget() at most
        // io_target.GetTargetCapacity() bytes, both read from the target at
        // each call: the application may rebind the same C type to a smaller
        // buffer, or get data into a smaller one, after the converter was
        // built. Nothing is written when the target is null or data is not
        // needed; the full length of the value goes to SetConvertedLength.
        virtual AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlCData& io_target) = 0;
    };
}
}

#endif
