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
        NoDataInputParamException(int in_componentId, const Support::kolvo_wstring& in_msgKey) :
            CallbackException(in_componentId, in_msgKey)
        {
        }

        NoDataInputParamException(
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams) :
            CallbackException(in_componentId, in_msgKey, in_msgParams)
        {
        }
    };
}
}

#endif
