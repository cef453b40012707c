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
        BadStateException(int in_componentId, const Support::kolvo_wstring& in_msgKey, long long in_rowNum = -1, int in_colNum = -1) :
            CallbackException(in_componentId, in_msgKey, in_rowNum, in_colNum)
        {
        }

        BadStateException(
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
