// The factory of column-at-a-time SQL-to-C converters for results that
// offer bulk fetch. A connection owns its factory and deletes it through
// this interface; the converters and their Create operation belong to the
// bulk conversion subsystems.
#ifndef KOLVO_DSI_ISQLTOCBULKCONVERTERFACTORY_H
#define KOLVO_DSI_ISQLTOCBULKCONVERTERFACTORY_H

namespace Kolvo
{
namespace DSI
{
    class ISqlToCBulkConverterFactory
    {
    public:
        virtual ~ISqlToCBulkConverterFactory() {}
    };
}
}

#endif
