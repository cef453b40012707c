// An error of one fixed diagnostic state, keyed under the raising component,
// or a finished text with its native error code and no component.
#ifndef KOLVO_DSI_KEYEDSTATEEXCEPTION_H
#define KOLVO_DSI_KEYEDSTATEEXCEPTION_H

#include "support/ErrorException.h"

namespace Kolvo
{
namespace DSI
{
    template <Support::DiagState STATE>
    class KeyedStateException : public Support::ErrorException
    {
    public:
        KeyedStateException(int in_componentId, const Support::kolvo_wstring& in_msgKey) :
            ErrorException(STATE, in_componentId, in_msgKey)
        {
        }

        KeyedStateException(
            int in_componentId, const Support::kolvo_wstring& in_msgKey, const std::vector<Support::kolvo_wstring>& in_msgParams) :
            ErrorException(STATE, in_componentId, in_msgKey, in_msgParams)
        {
        }

        // A finished text; the flag only selects this form.
        KeyedStateException(bool in_isPreformatted, int in_nativeErrCode, const Support::kolvo_wstring& in_msgText) :
            ErrorException(in_isPreformatted, STATE, in_nativeErrCode, in_msgText)
        {
        }
    };
}
}

#endif
