// Where message texts come from: the text and native error code of a key for
// a component and locale. Shared by every handle's diagnostics, so an
// implementation is safe for concurrent use.
#ifndef KOLVO_SUPPORT_IMESSAGESOURCE_H
#define KOLVO_SUPPORT_IMESSAGESOURCE_H

#include "support/ThreadSafeSharedObject.h"
#include "support/kolvo_wstring.h"

#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class IMessageSource : public ThreadSafeSharedObject
    {
    public:
        virtual ~IMessageSource() {}

        // The key's native error code in the default locale.
        virtual int GetNativeErrorCode(const kolvo_wstring& in_key, int in_componentId) = 0;

        // The text of the key; when the component has no such key, a text of
        // the source's own and the native code -1. The forms with parameters
        // substitute them only when the key was found.
        virtual void LoadMessage(
            const std::string& in_locale,
            const kolvo_wstring& in_key,
            int in_componentId,
            kolvo_wstring& out_text) = 0;
        virtual void LoadMessage(
            const std::string& in_locale,
            const kolvo_wstring& in_key,
            int in_componentId,
            kolvo_wstring& out_text,
            int& out_nativeErrCode) = 0;
        virtual void LoadMessage(
            const std::string& in_locale,
            const kolvo_wstring& in_key,
            int in_componentId,
            const std::vector<kolvo_wstring>& in_params,
            kolvo_wstring& out_text) = 0;
        virtual void LoadMessage(
            const std::string& in_locale,
            const kolvo_wstring& in_key,
            int in_componentId,
            const std::vector<kolvo_wstring>& in_params,
            kolvo_wstring& out_text,
            int& out_nativeErrCode) = 0;
    };
}
}

#endif
