// Finds the raw text (before parameter substitution) and native error code
// of a message key of a component in a locale: it knows which message file
// holds each component's messages, keeps one reader per file and locale and
// the message cache in front of them, and puts the vendor prefix before
// every text it caches. It never fails towards its caller: without a text it
// answers an explanation and native error code -1.
#ifndef KOLVO_DSI_DSIMESSAGEMANAGER_H
#define KOLVO_DSI_DSIMESSAGEMANAGER_H

#include "dsi/messages/DSIMessageCache.h"
#include "dsi/messages/DSIXmlMessageReader.h"
#include "support/AutoValueMap.h"
#include "support/CriticalSection.h"
#include "support/kolvo_wstring.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    // The framework's message files.
    extern const char* const ODBC_MESSAGES;
    extern const char* const SQLENGINE_MESSAGES;
    extern const char* const CSCOMMON_MESSAGES;
    extern const char* const SERVER_MESSAGES;
    extern const char* const OLEDB_MESSAGES;

    class DSIMessageManager
    {
    public:
        typedef Support::AutoValueMap<Support::kolvo_wstring, DSIXmlMessageReader> ReaderMap;

        // Prepares the "en-US" readers of the framework's files; opens nothing.
        explicit DSIMessageManager(bool in_vendorStringPrefixed);
        ~DSIMessageManager();

        DSIMessageManager(const DSIMessageManager&) = delete;
        DSIMessageManager& operator=(const DSIMessageManager&) = delete;

        // Never throws. A locale that is not shaped like a language tag
        // counts as "en-US": it must never reach a file path.
        void GetErrorMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // The lookup behind the cache, under the lock.
        void FindMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // The explanation of a failed lookup, with native error code -1.
        void OnError(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            const Support::kolvo_wstring& in_reason,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // Maps each id to the file, except ids that already have one.
        void RegisterMessages(const Support::kolvo_wstring& in_fileName, const std::vector<int>& in_components);

        void SetComponentName(int in_component, const Support::kolvo_wstring& in_name);
        void SetVendorName(const Support::kolvo_wstring& in_name);
        void SetVendorStringPrefixed(bool in_prefixed);

        // Drops every cached text and reader; files are reopened on demand.
        void InvalidateCache();

        void InitializeSDKMessages(const std::string& in_locale);
        // The readers of a locale, created empty when missing.
        ReaderMap& GetReaders(const std::string& in_locale);
        static bool IsCustomComponentID(int in_component);
        void AppendDSIComponent(Support::kolvo_wstring& io_text) const;

    private:
        std::map<std::string, ReaderMap> m_readers;
        std::map<int, Support::kolvo_wstring> m_componentFiles;
        std::map<int, Support::kolvo_wstring> m_componentNames;
        DSIMessageCache m_cache;
        std::set<std::string> m_initializedLocales;
        Support::CriticalSection m_lock;
        Support::kolvo_wstring m_vendorName;
        bool m_vendorStringPrefixed;
    };
}
}

#endif
