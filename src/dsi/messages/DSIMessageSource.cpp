/*
 * Looks up diagnostic texts with their native error codes and fills the caller's parameters into
 * the texts. Lookups that return text go through FetchMessage, which asks the manager, and logs
 * and rethrows if the manager itself throws; overloads with parameters then substitute them in one
 * scan from left to right. Trouble during substitution goes to the driver log and the raw text is
 * returned, so the diagnostic itself is not lost. The object listens to the message directory
 * setting while it lives, and a change empties the manager's cache and readers so that later
 * lookups use the new directory.
 */
#include "dsi/messages/DSIMessageSource.h"

#include "dsi/DSIDriverSingleton.h"
#include "dsi/messages/DSIMessageManager.h"
#include "dsi/messages/MessageLocale.h"
#include "support/ErrorException.h"
#include "support/ILogger.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <climits>
#include <exception>

KOLVO_TRACE_FILE("dsi/messages/DSIMessageSource");

namespace Kolvo
{
namespace DSI
{
    using Support::ErrorException;
    using Support::ILogger;
    using Support::kolvo_wstring;

    namespace
    {
        const char* const LOG_NAMESPACE = "Kolvo::DSI";
        const char* const CLASS_NAME = "DSIMessageSource";
        const char* const ERRORMESSAGESPATH = "ERRORMESSAGESPATH";
        // The same character opens and closes a marker, so the scan has to decide for each pair of
        // '%' whether it encloses a number.
        const wchar_t* const s_searchPattern = L"%";
        const wchar_t* const s_commaSeparator = L", ";

        // Converts text for the log calls, whose "%s" takes a char string. The result is a
        // temporary, so its c_str() is valid only within the same call expression.
        std::string Narrow(const kolvo_wstring& in_text)
        {
            return in_text.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
        }

        // Gives the parameters {"a", "b"} as "a, b" for the argument list of a log line.
        std::string JoinParameters(const std::vector<kolvo_wstring>& in_params)
        {
            return Narrow(kolvo_wstring::Join(in_params.begin(), in_params.end(), kolvo_wstring(s_commaSeparator)));
        }
    }

    DSIMessageSource::DSIMessageSource(bool in_vendorStringPrefixed) :
        m_manager(new DSIMessageManager(in_vendorStringPrefixed))
    {
        m_manager->SetVendorName(kolvo_wstring(L"Kolvo"));
        // Comes last because OnSettingChanged uses m_manager: the manager must exist before the
        // first notification can arrive.
        Support::KolvoSettingReader::RegisterListener(*this, ERRORMESSAGESPATH);
    }

    DSIMessageSource::~DSIMessageSource()
    {
        // Members are destroyed after this body, so a notification that arrives before this call
        // still finds its manager.
        Support::KolvoSettingReader::UnregisterListener(*this, ERRORMESSAGESPATH);
    }

    // Asks the manager directly, so an exception from it reaches the caller without the log lines
    // that FetchMessage writes. The text is fetched only because the manager delivers both
    // together.
    int DSIMessageSource::GetNativeErrorCode(const kolvo_wstring& in_key, int in_componentId)
    {
        kolvo_wstring text;
        int nativeErrCode = -1;
        m_manager->GetErrorMessage(g_defaultLocale, in_key, in_componentId, text, nativeErrCode);
        return nativeErrCode;
    }

    // The code is dropped here, so the caller gets no separate sign that the text is the
    // explanation of a failed lookup rather than a message.
    void DSIMessageSource::LoadMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId, kolvo_wstring& out_text)
    {
        int nativeErrCode = 0;
        LoadMessage(in_locale, in_key, in_componentId, out_text, nativeErrCode);
    }

    void DSIMessageSource::LoadMessage(
        const std::string& in_locale, const kolvo_wstring& in_key, int in_componentId, kolvo_wstring& out_text, int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        // The null pointer says that no parameters were given: a failure is logged without an
        // argument list, and markers in the text stay as written.
        FetchMessage(in_locale, in_key, in_componentId, nullptr, out_text, out_nativeErrCode);
    }

