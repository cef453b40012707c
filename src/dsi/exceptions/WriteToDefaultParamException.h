// Writing an output value into a parameter that takes its default.
#ifndef KOLVO_DSI_WRITETODEFAULTPARAMEXCEPTION_H
#define KOLVO_DSI_WRITETODEFAULTPARAMEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class WriteToDefaultParamException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
