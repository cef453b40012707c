// Reading the input of a parameter whose data is pushed at execution.
#ifndef KOLVO_DSI_NODATAINPUTPARAMEXCEPTION_H
#define KOLVO_DSI_NODATAINPUTPARAMEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class NoDataInputParamException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
