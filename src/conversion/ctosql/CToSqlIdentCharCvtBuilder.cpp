/*
 * Picks the kernel that moves a text parameter into its SQL buffer, by comparing the encoding the
 * source bytes are in with that of the SQL type. The process-wide encodings are read once per
 * build, and the chosen value serves both the comparison and the kernel, so the two cannot
 * disagree.
 */
#include "conversion/ctosql/CToSqlIdentCharCvtBuilder.h"

#include "conversion/ctosql/CToSqlDiffEncodingFunctor.h"
#include "conversion/ctosql/CToSqlIdentEncodingFunctor.h"
#include "conversion/ctosql/DorvCToSqlConverter.h"
#include "support/EncodingInfo.h"
#include "support/kolvo_wstring.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

#include <sqlext.h>

namespace Kolvo
{
namespace Support
{
    AutoPtr<ICToSqlConverter> CToSqlIdentCharCvtBuilder(
        const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata)
    {
        const bool isSqlWChar = in_cMetadata.GetTDWType() == TDW_SQL_C_WCHAR ||
            (in_cMetadata.GetCType() == SQL_C_DEFAULT && in_sqlMetadata.IsWideCharacterType());
        const EncodingType source =
            isSqlWChar ? kolvo_wstring::s_driverManagerEncoding.load() : kolvo_wstring::s_appCharEncoding.load();

        if (source != in_sqlMetadata.GetEncoding())
        {
            return AutoPtr<ICToSqlConverter>(
                new DorvCToSqlConverter<CToSqlDiffEncodingFunctor>(source, in_sqlMetadata));
        }
        // A size of 10 with at most 4 one-byte units per code point gives 40 bytes; the kernel
        // keeps only this number, not the metadata.
        const long long maxLength = ComputeMaxSqlCharLength(in_sqlMetadata);
        switch (EncodingInfo::GetNumBytesInCodeUnit(source))
        {
            case 1:
                return AutoPtr<ICToSqlConverter>(new DorvCToSqlConverter<CToSqlIdentEncodingFunctor<1>>(maxLength));
            case 2:
                return AutoPtr<ICToSqlConverter>(new DorvCToSqlConverter<CToSqlIdentEncodingFunctor<2>>(maxLength));
            // Every unit size other than 1 or 2 ends here, with a four-byte terminator.
            default:
                return AutoPtr<ICToSqlConverter>(new DorvCToSqlConverter<CToSqlIdentEncodingFunctor<4>>(maxLength));
        }
    }
}
}
