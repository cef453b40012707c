/*
 * Makes the converter for the cells marked 'C', called from
 * SqlToCBulkBuilderFuncGenerator::Builder with nothing but the two descriptions. It first settles
 * a source and a target encoding, then either hands over to MakeCopy with a unit size or sets up a
 * re-encoding converter itself. Both paths end with a new converter that the caller owns, and no
 * state is kept between calls.
 */
#include "dsi/bulk/SqlToCBulkBuilderFuncGenerator.h"

#include "conversion/bulk/SqlToCBulkConverter.h"
#include "conversion/sqltoc/CharToCharIdentEncCvtFunctor.h"
#include "conversion/sqltoc/CharToFromWCharCvtFunctor.h"
#include "support/EncodingInfo.h"

#include <utility>

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    namespace
    {
        template <typename F>
        Support::AutoPtr<Support::ISqlToCBulkConverter> MakeCopy(const Support::SqlTypeMetadata& in_sqlMetadata,
            const Support::SqlCTypeMetadata& in_cMetadata)
        {
            // The pointer keeps the concrete type until CopySettings has run on it, and only then
            // is ownership moved to the interface pointer.
            Support::AutoPtr<Support::SqlToCBulkConverter<F>> converter(new Support::SqlToCBulkConverter<F>());
            converter->CopySettings(in_sqlMetadata, in_cMetadata);
            return Support::AutoPtr<Support::ISqlToCBulkConverter>(std::move(converter));
        }
    }

    // The C description's own encoding decides, whatever the process
    // encodings are. An SQL_C_DEFAULT description carries the driver
    // manager's encoding; it stands for the source's default C type, so
    // its text is written in that type's encoding (the application's for
    // the narrow sources).
    template <template <int> class IdentFunctor, typename ReencodeFunctor>
    Support::AutoPtr<Support::ISqlToCBulkConverter> MakeSqlToCBulkCharacterConverter(
        const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata)
    {
        const Support::EncodingType source = in_sqlMetadata.GetEncoding();
        const Support::EncodingType target = (Support::TDW_SQL_C_DEFAULT == in_cMetadata.GetTDWType())
                                                 ? Support::SqlToCCharacterEncoding(in_sqlMetadata, in_cMetadata)
                                                 : in_cMetadata.GetEncoding();
        if (source != target)
        {
            Support::AutoPtr<Support::SqlToCBulkConverter<ReencodeFunctor>> converter(
                new Support::SqlToCBulkConverter<ReencodeFunctor>());
            // The resolved pair is stored directly: for SQL_C_DEFAULT the target may differ from
            // the encoding that in_cMetadata itself carries.
            converter->m_sourceEncoding = source;
            converter->m_targetEncoding = target;
            return Support::AutoPtr<Support::ISqlToCBulkConverter>(std::move(converter));
        }
        // Source and target are equal here, so the source's unit size serves both; UTF-16 on both
        // sides, for example, gives IdentFunctor<2>.
        switch (Support::EncodingInfo::GetNumBytesInCodeUnit(source))
        {
        case 2:
            return MakeCopy<IdentFunctor<2>>(in_sqlMetadata, in_cMetadata);
        case 1:
            return MakeCopy<IdentFunctor<1>>(in_sqlMetadata, in_cMetadata);
        // Takes the four-byte encodings, and would take any size other than 1 or 2.
        default:
            return MakeCopy<IdentFunctor<4>>(in_sqlMetadata, in_cMetadata);
        }
    }

    // The template's body is visible in this source file only, so the builders of the row files
    // link to this instantiation; another pair of functors needs its own line here.
    template Support::AutoPtr<Support::ISqlToCBulkConverter>
    MakeSqlToCBulkCharacterConverter<Support::CharToCharIdentEncCvtFunctor, Support::CharToFromWCharCvtFunctor>(
        const Support::SqlTypeMetadata&, const Support::SqlCTypeMetadata&);
}
}
}
