/*
 * Describes how a data conversion ended and turns that description into an error or a warning. A
 * result holds a state, a message key and a few specifiers; Check() decides by the state whether
 * to warn, report an error or throw. Errors go through ProcessOutOfRange(), which adds the column
 * and row to the message, or through ProcessErrorWithState(). The stock results come from one
 * table and are built together on first use. The factory methods at the end hand them out, either
 * as references to the shared entries or as separate copies.
 */
#include "typeddata/ConversionResult.h"

#include "support/ComponentIds.h"
#include "support/ErrorLocation.h"
#include "support/Immortal.h"
#include "support/InvalidArgumentException.h"
#include "support/IWarningListener.h"
#include "support/NumberConverter.h"
#include "support/SupportException.h"
#include "support/Trace.h"

#include <utility>
#include <vector>

KOLVO_TRACE_FILE("typeddata/ConversionResult");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // X(id, state, message key, component, preformatted, overflow, fraction)
#define KOLVO_SHARED_CONVERSION_RESULTS(X) \
    X(R_LOGIC_ERROR, CONV_LOGIC_ERROR, "ConvLogicError", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_DATETIME_FORMAT, CONV_INVALID_DATETIME_FORMAT, "InvalidDatetimeFormat", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_DATETIME_VALUE, CONV_INVALID_DATETIME_VALUE, "InvalidDatetimeValue", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_DATETIME_FIELD_OVERFLOW, CONV_DATETIME_FIELD_OVERFLOW, "DatetimeFieldOverflow", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_DATA, CONV_INVALID_DATA, "ConvInvalidData", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_NUMERIC_OUT_OF_RANGE_TOO_LARGE, CONV_NUMERIC_OUT_OF_RANGE, "NumericValOutOfRange", SUPPORT_ERROR, false, CONV_OVERFLOW_TOO_LARGE, CONV_FRACTION_UNSPECIFIED) \
    X(R_NUMERIC_OUT_OF_RANGE_TOO_SMALL, CONV_NUMERIC_OUT_OF_RANGE, "NumericValOutOfRange", SUPPORT_ERROR, false, CONV_OVERFLOW_TOO_SMALL, CONV_FRACTION_UNSPECIFIED) \
    X(R_NUMERIC_OUT_OF_RANGE_INVALID, CONV_NUMERIC_OUT_OF_RANGE, "NumericValOutOfRange", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, CONV_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, "InvalidMultiFieldIntervalConversion", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_STRING_TRUNCATION, CONV_STRING_TRUNCATION, "StrRightTrunc", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_STRING_TRUNCATION_ERR, CONV_STRING_TRUNCATION_ERROR, "StrRightTruncErr", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_FRACTIONAL_TRUNCATION_ROUNDED_UP, CONV_FRACTIONAL_TRUNCATION, "FractionalTrunc", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_ROUNDED_UP) \
    X(R_FRACTIONAL_TRUNCATION_ROUNDED_DOWN, CONV_FRACTIONAL_TRUNCATION, "FractionalTrunc", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_ROUNDED_DOWN) \
    X(R_FRACTIONAL_TRUNCATION_INVALID, CONV_FRACTIONAL_TRUNCATION, "FractionalTrunc", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INTERVAL_FIELD_OVERFLOW_TOO_LARGE, CONV_INTERVAL_FIELD_OVERFLOW, "IntervalFieldOverflow", SUPPORT_ERROR, false, CONV_OVERFLOW_TOO_LARGE, CONV_FRACTION_UNSPECIFIED) \
    X(R_INTERVAL_FIELD_OVERFLOW_TOO_SMALL, CONV_INTERVAL_FIELD_OVERFLOW, "IntervalFieldOverflow", SUPPORT_ERROR, false, CONV_OVERFLOW_TOO_SMALL, CONV_FRACTION_UNSPECIFIED) \
    X(R_INTERVAL_FIELD_OVERFLOW_INVALID, CONV_INTERVAL_FIELD_OVERFLOW, "IntervalFieldOverflow", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_LEADING_PRECISION, CONV_INTERVAL_FIELD_OVERFLOW, "InvalidLeadingPrecision", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INVALID_CHAR_VAL_FOR_CAST, CONV_INVALID_CHAR_VALUE_FOR_CAST, "InvalidCharValForCast", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_OUT_OF_MEMORY, CONV_OUT_OF_MEMORY, "OutOfMemoryError", SUPPORT_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_INDICATOR_VAR_NOT_SUPPLIED, CONV_INDICATOR_VARIABLE_NOT_SUPPLIED, "NullIndPtrNotSupplied", ODBC_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED) \
    X(R_RETRIEVAL_ERROR, CONV_RETRIEVAL_ERROR, "InvalidMultiFieldIntervalConversion", DSI_ERROR, false, CONV_OVERFLOW_UNSPECIFIED, CONV_FRACTION_UNSPECIFIED)

