// A callback called in a state that does not allow it.
#ifndef KOLVO_DSI_BADSTATEEXCEPTION_H
#define KOLVO_DSI_BADSTATEEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class BadStateException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
