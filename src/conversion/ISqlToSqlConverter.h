// Converts values between two SQL types.
#ifndef KOLVO_CONVERSION_ISQLTOSQLCONVERTER_H
#define KOLVO_CONVERSION_ISQLTOSQLCONVERTER_H

#include "support/AutoPtr.h"
#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    class SqlData;

    class ISqlToSqlConverter
    {
    public:
        virtual ~ISqlToSqlConverter() {}

        // Returns the outcome, owned by the caller, or null when clean; a
        // NULL source makes the target NULL.
        virtual AutoPtr<ConversionResult> Convert(SqlData& in_source, SqlData& io_target) = 0;
    };
}
}

#endif
