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
        ReadFromOutputParamException(int in_componentId, const Support::kolvo_wstring& in_msgKey, int in_rowNum, int in_colNum) :
            CallbackException(in_componentId, in_msgKey, static_cast<long long>(in_rowNum), in_colNum)
        {
        }

        ReadFromOutputParamException(
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1) :
            CallbackException(in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum)
        {
        }
    };
}
}

#endif
