/*
 * Turns a locale, key and component into a message text and native code, and turns a failed lookup
 * into a text of its own. A request first probes the cache without m_lock; on a miss FindMessage
 * takes the lock, maps the component to a file name, picks the locale's reader for that file and
 * has the cache read through it. The same lock covers the file mapping, the component names, the
 * vendor prefix and the readers. A change of the effective prefix discards cached texts and
 * readers, because texts are cached with the prefix in place.
 */
#include "dsi/messages/DSIMessageManager.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/interfaces/IDriver.h"
#include "dsi/messages/MessageLocale.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/NumberConverter.h"
#include "support/SharedPtr.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/messages/DSIMessageManager");

namespace Kolvo
{
namespace DSI
{
    using Support::CriticalSectionGuard;
    using Support::ErrorException;
    using Support::kolvo_wstring;

    const char* const ODBC_MESSAGES = "ODBCMessages";
    const char* const SQLENGINE_MESSAGES = "SQLEngineMessages";
    const char* const CSCOMMON_MESSAGES = "CSCommonMessages";
    const char* const SERVER_MESSAGES = "ServerMessages";
    const char* const OLEDB_MESSAGES = "OLEDBMessages";

    namespace
    {
        // InitializeSDKMessages makes one reader per name for a locale. A file named in the
        // component table below must also be listed here, since FindMessage makes no reader on
        // demand for a built-in component.
        const wchar_t* const SDK_MESSAGE_FILES[] = {
            L"ODBCMessages", L"SQLEngineMessages", L"CSCommonMessages", L"ServerMessages", L"OLEDBMessages"
        };

        struct ComponentFile
        {
            int m_component;
            const wchar_t* m_file;
        };

        // Several components may share a file: 1, 2 and 3 all lead to ODBCMessages and so to the
        // same reader within a locale.
        const ComponentFile g_initialComponentToFilenameMappings[] = {
            { 1, L"ODBCMessages" },
            { 2, L"ODBCMessages" },
            { 3, L"ODBCMessages" },
            { 4, L"SQLEngineMessages" },
            { 5, L"CSCommonMessages" },
            { 7, L"ServerMessages" },
            { 11, L"OLEDBMessages" },
        };

        const wchar_t* const g_openSquareBrace = L"[";
        // Starts with the bracket that closes the one OnError opens before the component name.
        const wchar_t* const g_onErrorFrag1 = L"] An error occurred while attempting to retrieve the error message for key '";
        const wchar_t* const g_onErrorFrag2 = L"' and component ID ";
        const wchar_t* const g_onErrorFrag3 = L": ";
        const wchar_t* const g_invalidSourceComponentID = L"Invalid source component ID: ";
        const wchar_t* const g_noMessageForIDComponent = L"No message found for the given MessageID/Component combination.";
        const wchar_t* const g_messageNotFoundInFile = L"Message not found in file ";
        const wchar_t* const g_couldNotOpenFrag1 = L"Could not open error message files - Check that ";
        const wchar_t* const g_couldNotOpenFrag2 = L" exists and are accessible.";
        const wchar_t* const g_or = L" or ";
        const wchar_t* const g_DSI = L"DSI";
    }

    DSIMessageManager::DSIMessageManager(bool in_vendorStringPrefixed) : m_vendorStringPrefixed(in_vendorStringPrefixed)
    {
        // The built-in mappings go in first, and RegisterMessages does not overwrite, so a later
        // registration cannot redirect component 4, for example, to another file.
        for (const ComponentFile& mapping : g_initialComponentToFilenameMappings)
        {
            m_componentFiles.emplace(mapping.m_component, kolvo_wstring(mapping.m_file));
        }
        InitializeSDKMessages(g_defaultLocale);
    }

    DSIMessageManager::~DSIMessageManager()
    {
    }

