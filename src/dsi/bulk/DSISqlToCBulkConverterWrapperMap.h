// Names the converter class over a kernel: the bulk converter template for
// every pair.
#ifndef KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERWRAPPERMAP_H
#define KOLVO_DSI_BULK_DSISQLTOCBULKCONVERTERWRAPPERMAP_H

#include "conversion/bulk/SqlToCBulkConverter.h"

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    struct DSISqlToCBulkConverterWrapperMap
    {
        template <typename F>
        using Wrapper = Support::SqlToCBulkConverter<F>;
    };
}
}
}

#endif
