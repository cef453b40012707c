// An operation that found itself cancelled (HY008).
#ifndef KOLVO_DSI_OPERATIONCANCELEDEXCEPTION_H
#define KOLVO_DSI_OPERATIONCANCELEDEXCEPTION_H

#include "dsi/exceptions/KeyedStateException.h"

namespace Kolvo
{
namespace DSI
{
    // The template argument supplies the state, so none of the inherited constructors takes one,
    // and a raise site cannot pass a different state.
    class OperationCanceledException : public KeyedStateException<Support::DIAG_OPERATION_CANCELED>
    {
    public:
        using KeyedStateException<Support::DIAG_OPERATION_CANCELED>::KeyedStateException;
    };
}
}

#endif