    // An exception from the lookup does not reach the caller: its message becomes the reason
    // inside the text built by OnError, with native code -1.
    void DSIMessageManager::GetErrorMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        const std::string locale = ToMessageLocale(in_locale);
        try
        {
            // A hit needs only the cache's own lock, so it does not wait for a thread that holds
            // m_lock.
            if (m_cache.GetErrorMessage(locale, in_key, in_component, out_text, out_nativeErrCode))
            {
                return;
            }
            FindMessage(locale, in_key, in_component, out_text, out_nativeErrCode);
            return;
        }
        catch (...)
        {
            kolvo_wstring reason;
            // Describing and logging the exception can throw as well; the inner handler then
            // settles for a fixed reason, so that OnError still runs.
            try
            {
                IDriver* driver = DSIDriverSingleton::GetDSIDriver();
                // Stays null when there is no driver, and is passed on that way.
                Support::SharedPtr<Support::IMessageSource> source;
                if (driver != nullptr)
                {
                    source = driver->GetMessageSource();
                }
                reason = ErrorException::GetCurrentExceptionMessage(source, locale);
                Support::ILogger* log = DSIDriverSingleton::GetDriverLog();
                if (log != nullptr && log->GetLogLevel() >= Support::LOG_ERROR)
                {
                    log->LogError(
                        "Kolvo::DSI",
                        "DSIMessageManager",
                        "GetErrorMessage",
                        "Exception caught - in_locale='%s' in_messageID='%s' in_sourceComponentID=%d : %s",
                        locale.c_str(),
                        in_key.GetAsAnsiString(Support::ENC_UTF8).c_str(),
                        in_component,
                        reason.GetAsAnsiString(Support::ENC_UTF8).c_str());
                }
            }
            catch (...)
            {
                reason = kolvo_wstring(L"Unknown exception.");
            }
            // Unwinding has already released the guard of FindMessage, so the lock is taken again
            // here: OnError reads the vendor and component names.
            CriticalSectionGuard guard(m_lock);
            OnError(locale, in_key, in_component, reason, out_text, out_nativeErrCode);
        }
    }

    // Holds m_lock to the end, which keeps InvalidateCache on another thread from clearing the
    // readers while the plain reader pointer is in use. Every outcome other than a found message
    // is answered through OnError, unless something throws.
    void DSIMessageManager::FindMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_component, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        CriticalSectionGuard guard(m_lock);
        const std::map<int, kolvo_wstring>::const_iterator file = m_componentFiles.find(in_component);
        if (file == m_componentFiles.end())
        {
            OnError(
                in_locale,
                in_key,
                in_component,
                kolvo_wstring(g_invalidSourceComponentID) + Support::NumberConverter::ConvertInt32ToWString(in_component),
                out_text,
                out_nativeErrCode);
            return;
        }
        // Locales other than the default get their readers at their first cache miss, and again
        // after InvalidateCache has emptied the set.
        if (m_initializedLocales.find(in_locale) == m_initializedLocales.end())
        {
            InitializeSDKMessages(in_locale);
        }
        ReaderMap& readers = GetReaders(in_locale);
        ReaderMap::iterator found = readers.find(file->second);
        DSIXmlMessageReader* reader = nullptr;
        if (found != readers.end())
        {
            reader = found->second;
        }
        else if (!IsCustomComponentID(in_component))
        {
            // Reached when a built-in component is mapped to a file that has no reader, as when 6
            // is registered with a file of its own. Only texts already cached for the default
            // locale can help here; no file is read.
            if (in_locale != g_defaultLocale &&
                m_cache.GetErrorMessage(g_defaultLocale, in_key, in_component, out_text, out_nativeErrCode))
            {
                return;
            }
            OnError(in_locale, in_key, in_component, kolvo_wstring(g_noMessageForIDComponent), out_text, out_nativeErrCode);
            return;
        }
        else
        {
            // Readers for custom components are made at first use and kept under the file name, so
            // components registered with the same file share one.
            reader = new DSIXmlMessageReader(file->second, in_locale, true, &m_componentNames);
            readers.TakeOwnership(file->second, reader);
        }

