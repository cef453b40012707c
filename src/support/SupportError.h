// The support library's error descriptors: one fixed table gives each error
// type its diagnostic state and message key, all under SUPPORT_ERROR.
#ifndef KOLVO_SUPPORT_SUPPORTERROR_H
#define KOLVO_SUPPORT_SUPPORTERROR_H

#include "support/DiagState.h"
#include "support/kolvo_wstring.h"

// X(enumerator, diagnostic state, message key)
#define KOLVO_SUPPORT_ERRORS(X) \
    X(ZV_ERR_STR_RIGHT_TRUNC, DIAG_STR_RIGHT_TRUNC, "StrRightTrunc") \
    X(ZV_ERR_FRACTIONAL_TRUNC, DIAG_FRACTIONAL_TRUNC, "FractionalTrunc") \
    X(ZV_ERR_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "RestrictedDataTypeAttrViolation") \
    X(ZV_ERR_INVALID_MULTI_FIELD_INTERVAL_CONVERSION, DIAG_RESTRICTED_DATA_TYPE_ATTR_VIOLATION, "InvalidMultiFieldIntervalConversion") \
    X(ZV_ERR_STR_RIGHT_TRUNC_ERR, DIAG_STR_RIGHT_TRUNC_ERR, "StrRightTruncErr") \
    X(ZV_ERR_NUMERIC_VAL_OUT_OF_RANGE, DIAG_NUMERIC_VALUE_OUT_OF_RANGE, "NumericValOutOfRange") \
    X(ZV_ERR_INVALID_DATETIME_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidDatetimeFormat") \
    X(ZV_ERR_INVALID_DATE_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidDateFormat") \
    X(ZV_ERR_INVALID_TIME_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimeFormat") \
    X(ZV_ERR_INVALID_TIMESTAMP_FORMAT, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimestampFormat") \
    X(ZV_ERR_INVALID_DATETIME_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDatetimeValue") \
    X(ZV_ERR_INVALID_DATE_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDateValue") \
    X(ZV_ERR_INVALID_TIME_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimeValue") \
    X(ZV_ERR_INVALID_TIMESTAMP_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidTimestampValue") \
    X(ZV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidYearMonthIntervalValue") \
    X(ZV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDayHourIntervalValue") \
    X(ZV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDayMinuteIntervalValue") \
    X(ZV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidDaySecondIntervalValue") \
    X(ZV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidHourMinuteIntervalValue") \
    X(ZV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidHourSecondIntervalValue") \
    X(ZV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidMinuteSecondIntervalValue") \
    X(ZV_ERR_INVALID_SECOND_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidSecondIntervalValue") \
    X(ZV_ERR_INVALID_SINGLE_FIELD_INTERVAL_VALUE, DIAG_INVALID_DATETIME_FORMAT, "InvalidSingleFieldIntervalValue") \
    X(ZV_ERR_INTERVAL_ARITH_OVERFLOW, DIAG_DATETIME_FIELD_OVERFLOW, "IntervalArithOverflow") \
    X(ZV_ERR_DATETIME_FIELD_OVERFLOW, DIAG_DATETIME_FIELD_OVERFLOW, "DatetimeFieldOverflow") \
    X(ZV_ERR_INTERVAL_FIELD_OVERFLOW, DIAG_INTERVAL_FIELD_OVERFLOW, "IntervalFieldOverflow") \
    X(ZV_ERR_LEADING_PRECISION_EXCEEDED, DIAG_INTERVAL_FIELD_OVERFLOW, "LeadingPrecisionExceeded") \
    X(ZV_ERR_FRACTIONAL_PRECISION_EXCEEDED, DIAG_INTERVAL_FIELD_OVERFLOW, "FractionalPrecisionExceeded") \
    X(ZV_ERR_INVALID_CHAR_VAL_FOR_CAST, DIAG_INVALID_CHAR_VALUE_FOR_CAST, "InvalidCharValForCast") \
    X(ZV_ERR_INVALID_GUID_VALUE, DIAG_INVALID_CHAR_VALUE_FOR_CAST, "InvalidGuidValue") \
    X(ZV_ERR_CONV_INVALID_DATA, DIAG_GENERAL_ERROR, "ConvInvalidData") \
    X(ZV_ERR_CONV_LOGIC_ERROR, DIAG_GENERAL_ERROR, "ConvLogicError") \
    X(ZV_ERR_INVALID_ARG, DIAG_GENERAL_ERROR, "InvalidArgument") \
    X(ZV_ERR_INVALID_ARG_PARAM, DIAG_GENERAL_ERROR, "InvalidArgumentParam") \
    X(ZV_ERR_INVALID_OPR, DIAG_GENERAL_ERROR, "InvalidOperation") \
    X(ZV_ERR_DATA_CONV_ALG_ERROR, DIAG_GENERAL_ERROR, "DataConvAlgorithmError") \
    X(ZV_ERR_DATA_CONV_NOT_SUPPORTED, DIAG_GENERAL_ERROR, "DataConvNotSupported") \
    X(ZV_ERR_DATA_CONV_ALG_NOT_SUPPORTED, DIAG_GENERAL_ERROR, "DataConvAlgorithmNotSupported") \
    X(ZV_ERR_SEMAPHORE_MAX_VALUE, DIAG_GENERAL_ERROR, "ErrSemaphoreMaxValue") \
    X(ZV_ERR_SEMAPHORE_INIT, DIAG_GENERAL_ERROR, "ErrSemaphoreInit") \
    X(ZV_ERR_TDW_C_TYPE_NOT_FOUND, DIAG_GENERAL_ERROR, "TDWTypeNotFoundForCType") \
    X(ZV_ERR_TDW_NUMERIC_ARITHMETIC, DIAG_GENERAL_ERROR, "TDWNumericArithmeticError") \
    X(ZV_ERR_TDW_NUMERIC_OPERATION_ON_INVALID, DIAG_GENERAL_ERROR, "TDWNumericOperationOnInvalid") \
    X(ZV_ERR_TDW_NUMERIC_STRING, DIAG_GENERAL_ERROR, "TDWNumericStringError") \
    X(ZV_ERR_TDW_NUMERIC_VALUE, DIAG_GENERAL_ERROR, "TDWNumericValueError") \
    X(ZV_ERR_TDW_NUMERIC_RANGE, DIAG_GENERAL_ERROR, "TDWNumericOutOfRangeError") \
    X(ZV_ERR_TDW_SQL_TYPE_NOT_FOUND, DIAG_GENERAL_ERROR, "TDWTypeNotFoundForSqlType") \
    X(ZV_ERR_UNEXPECTED_BUFFER_END, DIAG_GENERAL_ERROR, "UnexpectedBufferEnd") \
    X(ZV_ERR_BUFFER_DESCRIPTOR_LOOP, DIAG_GENERAL_ERROR, "DetectedBufferDescriptorLoop") \
    X(ZV_ERR_CANNOT_GENERATE_HANDLE, DIAG_GENERAL_ERROR, "CannotGenerateHandle") \
    X(ZV_ERR_WARNING_LISTENER_NOT_VALID, DIAG_GENERAL_ERROR, "WarningListenerNotValid") \
    X(ZV_ERR_PREC_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "PrecLessThanZero") \
    X(ZV_ERR_PREC_EXCEEDED, DIAG_GENERAL_ERROR, "MaxPrecisionExceeded") \
    X(ZV_ERR_SCALE_LESS_THAN_ZERO, DIAG_GENERAL_ERROR, "ScaleLessThanZero") \
    X(ZV_ERR_HANDLE_INSERTION_FAILED, DIAG_GENERAL_ERROR, "HandleInsertionFailed") \
    X(ZV_ERR_INVALID_SQL_TDW_TYPE, DIAG_GENERAL_ERROR, "SQLTDWTypeNotSupported") \
    X(ZV_ERR_INVALID_SQL_TYPE, DIAG_GENERAL_ERROR, "SQLTypeNotSupported") \
    X(ZV_ERR_INVALID_PARAM_SQL_DATA_TYPE, DIAG_INVALID_SQL_DATA_TYPE, "InvalidParamSqlDataType") \
    X(ZV_ERR_OUT_OF_MEMORY, DIAG_MEM_MGMT_ERR, "OutOfMemoryError") \
    X(ZV_ERR_OUT_OF_MEM_TO_SERIALIZE, DIAG_MEM_MGMT_ERR, "OutOfMemToSerialize") \
    X(ZV_ERR_IS_AUTH_FAILED, DIAG_GENERAL_ERROR, "IntegratedSecurityAuthFailed") \
    X(ZV_ERR_IS_ACQUIRE_CRED_FAILED, DIAG_GENERAL_ERROR, "FailedToAcquireCredentials") \
    X(ZV_ERR_GSSAPI_DELAY_LOAD_FAILED, DIAG_GENERAL_ERROR, "GSSAPILoadFailed") \
    X(ZV_ERR_THREAD_IMPERSONATION_FAILED, DIAG_GENERAL_ERROR, "ThreadImpersonationFailed") \
    X(ZV_ERR_FAILED_GET_USERNAME, DIAG_GENERAL_ERROR, "FailedToGetUsername") \
    X(ZV_ERR_SECURITY_CONTEXT_IN_PROGRESS, DIAG_GENERAL_ERROR, "SecurityContextInProgress") \
    X(ZV_ERR_NO_SECURITY_API, DIAG_GENERAL_ERROR, "NoSecurityAPI") \
    X(ZV_ERR_INVALID_NUMERIC, DIAG_GENERAL_ERROR, "InvalidNumeric") \
    X(ZV_ERR_LIB_LOAD, DIAG_GENERAL_ERROR, "LibLoadErr") \
    X(ZV_ERR_LIB_FUNCT_LOAD, DIAG_GENERAL_ERROR, "LibFunctLoadErr") \
    X(ZV_ERR_SWAP_FILE_ENCRYPT, DIAG_GENERAL_ERROR, "SwapFileEncryptErr") \
    X(ZV_ERR_SWAP_LIMIT, DIAG_GENERAL_ERROR, "SwapLimitErr")

