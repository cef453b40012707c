// Every message text read from a message file, per locale, component and
// key, complete with its prefixes and before parameter substitution, so that
// a file is read at most once. An entry is added once and never replaced.
//
// Lock order: the message manager's lock, then this cache's lock; a file is
// parsed while both are held. A plain probe takes only this cache's lock.
#ifndef KOLVO_DSI_DSIMESSAGECACHE_H
#define KOLVO_DSI_DSIMESSAGECACHE_H

#include "dsi/messages/DSIMessageMap.h"
#include "support/CriticalSection.h"

namespace Kolvo
{
namespace DSI
{
    class DSIXmlMessageReader;

    class DSIMessageCache
    {
    public:
        // Outcomes of the lookup through a reader.
        enum LookupResult
        {
            MESSAGE_FOUND = 0,
            MESSAGE_NOT_IN_FILE = 1,
            NO_MESSAGE_FILE = 2
        };

        DSIMessageCache();
        ~DSIMessageCache();

        DSIMessageCache(const DSIMessageCache&) = delete;
        DSIMessageCache& operator=(const DSIMessageCache&) = delete;

        // On a hit copies text and code and answers true; a miss changes nothing.
        bool GetErrorMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);
        bool GetErrorMessageNoLock(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // A miss has the reader read on into the cache; see LookupResult.
        // Exceptions of the reader pass through; what it stored stays.
        int GetErrorMessage(
            DSIXmlMessageReader& io_reader,
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            const Support::kolvo_wstring* in_prefix,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        // An existing entry stays.
        void AddErrorMessage(
            const std::string& in_locale,
            const Support::kolvo_wstring& in_key,
            int in_component,
            const Support::kolvo_wstring& in_text,
            int in_nativeErrCode);

        // The component's entries in every locale.
        void Clear(int in_component);
        // Every entry; the locale partitions stay, empty.
        void Clear();

    private:
        DSIMessageMap m_messages;
        Support::CriticalSection m_lock;
    };
}
}

#endif
