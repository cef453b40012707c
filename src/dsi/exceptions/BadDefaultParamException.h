// A data store's refusal of a default parameter value; the ODBC layer
// reports it as 07S01 with the same component and key.
#ifndef KOLVO_DSI_BADDEFAULTPARAMEXCEPTION_H
#define KOLVO_DSI_BADDEFAULTPARAMEXCEPTION_H

#include "dsi/exceptions/CallbackException.h"

namespace Kolvo
{
namespace DSI
{
    class BadDefaultParamException : public CallbackException
    {
    public:
        using CallbackException::CallbackException;
    };
}
}

#endif