    void DSIMessageSource::LoadMessage(
        const std::string& in_locale,
        const kolvo_wstring& in_key,
        int in_componentId,
        const std::vector<kolvo_wstring>& in_params,
        kolvo_wstring& out_text)
    {
        int nativeErrCode = 0;
        // The code is needed even though this caller does not want it, as it decides whether the
        // markers are replaced.
        LoadMessage(in_locale, in_key, in_componentId, in_params, out_text, nativeErrCode);
    }

    void DSIMessageSource::LoadMessage(
        const std::string& in_locale,
        const kolvo_wstring& in_key,
        int in_componentId,
        const std::vector<kolvo_wstring>& in_params,
        kolvo_wstring& out_text,
        int& out_nativeErrCode)
    {
        KOLVO_ENTRANCE();
        // The parameters serve only the log line of a failure here. Replacement has to wait until
        // the code is known.
        FetchMessage(in_locale, in_key, in_componentId, &in_params, out_text, out_nativeErrCode);
        // An explanation of a failed lookup is not a message: its markers stay.
        if (out_nativeErrCode != -1)
        {
            out_text = GetParameterizedMessage(out_text, in_params);
        }
    }

    void DSIMessageSource::FetchMessage(
        const std::string& in_locale,
        const kolvo_wstring& in_key,
        int in_componentId,
        const std::vector<kolvo_wstring>* in_params,
        kolvo_wstring& out_text,
        int& out_nativeErrCode)
    {
        try
        {
            m_manager->GetErrorMessage(in_locale, in_key, in_componentId, out_text, out_nativeErrCode);
        }
        catch (...)
        {
            // The manager answers every failed lookup itself; this is a failure of that.
            if (ILogger* log = DSIDriverSingleton::GetDriverLog())
            {
                // Has to run inside the handler, since it reports the exception being handled at
                // that moment.
                ErrorException::LogCurrentException(log, LOG_NAMESPACE, CLASS_NAME, "LoadMessage");
                if (in_params == nullptr)
                {
                    log->LogError(
                        LOG_NAMESPACE,
                        CLASS_NAME,
                        "LoadMessage",
                        "Error occurred while attempting to load message with key '%s' for locale '%s' in component %d.",
                        Narrow(in_key).c_str(),
                        in_locale.c_str(),
                        in_componentId);
                }
                else
                {
                    log->LogError(
                        LOG_NAMESPACE,
                        CLASS_NAME,
                        "LoadMessage",
                        "Error occurred while attempting to load message with key '%s' and arguments [%s] for locale '%s' in component %d.",
                        Narrow(in_key).c_str(),
                        JoinParameters(*in_params).c_str(),
                        in_locale.c_str(),
                        in_componentId);
                }
            }
            // Passes the same exception on, so callers skip the substitution and must not rely on
            // the two output values.
            throw;
        }
    }

    void DSIMessageSource::OnSettingChanged(const std::string&, const std::string&, const std::string&)
    {
        // The arguments are not needed: the constructor registers for one setting only, and a
        // reader fetches its value itself when it builds its paths.
        m_manager->InvalidateCache();
    }

    void DSIMessageSource::RegisterMessages(const std::string& in_fileName, const std::vector<int>& in_components)
    {
        m_manager->RegisterMessages(kolvo_wstring(in_fileName), in_components);
    }

    void DSIMessageSource::RegisterMessages(const std::string& in_fileName, int in_component)
    {
        // The parentheses matter: they make one element with the value in_component, whereas
        // braces would make a list of two ids, 1 and in_component.
        RegisterMessages(in_fileName, std::vector<int>(1, in_component));
    }

    void DSIMessageSource::SetVendorName(const kolvo_wstring& in_name)
    {
        m_manager->SetVendorName(in_name);
    }

    void DSIMessageSource::SetComponentName(int in_component, const kolvo_wstring& in_name)
    {
        m_manager->SetComponentName(in_component, in_name);
    }

    void DSIMessageSource::SetVendorStringPrefixed(bool in_prefixed)
    {
        m_manager->SetVendorStringPrefixed(in_prefixed);
    }

