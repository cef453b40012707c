// The sink of errors and warnings that lower layers post; every ODBC
// diagnostic manager is one. Each post records exactly one record and
// returns normally. The row and column numbers are -1 when unknown.
#ifndef KOLVO_SUPPORT_IWARNINGLISTENER_H
#define KOLVO_SUPPORT_IWARNINGLISTENER_H

#include "support/DiagState.h"
#include "support/SQLState.h"
#include "support/kolvo_wstring.h"

#include <string>
#include <vector>

namespace Kolvo
{
namespace Support
{
    // Declared ahead only, because the methods below take it by reference. Code that builds,
    // throws or catches one has to include its header.
    class ErrorException;

    class IWarningListener
    {
    public:
        virtual ~IWarningListener() {}

        // The locale in which texts are loaded.
        virtual const std::string& GetLocale() = 0;

        // The key, the component id and the listener's locale together select the text, and
        // in_msgParams supplies the values to substitute in it. The row comes before the column
        // and both are integers, so swapped arguments still compile.
        virtual void PostError(
            DiagState in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) = 0;
        virtual void PostError(
            DiagState in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) = 0;
        // Takes the state as a SQLState object instead of a DiagState value. Both forms are pure
        // virtual, so an implementation has to supply each; neither falls back on the other.
        virtual void PostError(
            const SQLState& in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) = 0;
        virtual void PostError(
            const SQLState& in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            long long in_rowNum,
            int in_colNum) = 0;
        // No state, component or position is passed, so what the record needs has to come from the
        // exception. The reference is not const: a temporary cannot be passed, and a handler must
        // catch by non-const reference to hand its exception on.
        virtual void PostError(ErrorException& in_exception) = 0;

        // The text is final: no lookup.
        virtual void PostPreformattedError(
            DiagState in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum) = 0;
        // The int after the state is a native error code here but a component id in PostError, so
        // a mixed-up call compiles. A message key passed here would be recorded as the text
        // itself.
        virtual void PostPreformattedError(
            const SQLState& in_state,
            int in_nativeErrCode,
            const kolvo_wstring& in_msgText,
            long long in_rowNum,
            int in_colNum) = 0;
        // Parameters must already be substituted in in_msgText, since no form for finished text
        // accepts them.
        virtual void PostPreformattedWarning(
            DiagState in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum) = 0;
        virtual void PostPreformattedWarning(
            const SQLState& in_state,
            int in_nativeErrCode,
            const kolvo_wstring& in_msgText,
            long long in_rowNum,
            int in_colNum) = 0;

        virtual void PostWarning(
            DiagState in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) = 0;
        virtual void PostWarning(
            const SQLState& in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            long long in_rowNum,
            int in_colNum) = 0;
        virtual void PostWarning(
            DiagState in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) = 0;
        virtual void PostWarning(
            const SQLState& in_state,
            int in_componentId,
            const kolvo_wstring& in_msgKey,
            const std::vector<kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) = 0;
        // Unlike PostError for an exception, the caller names the state, so a failure that was
        // caught and survived can be recorded under a state fit for a warning.
        virtual void PostWarning(ErrorException& in_exception, DiagState in_state) = 0;
        virtual void PostWarning(ErrorException& in_exception, const SQLState& in_state) = 0;

        // GetLocale returns a reference, so a caller that wants to restore the old locale later
        // must copy that string before calling this.
        virtual void SetLocale(const std::string& in_locale) = 0;
    };
}
}

#endif