        // Null leaves the vendor out. The prefix becomes part of the cached text, which is why a
        // change to it has to empty the cache.
        const kolvo_wstring* prefix = m_vendorStringPrefixed ? &m_vendorName : nullptr;
        switch (m_cache.GetErrorMessage(*reader, in_locale, in_key, in_component, prefix, out_text, out_nativeErrCode))
        {
            case DSIMessageCache::MESSAGE_FOUND:
                return;
            case DSIMessageCache::NO_MESSAGE_FILE:
            {
                const std::vector<kolvo_wstring> paths = reader->GetCandidatePaths(true);
                OnError(
                    in_locale,
                    in_key,
                    in_component,
                    kolvo_wstring(g_couldNotOpenFrag1) + kolvo_wstring::Join(paths.begin(), paths.end(), kolvo_wstring(g_or))
                        + kolvo_wstring(g_couldNotOpenFrag2),
                    out_text,
                    out_nativeErrCode);
                return;
            }
            case DSIMessageCache::MESSAGE_NOT_IN_FILE:
                // A reader can report a missing key only after it has opened a file, so its path
                // must be known by now.
                if (reader->GetActualPath().IsNull())
                {
                    KOLVO_ABORT("Should never get here.");
                }
                OnError(
                    in_locale,
                    in_key,
                    in_component,
                    kolvo_wstring(g_messageNotFoundInFile) + reader->GetActualPath(),
                    out_text,
                    out_nativeErrCode);
                return;
            default:
                KOLVO_ABORT("Invalid enum value.");
        }
    }

    // The caller must hold m_lock. With vendor "[V]", no name set for DSI_ERROR, key K, component
    // 3 and reason R, the text is "[V][DSI] An error occurred while attempting to retrieve the
    // error message for key 'K' and component ID 3: R". The result is not cached, so the next
    // request for the key searches again.
    void DSIMessageManager::OnError(
        const std::string&,
        const kolvo_wstring& in_key,
        int in_component,
        const kolvo_wstring& in_reason,
        kolvo_wstring& out_text,
        int& out_nativeErrCode)
    {
        kolvo_wstring text;
        if (m_vendorStringPrefixed)
        {
            text = m_vendorName;
        }
        text += kolvo_wstring(g_openSquareBrace);
        AppendDSIComponent(text);
        text += kolvo_wstring(g_onErrorFrag1) + in_key + kolvo_wstring(g_onErrorFrag2)
            + Support::NumberConverter::ConvertInt32ToWString(in_component) + kolvo_wstring(g_onErrorFrag3) + in_reason;
        // The text is built apart and swapped in last, so an exception while building leaves the
        // outputs as they were.
        out_text.Swap(text);
        out_nativeErrCode = -1;
    }

    // Only records the mapping; the reader is made when FindMessage first needs it.
    void DSIMessageManager::RegisterMessages(const kolvo_wstring& in_fileName, const std::vector<int>& in_components)
    {
        CriticalSectionGuard guard(m_lock);
        for (const int component : in_components)
        {
            // A component keeps its first file.
            m_componentFiles.emplace(component, in_fileName);
        }
    }

    void DSIMessageManager::SetComponentName(int in_component, const kolvo_wstring& in_name)
    {
        CriticalSectionGuard guard(m_lock);
        m_componentNames[in_component] = in_name;
        // Cached texts carry the old name.
        m_cache.Clear(in_component);
    }

    void DSIMessageManager::SetVendorName(const kolvo_wstring& in_name)
    {
        // The brackets are stored with the name, so "V" is kept as "[V]" and can be put in front
        // of a text as it is. The comparison below is between bracketed forms.
        const kolvo_wstring vendor = kolvo_wstring(g_openSquareBrace) + in_name + kolvo_wstring(L"]");
        CriticalSectionGuard guard(m_lock);
        if (vendor != m_vendorName)
        {
            m_vendorName = vendor;
            // Without the prefix no cached text contains the vendor name, so the cache stays valid
            // and only the stored name changes.
            if (m_vendorStringPrefixed)
            {
                InvalidateCache();
            }
        }
    }

    void DSIMessageManager::SetVendorStringPrefixed(bool in_prefixed)
    {
        CriticalSectionGuard guard(m_lock);
        // Setting the same value again keeps the cache; a real change makes every cached text
        // wrong, either lacking the prefix or carrying it.
        if (in_prefixed != m_vendorStringPrefixed)
        {
            m_vendorStringPrefixed = in_prefixed;
            InvalidateCache();
        }
    }

    void DSIMessageManager::InvalidateCache()
    {
        // The setters call this with m_lock already held, so the lock must allow the same thread
        // to enter again.
        CriticalSectionGuard guard(m_lock);
        m_cache.Clear();
        // The readers go together with the texts, so that new ones read the files from the start
        // and store texts with the current prefix.
        m_readers.clear();
        m_initializedLocales.clear();
        InitializeSDKMessages(g_defaultLocale);
    }

    void DSIMessageManager::InitializeSDKMessages(const std::string& in_locale)
    {
        ReaderMap& readers = GetReaders(in_locale);
        for (const wchar_t* file : SDK_MESSAGE_FILES)
        {
            const kolvo_wstring name(file);
            readers.TakeOwnership(name, new DSIXmlMessageReader(name, in_locale, true, &m_componentNames));
        }
        // Marked only after all the readers are in place, so a failure on the way does not leave
        // the locale counted as ready.
        m_initializedLocales.insert(in_locale);
    }

    // Creates an empty map for a new locale. The reference does not survive the clearing of
    // m_readers, so use it only while m_lock is held.
    DSIMessageManager::ReaderMap& DSIMessageManager::GetReaders(const std::string& in_locale)
    {
        return m_readers[in_locale];
    }

    bool DSIMessageManager::IsCustomComponentID(int in_component)
    {
        // The range includes 6, which has no built-in file: 6 counts as built in, while 8 and 12
        // are custom.
        return !((in_component >= 1 && in_component <= 7) || in_component == 11);
    }

    void DSIMessageManager::AppendDSIComponent(kolvo_wstring& io_text) const
    {
        std::map<int, kolvo_wstring>::const_iterator it = m_componentNames.find(Support::DSI_ERROR);
        // A name set for DSI_ERROR through SetComponentName replaces the default "DSI".
        io_text += (it != m_componentNames.end()) ? it->second : kolvo_wstring(g_DSI);
    }
}
}
