// The outcome of one value conversion (truncation, a value out of range, an
// invalid date, a lost fraction ...). Converters never raise for bad data:
// they post a result, and the caller's Check turns it into a posted warning,
// a posted error or a raised ErrorException. Shared immutable results exist
// for every kind (the MAKE_ accessors); posting one allocates nothing.
#ifndef KOLVO_TYPEDDATA_CONVERSIONRESULT_H
#define KOLVO_TYPEDDATA_CONVERSIONRESULT_H

#include "support/AutoPtr.h"
#include "support/DiagState.h"
#include "support/SQLState.h"
#include "support/kolvo_wstring.h"
#include "typeddata/TypeConversionState.h"

namespace Kolvo
{
namespace Support
{
    class IWarningListener;

    class ConversionResult
    {
    public:
        // Specifiers unspecified, no custom state.
        ConversionResult(
            const kolvo_wstring& in_msgKey,
            bool in_isPreformatted,
            int in_componentId,
            TypeConversionState in_state,
            unsigned long long in_extraValue = 0);

        // State CONV_CUSTOM_STATE with the given SQLSTATE.
        ConversionResult(
            const kolvo_wstring& in_msgKey,
            bool in_isPreformatted,
            int in_componentId,
            const SQLState& in_customState,
            unsigned long long in_extraValue = 0);

        ConversionResult(const ConversionResult& in_other) = default;
        ConversionResult& operator=(const ConversionResult& in_other) = default;
        ~ConversionResult();

        // Posts the outcome to the listener, or raises it when it is an error
        // and in_raiseErrors is set; a retrieval error is always raised and a
        // warning never. True for an error, false for a warning.
        bool Check(IWarningListener& in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const;
        // The same; a null listener raises "WarningListenerNotValid" when
        // something has to be posted rather than raised.
        bool Check(IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const;

        // One error with the custom state, or with the given state.
        void ProcessError(IWarningListener& in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const;
        void ProcessError(
            IWarningListener& in_listener,
            DiagState in_state,
            int in_columnNum,
            long long in_rowNum,
            bool in_raiseErrors) const;

        // The key, or the final text when preformatted.
        const kolvo_wstring& GetMessageKey() const { return m_msgKey; }
        bool IsPreformatted() const { return m_isPreformatted; }
        int GetComponentId() const { return m_componentId; }
        TypeConversionState GetState() const { return m_state; }
        TypeConversionOverflowSpecifier GetOverflowSpecifier() const { return m_overflowSpecifier; }
        void SetOverflowSpecifier(TypeConversionOverflowSpecifier in_specifier) { m_overflowSpecifier = in_specifier; }
        TypeConversionFractionalTruncationSpecifier GetFractionalTruncationSpecifier() const
        {
            return m_fractionalTruncationSpecifier;
        }
        void SetFractionalTruncationSpecifier(TypeConversionFractionalTruncationSpecifier in_specifier)
        {
            m_fractionalTruncationSpecifier = in_specifier;
        }
        const SQLState& GetCustomState() const { return m_customState; }
        unsigned long long GetExtraValue() const { return m_extraValue; }

        // The shared results (MAKE_) and new heap copies of them, owned by
        // the caller. A specifier outside its enumeration raises
        // "InvalidArgumentParam".
        static const ConversionResult& MAKE_LOGIC_ERROR();
        static AutoPtr<ConversionResult> LOGIC_ERROR_CONV_RESULT();
        static const ConversionResult& MAKE_INVALID_DATETIME_FORMAT();
        static AutoPtr<ConversionResult> INVALID_DATETIME_FORMAT_CONV_RESULT();
        static const ConversionResult& MAKE_INVALID_DATETIME_VALUE();
        static AutoPtr<ConversionResult> INVALID_DATETIME_VALUE_CONV_RESULT();
        static const ConversionResult& MAKE_DATETIME_FIELD_OVERFLOW();
        static AutoPtr<ConversionResult> DATETIME_FIELD_OVERFLOW_CONV_RESULT();
        static const ConversionResult& MAKE_INVALID_DATA();
        static AutoPtr<ConversionResult> INVALID_DATA_CONV_RESULT();
        static const ConversionResult& MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo);
        static AutoPtr<ConversionResult> NUMERIC_OUT_OF_RANGE_CONV_RESULT(TypeConversionOverflowSpecifier in_overflowInfo);
        static const ConversionResult& MAKE_STRING_TRUNCATION();
        static AutoPtr<ConversionResult> STRING_TRUNCATION_CONV_RESULT();
        static const ConversionResult& MAKE_STRING_TRUNCATION_ERR();
        static AutoPtr<ConversionResult> STRING_TRUNCATION_ERR_CONV_RESULT();
        static const ConversionResult& MAKE_FRACTIONAL_TRUNCATION(
            TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);
        static AutoPtr<ConversionResult> FRACTIONAL_TRUNCATION_CONV_RESULT(
            TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo);
        static const ConversionResult& MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo);
        static AutoPtr<ConversionResult> INTERVAL_FIELD_OVERFLOW_CONV_RESULT(
            TypeConversionOverflowSpecifier in_overflowInfo);
        static const ConversionResult& MAKE_INVALID_LEADING_PRECISION();
        static AutoPtr<ConversionResult> INVALID_LEADING_PRECISION_CONV_RESULT();
        static const ConversionResult& MAKE_INVALID_CHAR_VAL_FOR_CAST();
        static AutoPtr<ConversionResult> INVALID_CHAR_VAL_FOR_CAST();
        static const ConversionResult& MAKE_OUT_OF_MEMORY();
        static AutoPtr<ConversionResult> OUT_OF_MEMORY_CONV_RESULT();
        static const ConversionResult& MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
        static AutoPtr<ConversionResult> INVALID_MULTI_FIELD_INTERVAL_CONVERSION();
        static const ConversionResult& MAKE_RETRIEVAL_ERROR();
        static AutoPtr<ConversionResult> RETRIEVAL_ERROR_CONV_RESULT();
        static const ConversionResult& MAKE_INDICATOR_VAR_NOT_SUPPLIED();
        static AutoPtr<ConversionResult> INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT();

    private:
        void ProcessError(IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const;
        void ProcessError(
            IWarningListener* in_listener,
            DiagState in_state,
            int in_columnNum,
            long long in_rowNum,
            bool in_raiseErrors) const;

        // One error under a diagnostic state or an SQLSTATE.
        template <typename State>
        void ProcessErrorWithState(
            IWarningListener* in_listener,
            const State& in_state,
            int in_columnNum,
            long long in_rowNum,
            bool in_raiseErrors) const;

        // The out-of-range error: column and row as message parameters.
        void ProcessOutOfRange(IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors)
            const;

        kolvo_wstring m_msgKey;
        bool m_isPreformatted;
        int m_componentId;
        TypeConversionState m_state;
        TypeConversionOverflowSpecifier m_overflowSpecifier;
        TypeConversionFractionalTruncationSpecifier m_fractionalTruncationSpecifier;
        SQLState m_customState;
        unsigned long long m_extraValue;
    };
}
}

#endif
