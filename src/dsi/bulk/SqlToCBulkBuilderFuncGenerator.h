// The builder of one cell of the bulk table: a new converter over the pair's
// kernel, with the kernel's settings copied from the two descriptions by
// the kernel's own routine (the one the single-value builder uses).
//
// The character cells (C_CHAR and C_WCHAR of the character sources) choose
// their kernel when the converter is built, by comparing the encodings of
// the two descriptions: equal encodings copy the text in code units of
// their size (IdentFunctor), different ones re-encode it (ReencodeFunctor).
#ifndef KOLVO_DSI_BULK_SQLTOCBULKBUILDERFUNCGENERATOR_H
#define KOLVO_DSI_BULK_SQLTOCBULKBUILDERFUNCGENERATOR_H

#include "dsi/bulk/SqlToCBulkBuilderTable.h"
#include "dsi/bulk/SqlToCBulkCellList.h"
#include "typeddata/SqlCTypeMetadata.h"
#include "typeddata/SqlTypeMetadata.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // The character choice; instantiated once, beside the generator.
    template <template <int> class IdentFunctor, typename ReencodeFunctor>
    Support::AutoPtr<Support::ISqlToCBulkConverter> MakeSqlToCBulkCharacterConverter(
        const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata);

    template <bool Enabled,
        Support::TDWType S,
        Support::TDWType C,
        typename FunctorMap,
        typename WrapperMap,
        template <int> class IdentFunctor,
        typename ReencodeFunctor>
    struct SqlToCBulkBuilderFuncGenerator
    {
        static_assert(Enabled && IsSqlToCBulkCell(S, C), "a pair without a bulk converter");

        // The connection plays no part.
        static Support::AutoPtr<Support::ISqlToCBulkConverter> Builder(
            IConnection&, const Support::SqlTypeMetadata& in_sqlMetadata, const Support::SqlCTypeMetadata& in_cMetadata)
        {
            if constexpr (IsSqlToCBulkCharacterCell(S, C))
            {
                return MakeSqlToCBulkCharacterConverter<IdentFunctor, ReencodeFunctor>(in_sqlMetadata, in_cMetadata);
            }
            else
            {
                typedef typename WrapperMap::template Wrapper<typename FunctorMap::template Functor<S, C>> Converter;
                Support::AutoPtr<Converter> converter(new Converter());
                converter->CopySettings(in_sqlMetadata, in_cMetadata);
                return Support::AutoPtr<Support::ISqlToCBulkConverter>(std::move(converter));
            }
        }
    };
}
}
}

#endif