namespace Kolvo
{
namespace Support
{
// Keeps only the first column of the list. The table in SupportError.cpp expands the same list
// with all three columns, so enumerators and rows cannot get out of step.
#define KOLVO_SUPPORT_ERROR_ENUMERATOR(name, state, key) name,
    // Values count up from 0 in list order: ZV_ERR_STR_RIGHT_TRUNC is 0, ZV_ERR_FRACTIONAL_TRUNC
    // is 1 and the last, ZV_ERR_SWAP_LIMIT, is 71. An entry inserted in the middle renumbers all
    // that follow it, so code that stores or exchanges the plain numbers would be affected. The
    // enum is unscoped, which lets a value index the table without a cast.
    enum SupportErrorType
    {
        // Each entry brings its own trailing comma, so the count can follow directly. Being last,
        // it equals the number of entries, 72; it is a size, not an error type, and has no row.
        KOLVO_SUPPORT_ERRORS(KOLVO_SUPPORT_ERROR_ENUMERATOR)
        SUPPORT_ERROR_TYPE_COUNT
    };
#undef KOLVO_SUPPORT_ERROR_ENUMERATOR

    // Message keys that other layers' argument and operation exceptions use.
    constexpr const wchar_t ZV_EK_INVALID_ARG[] = L"InvalidArgument";
    // Same text as the key in the ZV_ERR_INVALID_OPR row, but wide where the table's is narrow.
    // The two are separate literals, as are those for "InvalidArgument", so a renamed key has to
    // be changed in both places.
    constexpr const wchar_t ZV_EK_INVALID_OPR[] = L"InvalidOperation";