// The table is expanded twice, here into ids and in Shared() into objects, so a row's position is
// both its id and its index in the vector.
#define KOLVO_SHARED_RESULT_ID(id, state, key, component, preformatted, overflow, fraction) id,
        enum SharedResultId
        {
            // The count follows the last id and so equals the number of rows. The rows of the
            // numeric range, interval overflow and fractional truncation groups must stay together
            // and in order, since ByOverflow() and MAKE_FRACTIONAL_TRUNCATION() reach them by
            // adding a specifier to the group's first id.
            KOLVO_SHARED_CONVERSION_RESULTS(KOLVO_SHARED_RESULT_ID) SHARED_RESULT_COUNT
        };
#undef KOLVO_SHARED_RESULT_ID

        // Adding or removing a row stops the build until this number is changed as well.
        static_assert(SHARED_RESULT_COUNT == 22, "one shared result per outcome");

        kolvo_wstring Ascii(const char* in_text)
        {
            kolvo_wstring text;
            text.SetFromUTF8(in_text, -3);
            return text;
        }

        // Built on first use and never changed: read from any thread.
        const ConversionResult& Shared(SharedResultId in_id)
        {
            // The language runs the initialiser of a local static once, even when several threads
            // arrive together, so later calls need no lock to read.
            static const Immortal<std::vector<ConversionResult>> results([] {
                std::vector<ConversionResult> built;
                built.reserve(SHARED_RESULT_COUNT);
// The constructor leaves both specifiers unspecified, so they are set on the element just added.
// Most rows set the same value again; the too-large, too-small and rounded rows are the ones that
// differ.
#define KOLVO_SHARED_RESULT_BUILD(id, state, key, component, preformatted, overflow, fraction) \
    built.emplace_back(Ascii(key), preformatted, component, state); \
    built.back().SetOverflowSpecifier(overflow); \
    built.back().SetFractionalTruncationSpecifier(fraction);
                KOLVO_SHARED_CONVERSION_RESULTS(KOLVO_SHARED_RESULT_BUILD)
#undef KOLVO_SHARED_RESULT_BUILD
                return new std::vector<ConversionResult>(std::move(built));
            });
            return (*results)[in_id];
        }

        // Gives the caller an object of its own, which can be changed without touching the shared
        // entry.
        AutoPtr<ConversionResult> Copy(const ConversionResult& in_result)
        {
            return AutoPtr<ConversionResult>(new ConversionResult(in_result));
        }

        // The diagnostic state of each kind of error and warning.
        DiagState StateOf(TypeConversionState in_state)
        {
            switch (in_state)
            {
                case CONV_LOGIC_ERROR:
                case CONV_INVALID_DATA:
                    return DIAG_GENERAL_ERROR;
                case CONV_INVALID_DATETIME_FORMAT:
                case CONV_INVALID_DATETIME_VALUE:
                    return DIAG_INVALID_DATETIME_FORMAT;
                case CONV_DATETIME_FIELD_OVERFLOW:
                    return DIAG_DATETIME_FIELD_OVERFLOW;
                case CONV_NUMERIC_OUT_OF_RANGE:
                    return DIAG_NUMERIC_VALUE_OUT_OF_RANGE;
                case CONV_INVALID_MULTI_FIELD_INTERVAL_CONVERSION:
                    return DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION;
                case CONV_STRING_TRUNCATION:
                    return DIAG_STR_RIGHT_TRUNC;
                case CONV_STRING_TRUNCATION_ERROR:
                    return DIAG_STR_RIGHT_TRUNC_ERR;
                case CONV_FRACTIONAL_TRUNCATION:
                    return DIAG_FRACTIONAL_TRUNC;
                case CONV_INTERVAL_FIELD_OVERFLOW:
                    return DIAG_INTERVAL_FIELD_OVERFLOW;
                case CONV_INVALID_CHAR_VALUE_FOR_CAST:
                    return DIAG_INVALID_CHAR_VALUE_FOR_CAST;
                case CONV_OUT_OF_MEMORY:
                    return DIAG_MEM_MGMT_ERR;
                case CONV_INDICATOR_VARIABLE_NOT_SUPPLIED:
                    return DIAG_INDICATOR_VAR_REQUIRED;
                // Neither has a fixed diagnostic state: Check() throws for a retrieval error and
                // uses m_customState for a custom one, so it does not ask for them here.
                // DIAG_INVALID is also the result for a value outside the enumeration.
                case CONV_RETRIEVAL_ERROR:
                case CONV_CUSTOM_STATE:
                    break;
            }
            return DIAG_INVALID;
        }

        // A column or row number for a message: "Unknown" for 0.
        kolvo_wstring NumberParam(long long in_number)
        {
            return in_number == 0 ? Ascii("Unknown") : NumberConverter::ConvertToWString(in_number);
        }

        // The listener to post to; without one nothing can be posted.
        IWarningListener& Target(IWarningListener* in_listener)
        {
            // Tested only at the moment of posting, so a null listener is accepted as long as
            // errors are thrown; posting a warning or an error without one throws instead.
            if (in_listener == nullptr)
            {
                KOLVO_THROW(SupportException(SupportError(ZV_ERR_WARNING_LISTENER_NOT_VALID)));
            }
            return *in_listener;
        }

        // The caller's line is passed in so that the error names the factory method that was given
        // the bad value. Because this never returns, the functions that end in it need no return
        // value there.
        [[noreturn]] void ThrowBadSpecifier(const char* in_argument, int in_line)
        {
            KOLVO_THROW(InvalidArgumentException(
                SupportError(ZV_ERR_INVALID_ARG_PARAM), ArgumentErrorParams(in_argument, kolvo_trace_src, in_line)));
        }

        // in_first is the too-large row of a group of three, and the specifier is added to it.
        // This holds only while the specifiers count 0, 1, 2 in the order of the rows: too large,
        // too small, unspecified. With R_INTERVAL_FIELD_OVERFLOW_TOO_LARGE and a specifier of 1
        // the result is the too-small row.
        const ConversionResult& ByOverflow(
            TypeConversionOverflowSpecifier in_specifier,
            SharedResultId in_first,
            int in_line)
        {
            // The switch lets through only the three known values, so a number cast to the
            // enumeration cannot index a row of another group.
            switch (in_specifier)
            {
                case CONV_OVERFLOW_TOO_LARGE:
                case CONV_OVERFLOW_TOO_SMALL:
                case CONV_OVERFLOW_UNSPECIFIED:
                    return Shared(static_cast<SharedResultId>(in_first + in_specifier));
            }
            ThrowBadSpecifier("in_overflowInfo", in_line);
        }
    }

    // Both specifiers begin as unspecified and are set afterwards where they matter. m_customState
    // is left at its default, for Check() uses it only when the state is CONV_CUSTOM_STATE.
    ConversionResult::ConversionResult(
        const kolvo_wstring& in_msgKey,
        bool in_isPreformatted,
        int in_componentId,
        TypeConversionState in_state,
        unsigned long long in_extraValue) :
        m_msgKey(in_msgKey),
        m_isPreformatted(in_isPreformatted),
        m_componentId(in_componentId),
        m_state(in_state),
        m_overflowSpecifier(CONV_OVERFLOW_UNSPECIFIED),
        m_fractionalTruncationSpecifier(CONV_FRACTION_UNSPECIFIED),
        m_extraValue(in_extraValue)
    {
    }

    // The state is fixed to CONV_CUSTOM_STATE, which makes Check() report in_customState instead
    // of a state from StateOf().
    ConversionResult::ConversionResult(
        const kolvo_wstring& in_msgKey,
        bool in_isPreformatted,
        int in_componentId,
        const SQLState& in_customState,
        unsigned long long in_extraValue) :
        m_msgKey(in_msgKey),
        m_isPreformatted(in_isPreformatted),
        m_componentId(in_componentId),
        m_state(CONV_CUSTOM_STATE),
        m_overflowSpecifier(CONV_OVERFLOW_UNSPECIFIED),
        m_fractionalTruncationSpecifier(CONV_FRACTION_UNSPECIFIED),
        m_customState(in_customState),
        m_extraValue(in_extraValue)
    {
    }

    ConversionResult::~ConversionResult()
    {
    }

    bool ConversionResult::Check(
        IWarningListener& in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const
    {
        return Check(&in_listener, in_columnNum, in_rowNum, in_raiseErrors);
    }

    // Returns true when the result was an error and false when it was a warning. With
    // in_raiseErrors an error leaves as an exception, so true is then not returned. The flag has
    // no effect on truncation warnings, which are posted, or on a retrieval error, which throws.
    bool ConversionResult::Check(
        IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const
    {
        switch (m_state)
        {
            case CONV_NUMERIC_OUT_OF_RANGE:
                ProcessOutOfRange(in_listener, in_columnNum, in_rowNum, in_raiseErrors);
                return true;
            case CONV_CUSTOM_STATE:
                // A custom result with this key takes the path that supplies the column and row as
                // message parameters; any other key is reported without parameters.
                if (m_msgKey == Ascii("NumericValOutOfRange"))
                {
                    ProcessOutOfRange(in_listener, in_columnNum, in_rowNum, in_raiseErrors);
                }
                else
                {
                    ProcessError(in_listener, in_columnNum, in_rowNum, in_raiseErrors);
                }
                return true;
            case CONV_RETRIEVAL_ERROR:
                // Thrown whatever in_raiseErrors says, and without using the listener.
                KOLVO_THROW(SupportException(SupportError(ZV_ERR_DATA_CONV_ALG_ERROR)));
            case CONV_STRING_TRUNCATION:
            case CONV_FRACTIONAL_TRUNCATION:
                // For a preformatted result m_msgKey is passed as the text itself, with -1 in
                // place of the component id.
                if (m_isPreformatted)
                {
                    Target(in_listener).PostPreformattedWarning(StateOf(m_state), -1, m_msgKey, in_rowNum, in_columnNum);
                }
                else
                {
                    Target(in_listener).PostWarning(StateOf(m_state), m_componentId, m_msgKey, in_rowNum, in_columnNum);
                }
                return false;
            case CONV_LOGIC_ERROR:
            case CONV_INVALID_DATETIME_FORMAT:
            case CONV_INVALID_DATETIME_VALUE:
            case CONV_DATETIME_FIELD_OVERFLOW:
            case CONV_INVALID_DATA:
            case CONV_INVALID_MULTI_FIELD_INTERVAL_CONVERSION:
            case CONV_STRING_TRUNCATION_ERROR:
            case CONV_INTERVAL_FIELD_OVERFLOW:
            case CONV_INVALID_CHAR_VALUE_FOR_CAST:
            case CONV_OUT_OF_MEMORY:
            case CONV_INDICATOR_VARIABLE_NOT_SUPPLIED:
                // StateOf() has a mapping for each state listed here, so DIAG_INVALID is not
                // passed on.
                ProcessError(in_listener, StateOf(m_state), in_columnNum, in_rowNum, in_raiseErrors);
                return true;
        }
        // Each case above returns or throws, so this is reached only when m_state holds a value
        // that is not listed.
        KOLVO_ABORT("Should never get here.");
    }

    void ConversionResult::ProcessOutOfRange(
        IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const
    {
        // The parameters are in the order column, row, and a number of 0 becomes "Unknown": column
        // 3 and row 0 give "3" and "Unknown".
        const std::vector<kolvo_wstring> msgParams{NumberParam(in_columnNum), NumberParam(in_rowNum)};
        // A custom state carries the out-of-range key under its own SQLSTATE.
        auto process = [&](const auto& in_state) {
            if (in_raiseErrors)
            {
                // Throwing does not touch the listener, so it may be null here. The row goes
                // before the column in this call and in those to the listener, the reverse of this
                // method's own parameters.
                KOLVO_THROW(ErrorException(in_state, m_componentId, m_msgKey, msgParams, in_rowNum, in_columnNum));
            }
            Target(in_listener).PostError(in_state, m_componentId, m_msgKey, msgParams, in_rowNum, in_columnNum);
        };
        // The two branches pass different types, an SQLState and a DiagState value, which is why
        // the lambda takes its state as auto.
        if (m_state == CONV_CUSTOM_STATE)
        {
            process(m_customState);
        }
        else
        {
            process(DIAG_NUMERIC_VALUE_OUT_OF_RANGE);
        }
    }

    // The overloads that take a reference pass on its address, so the pointer versions do the work
    // and Target() finds a listener there.
    void ConversionResult::ProcessError(
        IWarningListener& in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const
    {
        ProcessError(&in_listener, in_columnNum, in_rowNum, in_raiseErrors);
    }

    void ConversionResult::ProcessError(
        IWarningListener& in_listener,
        DiagState in_state,
        int in_columnNum,
        long long in_rowNum,
        bool in_raiseErrors) const
    {
        ProcessError(&in_listener, in_state, in_columnNum, in_rowNum, in_raiseErrors);
    }

    void ConversionResult::ProcessError(
        IWarningListener* in_listener, int in_columnNum, long long in_rowNum, bool in_raiseErrors) const
    {
        // m_customState is meaningful only for a result built from an SQLState; Check() calls this
        // overload for CONV_CUSTOM_STATE alone.
        ProcessErrorWithState(in_listener, m_customState, in_columnNum, in_rowNum, in_raiseErrors);
    }

    void ConversionResult::ProcessError(
        IWarningListener* in_listener,
        DiagState in_state,
        int in_columnNum,
        long long in_rowNum,
        bool in_raiseErrors) const
    {
        ProcessErrorWithState(in_listener, in_state, in_columnNum, in_rowNum, in_raiseErrors);
    }

    // One body serves both kinds of state, DiagState and SQLState; the type of in_state picks the
    // matching exception constructor and listener method.
    template <typename State>
    void ConversionResult::ProcessErrorWithState(
        IWarningListener* in_listener, const State& in_state, int in_columnNum, long long in_rowNum, bool in_raiseErrors)
        const
    {
        // An error is either thrown or posted, never both: each throw ends the method before the
        // listener is used.
        if (in_raiseErrors)
        {
            if (m_isPreformatted)
            {
                KOLVO_THROW(ErrorException(true, in_state, -1, m_msgKey, in_rowNum, in_columnNum));
            }
            KOLVO_THROW(ErrorException(in_state, m_componentId, m_msgKey, in_rowNum, in_columnNum));
        }
        if (m_isPreformatted)
        {
            Target(in_listener).PostPreformattedError(in_state, -1, m_msgKey, in_rowNum, in_columnNum);
        }
        else
        {
            Target(in_listener).PostError(in_state, m_componentId, m_msgKey, in_rowNum, in_columnNum);
        }
    }

// Despite its name, a method that starts with MAKE_ makes no new result: it returns the shared
// entry, which callers must not change or delete. Its partner returns a new copy that the caller
// receives in an AutoPtr.
#define KOLVO_RESULT_PAIR(shared, copy, id) \
    const ConversionResult& ConversionResult::shared() \
    { \
        return Shared(id); \
    } \
    AutoPtr<ConversionResult> ConversionResult::copy() \
    { \
        return Copy(shared()); \
    }

    // Here MAKE_LOGIC_ERROR() gives the entry at R_LOGIC_ERROR and LOGIC_ERROR_CONV_RESULT() a
    // copy of it; the list below follows the same scheme, with the shared name first.
    KOLVO_RESULT_PAIR(MAKE_LOGIC_ERROR, LOGIC_ERROR_CONV_RESULT, R_LOGIC_ERROR)
    KOLVO_RESULT_PAIR(MAKE_INVALID_DATETIME_FORMAT, INVALID_DATETIME_FORMAT_CONV_RESULT, R_INVALID_DATETIME_FORMAT)
    KOLVO_RESULT_PAIR(MAKE_INVALID_DATETIME_VALUE, INVALID_DATETIME_VALUE_CONV_RESULT, R_INVALID_DATETIME_VALUE)
    KOLVO_RESULT_PAIR(MAKE_DATETIME_FIELD_OVERFLOW, DATETIME_FIELD_OVERFLOW_CONV_RESULT, R_DATETIME_FIELD_OVERFLOW)
    KOLVO_RESULT_PAIR(MAKE_INVALID_DATA, INVALID_DATA_CONV_RESULT, R_INVALID_DATA)
    KOLVO_RESULT_PAIR(MAKE_STRING_TRUNCATION, STRING_TRUNCATION_CONV_RESULT, R_STRING_TRUNCATION)
    KOLVO_RESULT_PAIR(MAKE_STRING_TRUNCATION_ERR, STRING_TRUNCATION_ERR_CONV_RESULT, R_STRING_TRUNCATION_ERR)
    KOLVO_RESULT_PAIR(MAKE_INVALID_LEADING_PRECISION, INVALID_LEADING_PRECISION_CONV_RESULT, R_INVALID_LEADING_PRECISION)
    KOLVO_RESULT_PAIR(MAKE_INVALID_CHAR_VAL_FOR_CAST, INVALID_CHAR_VAL_FOR_CAST, R_INVALID_CHAR_VAL_FOR_CAST)
    KOLVO_RESULT_PAIR(MAKE_OUT_OF_MEMORY, OUT_OF_MEMORY_CONV_RESULT, R_OUT_OF_MEMORY)
    KOLVO_RESULT_PAIR(
        MAKE_INVALID_MULTI_FIELD_INTERVAL_CONVERSION,
        INVALID_MULTI_FIELD_INTERVAL_CONVERSION,
        R_INVALID_MULTI_FIELD_INTERVAL_CONVERSION)
    KOLVO_RESULT_PAIR(MAKE_RETRIEVAL_ERROR, RETRIEVAL_ERROR_CONV_RESULT, R_RETRIEVAL_ERROR)
    KOLVO_RESULT_PAIR(MAKE_INDICATOR_VAR_NOT_SUPPLIED, INDICATOR_VAR_NOT_SUPPLIED_CONV_RESULT, R_INDICATOR_VAR_NOT_SUPPLIED)
#undef KOLVO_RESULT_PAIR

    const ConversionResult& ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        // The id is the first row of its group, from which ByOverflow() counts on; __LINE__ marks
        // this method in the error for a bad value.
        return ByOverflow(in_overflowInfo, R_NUMERIC_OUT_OF_RANGE_TOO_LARGE, __LINE__);
    }

    AutoPtr<ConversionResult> ConversionResult::NUMERIC_OUT_OF_RANGE_CONV_RESULT(
        TypeConversionOverflowSpecifier in_overflowInfo)
    {
        // An invalid specifier throws before a copy is made.
        return Copy(MAKE_NUMERIC_OUT_OF_RANGE(in_overflowInfo));
    }

    const ConversionResult& ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return ByOverflow(in_overflowInfo, R_INTERVAL_FIELD_OVERFLOW_TOO_LARGE, __LINE__);
    }

    AutoPtr<ConversionResult> ConversionResult::INTERVAL_FIELD_OVERFLOW_CONV_RESULT(
        TypeConversionOverflowSpecifier in_overflowInfo)
    {
        return Copy(MAKE_INTERVAL_FIELD_OVERFLOW(in_overflowInfo));
    }

    const ConversionResult& ConversionResult::MAKE_FRACTIONAL_TRUNCATION(
        TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
    {
        // The fraction specifiers are added in the same way, so they must count 0, 1, 2 in the
        // order rounded up, rounded down, unspecified: a value of 1 gives
        // R_FRACTIONAL_TRUNCATION_ROUNDED_DOWN.
        switch (in_fractionalTruncationInfo)
        {
            case CONV_FRACTION_ROUNDED_UP:
            case CONV_FRACTION_ROUNDED_DOWN:
            case CONV_FRACTION_UNSPECIFIED:
                return Shared(
                    static_cast<SharedResultId>(R_FRACTIONAL_TRUNCATION_ROUNDED_UP + in_fractionalTruncationInfo));
        }
        // Reached only for a value outside the three cases, which return.
        ThrowBadSpecifier("in_fractionalTruncationInfo", __LINE__);
    }

    AutoPtr<ConversionResult> ConversionResult::FRACTIONAL_TRUNCATION_CONV_RESULT(
        TypeConversionFractionalTruncationSpecifier in_fractionalTruncationInfo)
    {
        return Copy(MAKE_FRACTIONAL_TRUNCATION(in_fractionalTruncationInfo));
    }
}
}
