// Converts parameter values from an application buffer of one C type into
// SQL values of one type.
#ifndef KOLVO_CONVERSION_ICTOSQLCONVERTER_H
#define KOLVO_CONVERSION_ICTOSQLCONVERTER_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    class SqlCData;
    class SqlData;

    class ICToSqlConverter
    {
    public:
        virtual ~ICToSqlConverter() {}

        // Converts one value (the source's data length bytes at its target);
        // returns the outcome, owned by the caller, or null when clean. A
        // NULL source makes the target NULL.
        virtual AutoPtr<ConversionResult> Convert(SqlCData& in_source, SqlData& io_target) = 0;
    };
}
}

#endif