    // Describes an error without throwing it; SupportException is what carries one to a catch. The
    // object keeps the state and the key but not the SupportErrorType it was built from. Several
    // types share a state: ZV_ERR_INVALID_DATE_FORMAT and ZV_ERR_INVALID_TIME_FORMAT both give
    // DIAG_INVALID_DATETIME_FORMAT, so only the message key tells such errors apart.
    class SupportError
    {
    public:
        // Filled by position from {name, state, key} in SupportError.cpp, so the order of the
        // fields here must match that macro.
        struct Row
        {
            // Equals the row's own index, since the enum and the table follow the same list.
            // Lookups go by index and do not search for this value.
            SupportErrorType m_type;
            // Not unique to a row: many rows hold DIAG_GENERAL_ERROR.
            DiagState m_diagState;
            // A string literal from the list, which lives as long as the program and is not to be
            // freed. Each SupportError makes its own wide string from it.
            const char* m_msgKey;
        };

        // One row per type, indexed by the type.
        static const Row s_errorTable[SUPPORT_ERROR_TYPE_COUNT];

        // The row's state and key; row and column -1.
        explicit SupportError(SupportErrorType in_type);
        // Stores both numbers as given, with no range check. The one-argument constructor comes
        // through here with -1 for each, so a reader of the numbers has to be ready for -1.
        SupportError(SupportErrorType in_type, long long in_rowNum, int in_colNum);

        // Takes the state and key of another type; row and column stay.
        void Init(SupportErrorType in_type);

        // After Init() this is the state of the new type; the earlier one is not kept.
        DiagState GetDiagState() const { return m_diagState; }
        // Refers to the string inside this object: it must not outlive the error, and a later
        // Init() changes the text seen through it. Copy the string to keep it longer.
        const kolvo_wstring& GetMsgKey() const { return m_msgKey; }
        // Wider than the column number; storing it in an int could cut a large row number.
        long long GetRowNumber() const { return m_rowNum; }
        int GetColNumber() const { return m_colNum; }

    private:
        // This member and the next two are set in the constructor's initialiser list, which runs
        // in the order of declaration here; keep the two orders the same when adding a field.
        DiagState m_diagState;
        // Set at construction only. Init() leaves it and m_colNum alone, so an error can change
        // its type and still point at the same place.
        long long m_rowNum;
        int m_colNum;
        // Starts out default-constructed and is filled in the constructor's body, as the
        // conversion from the table's narrow key is a call on the finished string.
        kolvo_wstring m_msgKey;
    };
}
}

#endif