    // Copies the text piece by piece into a new string, so inserted parameters are not scanned
    // again: a parameter that contains "%2%" appears literally. With {"T", "S"}, "Table %1% not in
    // %2%" first yields "Table T" and goes on at position 9, then adds " not in S".
    kolvo_wstring DSIMessageSource::GetParameterizedMessage(
        const kolvo_wstring& in_text, const std::vector<kolvo_wstring>& in_params) const
    {
        ILogger* log = DSIDriverSingleton::GetDriverLog();
        try
        {
            // For log lines: the message's prefix, up to its first ')'.
            std::string prefix;
            // For "(10) Bad %1%" the ')' is at 3, so the prefix is the first 4 characters, "(10)".
            // Without a ')' the prefix stays empty.
            const int32_t close = in_text.Find(kolvo_wstring(L")"));
            if (close >= 0)
            {
                prefix = Narrow(in_text.Substr(0, close + 1));
            }

            // Signed, because it is compared with an index that may be negative.
            const long long count = static_cast<long long>(in_params.size());
            // One flag per parameter, for the warnings about repeated and unused ones.
            std::vector<bool> used(in_params.size(), false);
            kolvo_wstring result(L"");
            long long position = 0;
            for (;;)
            {
                long long markerStart = -1;
                long long markerEnd = -1;
                const long long index = GetParameterIndex(in_text, position, markerStart, markerEnd);
                if (markerEnd == -1)
                {
                    // No complete marker is left, so the rest is copied as it stands, including a
                    // single '%' as in "50% done". This is the loop's only normal exit.
                    result += in_text.Substr(static_cast<int32_t>(position));
                    break;
                }
                if (index >= 0 && index < count)
                {
                    result += in_text.Substr(static_cast<int32_t>(position), static_cast<int32_t>(markerStart - position));
                    result += in_params[static_cast<size_t>(index)];
                    // Tested before the flag is set below, so the first use gives no warning. A
                    // repeated marker is still replaced each time.
                    if (used[static_cast<size_t>(index)] && log != nullptr && log->GetLogLevel() >= Support::LOG_WARNING)
                    {
                        log->LogWarning(
                            LOG_NAMESPACE,
                            CLASS_NAME,
                            "GetParameterizedMessage",
                            "The parameter with index = %lld has been used multiple times in error                             message %s\n.",
                            index,
                            prefix.c_str());
                    }
                    used[static_cast<size_t>(index)] = true;
                    position = markerEnd + 1;
                }
                else if (index == -1)
                {
                    // Not a marker: its second '%' may open the next one.
                    result += in_text.Substr(static_cast<int32_t>(position), static_cast<int32_t>(markerEnd - position));
                    // Goes on at the closing '%', not behind it. In "100% of %1%" the first pair
                    // is at 3 and 8 and encloses " of "; "100% of " is copied and the next search
                    // starts at 8, where it finds the real marker. "%0%" also comes here, as 0
                    // minus 1 is -1. The position still advances, because markerEnd lies behind
                    // markerStart.
                    position = markerEnd;
                }
                else
                {
                    // A number without a parameter, such as "%3%" with two parameters (index 2).
                    // The marker is copied with both '%' and the scan goes on behind it, so its
                    // closing '%' cannot open another.
                    result += in_text.Substr(static_cast<int32_t>(position), static_cast<int32_t>(markerEnd + 1 - position));
                    if (log != nullptr && log->GetLogLevel() >= Support::LOG_WARNING)
                    {
                        log->LogWarning(
                            LOG_NAMESPACE,
                            CLASS_NAME,
                            "GetParameterizedMessage",
                            "The parameter with index = %lld is out of range in error message %s\n.",
                            index,
                            prefix.c_str());
                    }
                    position = markerEnd + 1;
                }
            }
            if (log != nullptr && log->GetLogLevel() >= Support::LOG_WARNING)
            {
                // The logged index counts from 0: an unused first parameter, marker "%1%", is
                // reported as index 0.
                for (size_t i = 0; i < used.size(); ++i)
                {
                    if (!used[i])
                    {
                        log->LogWarning(
                            LOG_NAMESPACE,
                            CLASS_NAME,
                            "GetParameterizedMessage",
                            "The parameter with index = %lld has not been used in error message %s\n.",
                            static_cast<long long>(i),
                            prefix.c_str());
                    }
                }
            }
            return result;
        }
        catch (ErrorException& e)
        {
            if (log != nullptr)
            {
                log->LogError(
                    LOG_NAMESPACE, CLASS_NAME, "GetParameterizedMessage", "ErrorException thrown: \"%s\".",
                    Narrow(e.GetMessageKeyOrText()).c_str());
                log->LogError(
                    LOG_NAMESPACE,
                    CLASS_NAME,
                    "GetParameterizedMessage",
                    "Previous error occurred while generating the parameterized error message for error message \"%s\" with arguments [%s].",
                    Narrow(in_text).c_str(),
                    JoinParameters(in_params).c_str());
            }
        }
        catch (const std::exception& e)
        {
            if (log != nullptr)
            {
                log->LogError(LOG_NAMESPACE, CLASS_NAME, "GetParameterizedMessage", "%s", e.what());
                log->LogError(
                    LOG_NAMESPACE,
                    CLASS_NAME,
                    "GetParameterizedMessage",
                    "Previous error occurred while generating the parameterized error message for error message \"%s\" with arguments [%s].",
                    Narrow(in_text).c_str(),
                    JoinParameters(in_params).c_str());
            }
        }
        catch (...)
        {
            if (log != nullptr)
            {
                ErrorException::LogCurrentException(log, LOG_NAMESPACE, CLASS_NAME, "GetParameterizedMessage");
                log->LogError(
                    LOG_NAMESPACE,
                    CLASS_NAME,
                    "GetParameterizedMessage",
                    "Unknown error occurred while generating the parameterized error message for error message \"%s\" with arguments [%s].",
                    Narrow(in_text).c_str(),
                    JoinParameters(in_params).c_str());
            }
        }
        // Reached only from the handlers, none of which rethrows. The partly built result is gone
        // by then, so the caller gets the whole original text with its markers.
        return in_text;
    }

