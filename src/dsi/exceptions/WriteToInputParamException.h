// Writing an output value into an input-only parameter.
#ifndef KOLVO_DSI_WRITETOINPUTPARAMEXCEPTION_H
#define KOLVO_DSI_WRITETOINPUTPARAMEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class WriteToInputParamException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
