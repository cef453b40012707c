// The columns of a result, in order.
#ifndef KOLVO_DSI_ICOLUMNS_H
#define KOLVO_DSI_ICOLUMNS_H

#include "support/ILogger.h"

namespace Kolvo
{
namespace DSI
{
    class IColumn;

    class IColumns
    {
    public:
        virtual ~IColumns() {}

        // 0-based; owned by the list.
        virtual IColumn* GetColumn(unsigned short in_index) = 0;
        virtual unsigned short GetColumnCount() = 0;
        virtual void LogColumns(Support::ILogger* in_log) = 0;
    };
}
}

#endif