    // The return value -1 has two meanings, so callers must look at out_markerEnd first: if that
    // is -1 too, no complete marker follows; otherwise the pair of '%' was found but does not
    // enclose a usable number.
    long long DSIMessageSource::GetParameterIndex(
        const kolvo_wstring& in_text, long long in_start, long long& out_markerStart, long long& out_markerEnd) const
    {
        const kolvo_wstring marker(s_searchPattern);
        out_markerStart = in_text.Find(marker, static_cast<int32_t>(in_start));
        if (out_markerStart < 0)
        {
            out_markerEnd = -1;
            return -1;
        }
        out_markerEnd = in_text.Find(marker, static_cast<int32_t>(out_markerStart + 1));
        if (out_markerEnd < 0)
        {
            // Sets exactly -1, whatever negative value the search gave, because the caller
            // compares with -1.
            out_markerEnd = -1;
            return -1;
        }
        try
        {
            // The length leaves out both '%': for "%12%" at position 5 the markers are at 5 and 8,
            // two characters are converted, and 12 becomes index 11.
            const long long number = Support::NumberConverter::ConvertWStringToIntNative(
                in_text.Substr(static_cast<int32_t>(out_markerStart + 1), static_cast<int32_t>(out_markerEnd - out_markerStart - 1)),
                true);
            // The most negative number has no predecessor; it is out of range all the same.
            return (number == LLONG_MIN) ? number : number - 1;
        }
        catch (...)
        {
            if (ILogger* log = DSIDriverSingleton::GetDriverLog())
            {
                ErrorException::LogCurrentException(log, LOG_NAMESPACE, CLASS_NAME, "GetParameterIndex");
            }
            // Both marker positions stay set, which lets the caller copy the text up to the second
            // '%' and go on from there.
            return -1;
        }
    }
}
}
