/*
 * Carries an error as a message key with its parameters, or as finished text, together with a
 * state, a native code and a position. The public constructors end in one private constructor that
 * sets every field. The first request for the text or the native code with a message source looks
 * the key up and puts the text in its place; later requests return what was found. The static
 * functions rethrow the exception being handled to learn its type, so they must be called from
 * within a catch handler: without a current exception the rethrow ends the process.
 */
#include "support/ErrorException.h"

#include "support/ILogger.h"
#include "support/IMessageSource.h"
#include "support/SharedPtr.h"
#include "support/Trace.h"

#include <exception>

KOLVO_TRACE_FILE("support/ErrorException");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        const wchar_t NULL_SOURCE_TEXT[] = L"Cannot create a message with a NULL message source";

        // Wrapped in double quotes, each double quote escaped by a backslash;
        // backslashes stay as they are.
        kolvo_wstring QuoteString(kolvo_wstring in_text)
        {
            // The inner quotes are escaped before the outer ones are added, or the outer ones
            // would be escaped too.
            in_text.Replace(kolvo_wstring(L"\""), kolvo_wstring(L"\\\""));
            kolvo_wstring result(L"\"");
            result += in_text;
            result += kolvo_wstring(L"\"");
            return result;
        }

        // -1 stands for a position that was not given. The parameter is a long long so that row
        // and column numbers both fit.
        kolvo_wstring NumberOrUnknown(long long in_value)
        {
            return (in_value == -1) ? kolvo_wstring(L"UNKNOWN") : kolvo_wstring(std::to_wstring(in_value));
        }
    }

    // The native code starts at 0 and no parameters are passed on; the code proper comes from the
    // message source when the key is looked up.
    ErrorException::ErrorException(
        DiagState in_stateKey, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) :
        ErrorException(in_stateKey, SQLState(), in_componentId, 0, in_msgKey, nullptr, in_rowNum, in_colNum, false)
    {
    }

    ErrorException::ErrorException(
        DiagState in_stateKey,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum) :
        ErrorException(in_stateKey, SQLState(), in_componentId, 0, in_msgKey, &in_msgParams, in_rowNum, in_colNum, false)
    {
    }

    // The state key is DIAG_GENERAL_ERROR beside a custom state; ToString shows the custom one
    // when it is set.
    ErrorException::ErrorException(
        const SQLState& in_customState,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        long long in_rowNum,
        int in_colNum) :
        ErrorException(DIAG_GENERAL_ERROR, in_customState, in_componentId, 0, in_msgKey, nullptr, in_rowNum, in_colNum, false)
    {
    }

    ErrorException::ErrorException(
        const SQLState& in_customState,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum) :
        ErrorException(
            DIAG_GENERAL_ERROR, in_customState, in_componentId, 0, in_msgKey, &in_msgParams, in_rowNum, in_colNum, false)
    {
    }

    // The unnamed bool only picks this overload; its value is not read. The text is taken as
    // finished, so no lookup takes place and the given native code stays.
    ErrorException::ErrorException(
        bool,
        DiagState in_stateKey,
        int in_nativeErrCode,
        const kolvo_wstring& in_msgText,
        long long in_rowNum,
        int in_colNum) :
        ErrorException(in_stateKey, SQLState(), 0, in_nativeErrCode, in_msgText, nullptr, in_rowNum, in_colNum, true)
    {
    }

    ErrorException::ErrorException(
        bool,
        const SQLState& in_customState,
        int in_nativeErrCode,
        const kolvo_wstring& in_msgText,
        long long in_rowNum,
        int in_colNum) :
        ErrorException(DIAG_GENERAL_ERROR, in_customState, 0, in_nativeErrCode, in_msgText, nullptr, in_rowNum, in_colNum, true)
    {
    }

    // Row and column come along from the SupportError; the component becomes SUPPORT_ERROR, under
    // which the key is looked up.
    ErrorException::ErrorException(const SupportError& in_error) :
        ErrorException(in_error.GetDiagState(), SUPPORT_ERROR, in_error.GetMsgKey(), in_error.GetRowNumber(),
            in_error.GetColNumber())
    {
    }

    ErrorException::ErrorException(const SupportError& in_error, const std::vector<kolvo_wstring>& in_msgParams) :
        ErrorException(in_error.GetDiagState(), SUPPORT_ERROR, in_error.GetMsgKey(), in_msgParams,
            in_error.GetRowNumber(), in_error.GetColNumber())
    {
    }

    // State and component are the caller's; in_error gives only the key and the position.
    ErrorException::ErrorException(DiagState in_stateKey, int in_componentId, const SupportError& in_error,
        const std::vector<kolvo_wstring>& in_msgParams) :
        ErrorException(in_stateKey, in_componentId, in_error.GetMsgKey(), in_msgParams, in_error.GetRowNumber(),
            in_error.GetColNumber())
    {
    }

    ErrorException::ErrorException(
        DiagState in_stateKey,
        const SQLState& in_customState,
        int in_componentId,
        int in_nativeErrCode,
        const kolvo_wstring& in_msgKeyOrText,
        const std::vector<kolvo_wstring>* in_msgParams,
        long long in_rowNum,
        int in_colNum,
        bool in_isPreformatted) :
        m_stateKey(in_stateKey),
        m_customState(in_customState),
        m_componentId(in_componentId),
        m_nativeErrCode(in_nativeErrCode),
        m_msgKeyOrText(in_msgKeyOrText),
        m_rowNum(in_rowNum),
        m_colNum(in_colNum),
        m_hasMessageParams(in_msgParams != nullptr),
        m_hasPreformattedMessage(in_isPreformatted)
    {
        // Copied, so the caller's vector may go away. An empty vector still counts as having
        // parameters, which m_hasMessageParams records: LoadMessage then uses the overload that
        // takes them.
        if (in_msgParams != nullptr)
        {
            m_msgParams = *in_msgParams;
        }
    }

    ErrorException::~ErrorException()
    {
    }

    // The first known position wins: after SetRowNumber(5) on an unknown row, SetRowNumber(9)
    // changes nothing. Callers further out can thus fill in a row without covering a more exact
    // one.
    void ErrorException::SetRowNumber(long long in_rowNum)
    {
        if (m_rowNum == -1)
        {
            m_rowNum = in_rowNum;
        }
    }

    void ErrorException::SetColumnNumber(int in_colNum)
    {
        if (m_colNum == -1)
        {
            m_colNum = in_colNum;
        }
    }

    // Not const: the first lookup replaces the key by the text. A later call with another locale
    // therefore still returns the text of the first.
    kolvo_wstring ErrorException::GetMessageText(IMessageSource* in_msgSrc, const std::string& in_locale)
    {
        if (!m_hasPreformattedMessage)
        {
            LoadMessage(in_msgSrc, in_locale);
        }
        return m_msgKeyOrText;
    }

    kolvo_wstring ErrorException::GetMessageText(const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale)
    {
        return GetMessageText(in_msgSrc.Get(), in_locale);
    }

    // For an exception made from a key the code is known only after the lookup, so this loads the
    // message too.
    int ErrorException::GetNativeErrorCode(IMessageSource* in_msgSrc, const std::string& in_locale)
    {
        if (!m_hasPreformattedMessage)
        {
            LoadMessage(in_msgSrc, in_locale);
        }
        return m_nativeErrCode;
    }

    int ErrorException::GetNativeErrorCode(const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale)
    {
        return GetNativeErrorCode(in_msgSrc.Get(), in_locale);
    }

    void ErrorException::LoadMessage(IMessageSource* in_msgSrc, const std::string& in_locale)
    {
        if (in_msgSrc == nullptr)
        {
            m_msgKeyOrText = NULL_SOURCE_TEXT;
            m_nativeErrCode = -1;
            return;
        }
        // A separate string, because m_msgKeyOrText is still the key while the source writes its
        // text.
        kolvo_wstring text;
        if (m_hasMessageParams)
        {
            in_msgSrc->LoadMessage(in_locale, m_msgKeyOrText, m_componentId, m_msgParams, text, m_nativeErrCode);
            if (m_nativeErrCode == -1)
            {
                // The source did not know the key: keep the parameters visible.
                AppendMessageParameters(text);
            }
        }
        else
        {
            in_msgSrc->LoadMessage(in_locale, m_msgKeyOrText, m_componentId, text, m_nativeErrCode);
        }
        // Replaced only once the source has returned: if it throws, the key is still there for
        // another lookup.
        m_msgKeyOrText = text;
        m_hasPreformattedMessage = true;
    }

    // Looks nothing up and changes nothing, so an exception that still holds its key is shown by
    // key, component, position, state and parameters.
    kolvo_wstring ErrorException::ToString() const
    {
        if (m_hasPreformattedMessage)
        {
            return m_msgKeyOrText;
        }
        kolvo_wstring text(L"Unformatted ErrorException: {MessageKey=");
        text += QuoteString(m_msgKeyOrText);
        text += kolvo_wstring(L" ComponentID=");
        text += kolvo_wstring(std::to_wstring(m_componentId));
        text += kolvo_wstring(L"' RowNumber=");
        text += NumberOrUnknown(m_rowNum);
        text += kolvo_wstring(L" ColumnNumber=");
        text += NumberOrUnknown(m_colNum);
        if (m_customState.IsSet())
        {
            text += kolvo_wstring(L" CustomState=");
            kolvo_wstring state;
            state.SetFromUTF8(m_customState.c_str(), -3);
            text += QuoteString(state);
        }
        else
        {
            text += kolvo_wstring(L" DiagState=");
            text += kolvo_wstring(std::to_wstring(static_cast<int>(m_stateKey)));
        }
        if (m_hasMessageParams)
        {
            AppendMessageParameters(text);
        }
        text += kolvo_wstring(L"}");
        return text;
    }

    // The parameters a and b add MessageParameters=["a", "b"] after a space; none add empty
    // brackets. Quoting keeps a comma within a parameter apart from the separators.
    void ErrorException::AppendMessageParameters(kolvo_wstring& io_text) const
    {
        std::vector<kolvo_wstring> quoted;
        quoted.reserve(m_msgParams.size());
        for (const kolvo_wstring& param : m_msgParams)
        {
            quoted.push_back(QuoteString(param));
        }
        io_text += kolvo_wstring(L" MessageParameters=[");
        io_text += kolvo_wstring::Join(quoted.begin(), quoted.end(), kolvo_wstring(L", "));
        io_text += kolvo_wstring(L"]");
    }

    // The rethrow lets the catch clauses sort the exception by type; each returns, so it does not
    // leave this function.
    kolvo_wstring ErrorException::GetCurrentExceptionMessage(IMessageSource* in_msgSrc, const std::string& in_locale)
    {
        try
        {
            throw;
        }
        catch (ErrorException& e)
        {
            // Without a source the exception describes itself by its key and stays unchanged. With
            // one, the lookup is kept in the exception being handled, since it is caught by
            // reference and not const.
            if (in_msgSrc == nullptr)
            {
                return e.ToString();
            }
            return e.GetMessageText(in_msgSrc, in_locale);
        }
        catch (const std::exception& e)
        {
            return kolvo_wstring(e.what());
        }
        catch (const std::string& e)
        {
            return kolvo_wstring(e);
        }
        catch (const std::wstring& e)
        {
            return kolvo_wstring(e);
        }
        catch (const kolvo_wstring& e)
        {
            return e;
        }
        catch (const char* e)
        {
            return kolvo_wstring(e);
        }
        catch (const wchar_t* e)
        {
            return kolvo_wstring(e);
        }
        catch (...)
        {
            return kolvo_wstring(L"Unknown exception.");
        }
    }

    kolvo_wstring ErrorException::GetCurrentExceptionMessage(
        const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale)
    {
        return GetCurrentExceptionMessage(in_msgSrc.Get(), in_locale);
    }

    // An ErrorException comes back as a copy with its own component; in_componentId applies only
    // to exceptions of other types.
    ErrorException ErrorException::GetCurrentExceptionAsErrorException(int in_componentId)
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            return e;
        }
        catch (...)
        {
            // Its text becomes a key, looked up later in the component's messages.
            return ErrorException(DIAG_GENERAL_ERROR, in_componentId, GetCurrentExceptionMessage(nullptr, std::string()));
        }
    }

    void ErrorException::LogCurrentException(
        ILogger& in_log, const char* in_namespace, const char* in_className, const char* in_functionName)
    {
        // Tested first, so that below the error level neither the rethrow nor the formatting is
        // paid for; the trace is skipped as well.
        if (in_log.GetLogLevel() < LOG_ERROR)
        {
            return;
        }
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            KOLVO_TRACE("Exception: %s", e.ToString().GetAsAnsiString(ENC_UTF8).c_str());
            // The logger gets the exception itself, not its text, and can still read its state and
            // key.
            in_log.LogError(in_namespace, in_className, in_functionName, e);
        }
        catch (...)
        {
            std::string text = GetCurrentExceptionMessage(nullptr, std::string()).GetAsAnsiString(ENC_UTF8);
            KOLVO_TRACE("%s", text.c_str());
            // The text goes in as an argument, not as the format: a percent sign in it would
            // otherwise be read as a conversion.
            in_log.LogError(in_namespace, in_className, in_functionName, "%s", text.c_str());
        }
    }

    // Without a logger nothing is rethrown or traced.
    void ErrorException::LogCurrentException(
        ILogger* in_log, const char* in_namespace, const char* in_className, const char* in_functionName)
    {
        if (in_log != nullptr)
        {
            LogCurrentException(*in_log, in_namespace, in_className, in_functionName);
        }
    }
}
}
