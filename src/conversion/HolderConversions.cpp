/*
 * Performs a single conversion in either direction by asking the process-wide factory for a
 * converter, running it once and dropping it on return. A type pair without a converter raises an
 * error before any conversion runs.
 */
#include "conversion/HolderConversions.h"

#include "conversion/SqlConverterFactory.h"
#include "typeddata/ConversionUtilities.h"
#include "typeddata/ProcessSingleton.h"

namespace Kolvo
{
namespace Support
{
    void ConvertSqlCDataToSqlData(SqlCData& in_source, SqlData& io_target, IWarningListener* in_listener)
    {
        AutoPtr<ICToSqlConverter> converter =
            ProcessSingleton<SqlConverterFactory>().CreateNewCToSqlConverter(in_source, io_target, in_listener);
        AutoPtr<ConversionResult> result = converter->Convert(in_source, io_target);
        // Convert hands back its outcome instead of posting it, so without this check a warning or
        // error would be lost.
        ConversionUtilities::CheckConversionResultUnsafe(in_listener, result.Get(), 0, 0);
    }

    void ConvertSqlDataToSqlCData(SqlData& in_source, SqlCData& io_target, IWarningListener* in_listener)
    {
        AutoPtr<ISqlToCConverter> converter =
            ProcessSingleton<SqlConverterFactory>().CreateNewSqlToCConverter(in_source, io_target, in_listener);
        AutoPtr<ConversionResult> result = converter->Convert(in_source, io_target);
        ConversionUtilities::CheckConversionResultUnsafe(in_listener, result.Get(), 0, 0);
    }
}
}
