// The exception of every reportable failure. It carries no finished message:
// a diagnostic state (or a custom SQLSTATE), the raising component, a message
// key with string parameters, and the row and column the failure belongs to.
// The text and the native error code come from an IMessageSource on demand,
// at most once per exception.
#ifndef KOLVO_SUPPORT_ERROREXCEPTION_H
#define KOLVO_SUPPORT_ERROREXCEPTION_H

#include "support/ComponentIds.h"
#include "support/DiagState.h"
#include "support/SQLState.h"
#include "support/SupportError.h"
#include "support/kolvo_wstring.h"

#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ILogger;
    class IMessageSource;
    template <typename T>
    class SharedPtr;

    class ErrorException
    {
    public:
        // Keyed forms; the native error code is 0 until the text is loaded.
        ErrorException(
            DiagState in_stateKey,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            long long in_rowNum = -1,
            int in_colNum = -1);
        ErrorException(
            DiagState in_stateKey,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1);

        // Custom SQLSTATE; the state key is DIAG_GENERAL_ERROR.
        ErrorException(
            const SQLState& in_customState,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            long long in_rowNum = -1,
            int in_colNum = -1);
        ErrorException(
            const SQLState& in_customState,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum = -1,
            int in_colNum = -1);

        // Preformatted: the text is final and the component is 0. The flag
        // only selects these forms; its value is not kept.
        ErrorException(
            bool in_isPreformatted,
            DiagState in_stateKey,
            int in_nativeErrCode,
            const kolvo_wstring& in_msgText,
            long long in_rowNum = -1,
            int in_colNum = -1);
        ErrorException(
            bool in_isPreformatted,
            const SQLState& in_customState,
            int in_nativeErrCode,
            const kolvo_wstring& in_msgText,
            long long in_rowNum = -1,
            int in_colNum = -1);

        ErrorException(const ErrorException& in_other) = default;
        ErrorException& operator=(const ErrorException& in_other) = default;
        virtual ~ErrorException();

        DiagState GetStateKey() const { return m_stateKey; }
        void SetStateKey(DiagState in_stateKey) { m_stateKey = in_stateKey; }
        int GetComponentId() const { return m_componentId; }

        bool HasCustomState() const { return m_customState.IsSet(); }
        SQLState GetCustomState() const { return m_customState; }

        // The key until the text is loaded (or given), then the text.
        const kolvo_wstring& GetMessageKeyOrText() const { return m_msgKeyOrText; }
        void GetMessageKeyOrText(kolvo_wstring& out_keyOrText) const { out_keyOrText = m_msgKeyOrText; }

        bool HasPreformattedMessage() const { return m_hasPreformattedMessage; }
        bool HasMessageParams() const { return m_hasMessageParams; }
        const std::vector<kolvo_wstring>& GetMessageParams() const { return m_msgParams; }

        long long GetRowNumber() const { return m_rowNum; }
        int GetColumnNumber() const { return m_colNum; }
        // Fill in a number once; a known number is never replaced.
        void SetRowNumber(long long in_rowNum);
        void SetColumnNumber(int in_colNum);

        // Load the text first when it is not loaded yet.
        kolvo_wstring GetMessageText(IMessageSource* in_msgSrc, const std::string& in_locale);
        kolvo_wstring GetMessageText(const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale);
        int GetNativeErrorCode(IMessageSource* in_msgSrc, const std::string& in_locale);
        int GetNativeErrorCode(const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale);

        // Replaces the key by the loaded text. Without a source the text
        // becomes a fixed notice, the code -1 and the message stays unloaded.
        void LoadMessage(IMessageSource* in_msgSrc, const std::string& in_locale);

        // The text when preformatted, else a description of every field.
        kolvo_wstring ToString() const;

        // Appends " MessageParameters=[" and the quoted parameters, then "]".
        void AppendMessageParameters(kolvo_wstring& io_text) const;

        // The helpers below are called inside a catch block: each rethrows
        // the exception being handled and catches it again.

        // Its message: an ErrorException's loaded text (its ToString without
        // a source), what() of a std::exception, a thrown string's text, else
        // "Unknown exception.".
        static kolvo_wstring GetCurrentExceptionMessage(IMessageSource* in_msgSrc, const std::string& in_locale);
        static kolvo_wstring GetCurrentExceptionMessage(
            const SharedPtr<IMessageSource>& in_msgSrc, const std::string& in_locale);

        // A copy of an ErrorException's own part, or a new general error whose
        // key is the exception's message.
        static ErrorException GetCurrentExceptionAsErrorException(int in_componentId);

        // Writes the exception to the logger at ERROR; nothing below that level.
        static void LogCurrentException(
            ILogger& in_log, const char* in_namespace, const char* in_className, const char* in_functionName);
        // A null logger writes nothing.
        static void LogCurrentException(
            ILogger* in_log, const char* in_namespace, const char* in_className, const char* in_functionName);

    protected:
        // For the support library's exception kinds: the error's state, key,
        // row and column under SUPPORT_ERROR ...
        explicit ErrorException(const SupportError& in_error);
        ErrorException(const SupportError& in_error, const std::vector<kolvo_wstring>& in_msgParams);
        // ... or the error's key, row and column under the given state and component.
        ErrorException(
            DiagState in_stateKey,
            int in_componentId,
            const SupportError& in_error,
            const std::vector<kolvo_wstring>& in_msgParams);

    private:
        ErrorException(
            DiagState in_stateKey,
            const SQLState& in_customState,
            int in_componentId,
            int in_nativeErrCode,
            const kolvo_wstring& in_msgKeyOrText,
            const std::vector<kolvo_wstring>* in_msgParams,
            long long in_rowNum,
            int in_colNum,
            bool in_isPreformatted);

        DiagState m_stateKey;
        SQLState m_customState;
        int m_componentId;
        int m_nativeErrCode;
        kolvo_wstring m_msgKeyOrText;
        std::vector<kolvo_wstring> m_msgParams;
        long long m_rowNum;
        int m_colNum;
        bool m_hasMessageParams;
        bool m_hasPreformattedMessage;
    };
}
}

#endif
