/*
 * Picks the converter for a character source and a character C target by comparing their
 * encodings. Differing encodings get the one converter that handles both directions; equal ones
 * get a converter instantiated for the width of the code unit.
 */
#include "conversion/sqltoc/SqlToCIdentCharCvtBuilder.h"

#include "conversion/sqltoc/CharToCharIdentEncCvtFunctor.h"
#include "conversion/sqltoc/CharToFromWCharCvtFunctor.h"
#include "conversion/sqltoc/DorvSqlToCConverter.h"
#include "typeddata/SqlTypeMetadata.h"

namespace Kolvo
{
namespace Support
{
    namespace
    {
        template <typename F>
        AutoPtr<ISqlToCConverter> Make(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
        {
            return AutoPtr<ISqlToCConverter>(new DorvSqlToCConverter<F>(in_sqlMetadata, in_cMetadata));
        }
    }

    AutoPtr<ISqlToCConverter> SqlToCIdentCharCvtBuilder::Builder(
        const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata)
    {
        const EncodingType encoding = SqlToCCharacterEncoding(in_sqlMetadata, in_cMetadata);
        // Tested first, because the switch below looks at the unit width alone and cannot tell two
        // encodings of the same width apart.
        if (encoding != in_sqlMetadata.GetEncoding())
        {
            return Make<CharToFromWCharCvtFunctor>(in_sqlMetadata, in_cMetadata);
        }
        switch (CodeUnitBytes(encoding))
        {
        case 1:
            return Make<CharToCharIdentEncCvtFunctor<1>>(in_sqlMetadata, in_cMetadata);
        case 2:
            return Make<CharToCharIdentEncCvtFunctor<2>>(in_sqlMetadata, in_cMetadata);
        // Any width other than 1 or 2 is handled as four bytes.
        default:
            return Make<CharToCharIdentEncCvtFunctor<4>>(in_sqlMetadata, in_cMetadata);
        }
    }
}
}
