// Reading the input value of an output-only parameter.
#ifndef KOLVO_DSI_READFROMOUTPUTPARAMEXCEPTION_H
#define KOLVO_DSI_READFROMOUTPUTPARAMEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class ReadFromOutputParamException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
