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
        WriteToDefaultParamException(int in_componentId, const Support::kolvo_wstring& in_msgKey, int in_rowNum, int in_colNum) :
            CallbackException(in_componentId, in_msgKey, static_cast<long long>(in_rowNum), in_colNum)
        {
        }

        WriteToDefaultParamException(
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
