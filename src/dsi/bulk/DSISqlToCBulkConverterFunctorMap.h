// Names the kernel of a pair of the bulk table: the single-value kernel of
// the same pair.
#ifndef KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERFUNCTORMAP_H
#define KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERFUNCTORMAP_H

#include "conversion/sqltoc/SqlToCFunctor.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    struct DSISqlToCBulkConverterFunctorMap
    {
        template <Support::TDWType S, Support::TDWType C>
        using Functor = Support::SqlToCFunctor<S, C>;
    };
}
}
}

#endif
