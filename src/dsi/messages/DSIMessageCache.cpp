/*
 * Looks up message texts in a three-level map, locale then component then key, and fills it
 * through a reader on a miss. The public methods take m_lock and leave the search to
 * GetErrorMessageNoLock. The lookup with a reader probes the map, lets the reader store into it
 * and probes again, so a text handed out is copied from the map in either case.
 */
#include "dsi/messages/DSIMessageCache.h"

#include "dsi/messages/DSIXmlMessageReader.h"
#include "support/CriticalSectionGuard.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/messages/DSIMessageCache");

namespace Kolvo
{
namespace DSI
{
    using Support::CriticalSectionGuard;
    using Support::kolvo_wstring;

    DSIMessageCache::DSIMessageCache()
    {
    }

    DSIMessageCache::~DSIMessageCache()
    {
    }

    bool DSIMessageCache::GetErrorMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        CriticalSectionGuard guard(m_lock);
        return GetErrorMessageNoLock(in_locale, in_key, in_component, out_text, out_nativeErrCode);
    }

    // The caller must hold m_lock. Each level is probed with find, because operator[] would leave
    // empty partitions behind on a miss. The outputs are written only once all three levels match.
    bool DSIMessageCache::GetErrorMessageNoLock(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        DSIMessageMap::const_iterator partition = m_messages.find(in_locale);
        if (partition == m_messages.end())
        {
            return false;
        }
        DSIMessagePartition::const_iterator component = partition->second.find(in_component);
        if (component == partition->second.end())
        {
            return false;
        }
        DSIMessageKeyMap::const_iterator entry = component->second.find(in_key);
        if (entry == component->second.end())
        {
            return false;
        }
        out_text = entry->second.first;
        out_nativeErrCode = entry->second.second;
        return true;
    }

    int DSIMessageCache::GetErrorMessage(
        DSIXmlMessageReader& io_reader,
        const std::string& in_locale,
        const kolvo_wstring& in_key,
        int in_component,
        const kolvo_wstring* in_prefix,
        kolvo_wstring& out_text,
        int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_lock);
        if (GetErrorMessageNoLock(in_locale, in_key, in_component, out_text, out_nativeErrCode))
        {
            return MESSAGE_FOUND;
        }
        bool found = false;
        // The reader writes straight into m_messages, so m_lock stays held while it works. A false
        // result is reported as NO_MESSAGE_FILE without a look at found.
        if (!io_reader.GetErrorMessage(in_key, in_component, in_prefix, m_messages, found))
        {
            return NO_MESSAGE_FILE;
        }
        if (!found)
        {
            return MESSAGE_NOT_IN_FILE;
        }
        // The text comes from the map and not from the reader, so the reader must store under
        // in_locale; one made for another locale would end in the abort.
        if (!GetErrorMessageNoLock(in_locale, in_key, in_component, out_text, out_nativeErrCode))
        {
            KOLVO_ABORT("Should never happen.");
        }
        return MESSAGE_FOUND;
    }

    void DSIMessageCache::AddErrorMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, const kolvo_wstring& in_text, int in_nativeErrCode)
    {
        CriticalSectionGuard guard(m_lock);
        // Missing locale and component levels are created on the way.
        m_messages[in_locale][in_component].emplace(in_key, DSIMessageEntry(in_text, in_nativeErrCode));
    }

    void DSIMessageCache::Clear(int in_component)
    {
        CriticalSectionGuard guard(m_lock);
        for (DSIMessageMap::value_type& partition : m_messages)
        {
            // Erasing a component that this locale does not hold does nothing.
            partition.second.erase(in_component);
        }
    }

    void DSIMessageCache::Clear()
    {
        CriticalSectionGuard guard(m_lock);
        for (DSIMessageMap::value_type& partition : m_messages)
        {
            partition.second.clear();
        }
    }
}
}
