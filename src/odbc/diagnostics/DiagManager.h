// The diagnostic area of one handle, and the sink of every error and warning
// that the layers below report for it. Each post becomes a record with its
// text and native error code from the message source and its SQLSTATE from
// the diagnostic state (ODBC 2.x forms for an ODBC 2 application; a custom
// SQLSTATE is never converted). The records are sorted into ODBC order at
// the first read after a post. The manager has its own lock, so diagnostics
// are posted and read without the handle's API lock.
#ifndef KOLVO_ODBC_DIAGMANAGER_H
#define KOLVO_ODBC_DIAGMANAGER_H

#include "odbc/diagnostics/DiagHeader.h"
#include "odbc/diagnostics/DiagRecord.h"
#include "support/AutoVector.h"
#include "support/CriticalSection.h"
#include "support/IMessageSource.h"
#include "support/IWarningListener.h"
#include "support/SharedPtr.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Kolvo
{
namespace DSI
{
    class ExecutedSQLInfo;
}

namespace ODBC
{
    class DataWarningOrError;

    // The message key of the string-truncation warning (component 1).
    extern const wchar_t* const TRUNCATION_WARNING_KEY;

    class DiagManager : public Support::IWarningListener
    {
    public:
        // Records given back by Clear, for the next posts; owns them.
        class DiagRecordPool
        {
        public:
            // A record for a new post, appended to io_records; its fields
            // keep whatever they held until InitializeRecord.
            DiagRecord* Acquire(std::vector<DiagRecord*>& io_records);

            // Takes every record of the list; the list ends empty.
            void GiveBack(std::vector<DiagRecord*>& io_records);

            size_t GetSize() const { return m_records.size(); }

        private:
            Support::AutoVector<DiagRecord> m_records;
        };

        // One cell of a fetched row set.
        struct CellCoordinate
        {
            int64_t m_row;
            int16_t m_column;
        };

        // The locale is the setting "DriverLocale"; loading the truncation
        // text for it may post a 01000 warning (no such message).
        DiagManager(
            const Support::SharedPtr<Support::IMessageSource>& in_messageSource,
            const Support::kolvo_wstring& in_serverName,
            const Support::kolvo_wstring& in_connectionName);
        ~DiagManager() override;

        DiagManager(const DiagManager&) = delete;
        DiagManager& operator=(const DiagManager&) = delete;

        const std::string& GetLocale() override;

        void PostError(
            Support::DiagState in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) override;
        void PostError(
            Support::DiagState in_state, int in_componentId, const Support::kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) override;
        void PostError(
            const Support::SQLState& in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) override;
        void PostError(
            const Support::SQLState& in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            long long in_rowNum,
            int in_colNum) override;
        // A warning state is stored as HY000.
        void PostError(Support::ErrorException& in_exception) override;

        void PostPreformattedError(
            Support::DiagState in_state, int in_nativeErrCode, const Support::kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum) override;
        void PostPreformattedError(
            const Support::SQLState& in_state,
            int in_nativeErrCode,
            const Support::kolvo_wstring& in_msgText,
            long long in_rowNum,
            int in_colNum) override;
        void PostPreformattedWarning(
            Support::DiagState in_state, int in_nativeErrCode, const Support::kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum) override;
        void PostPreformattedWarning(
            const Support::SQLState& in_state,
            int in_nativeErrCode,
            const Support::kolvo_wstring& in_msgText,
            long long in_rowNum,
            int in_colNum) override;

        void PostWarning(
            Support::DiagState in_state, int in_componentId, const Support::kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum) override;
        void PostWarning(
            const Support::SQLState& in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            long long in_rowNum,
            int in_colNum) override;
        // The string-truncation warning of component 1 shares one text and
        // needs no lookup, however many cells a fetch cuts.
        void PostWarning(
            Support::DiagState in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) override;
        void PostWarning(
            const Support::SQLState& in_state,
            int in_componentId,
            const Support::kolvo_wstring& in_msgKey,
            const std::vector<Support::kolvo_wstring>& in_msgParams,
            long long in_rowNum,
            int in_colNum) override;
        // Row and column -1, whatever the exception holds.
        void PostWarning(Support::ErrorException& in_exception, Support::DiagState in_state) override;
        void PostWarning(Support::ErrorException& in_exception, const Support::SQLState& in_state) override;

        // Stores the locale and loads the truncation text for it.
        void SetLocale(const std::string& in_locale) override;

        // Inside a catch block: the exception being handled as a record. An
        // ErrorException as itself, std::bad_alloc as "MemAllocErr" (HY001),
        // anything else as "GenErr1" (HY000) with its text.
        void PostCurrentException();

        // The error as the only record, the records cleared and the record
        // posted under one hold of the lock: a reader finds the records
        // before or after, never none between. For a record posted outside
        // a call's frame, which replaces the handle's records.
        void Replace(Support::ErrorException& in_exception);
        // Inside a catch block: the exception being handled (see
        // PostCurrentException) so.
        void ReplaceWithCurrentException();

        // A conversion outcome: errors as PostError, warnings with the
        // exception's own row and column.
        void PostDataWarningOrError(DataWarningOrError& in_exception);

        // Stores a warning record without locking or lookup; the caller holds
        // the lock.
        void DoPostWarning(
            Support::DiagState in_state,
            const Support::SQLState& in_sqlState,
            int32_t in_nativeErrCode,
            const Support::kolvo_wstring* in_text,
            long long in_rowNum,
            int in_colNum,
            bool in_copyText);

        // One string-truncation warning per cell.
        void PostTruncationWarnings(const CellCoordinate* in_cells, size_t in_count);
        // The string-truncation warning of a call's text output, unless the
        // records hold one already: a text that an ANSI getter cuts again on
        // its way back from the wide call that cut it is one cut, one record.
        void PostTextTruncationWarning();

        // Records back to the pool, header reset, both flags cleared; nothing
        // when nothing was posted since the last clear.
        void Clear();

        bool HasError() const { return m_hasError.load(); }
        bool HasWarning() const { return m_hasWarning.load(); }

        // For the statement, which sets the row counts; under GetLock().
        DiagHeader& GetHeader() { return m_header; }
        Support::CriticalSection& GetLock() { return m_lock; }

        void UpdateDynamicFunctionFields(const DSI::ExecutedSQLInfo& in_info);

        // 2, 3 or 380; any other value raises "InvalidAttrVal" (HY024).
        void SetODBCVersion(uint32_t in_version);
        uint32_t GetODBCVersion() const { return m_odbcVersion.load(); }
        bool IsAtLeastODBCVersion(uint32_t in_version) const;

        // Whether a record has this SQLSTATE (converted to 2.x first under
        // ODBC 2).
        bool HasRecordWithODBC3xState(const Support::SQLState& in_state);

        int16_t GetNumberOfRecords();

        // SQLGetDiagFieldW: lengths in bytes; SQLGetDiagRecW: in characters.
        // Neither posts or clears.
        int16_t SQLGetDiagFieldW(
            int16_t in_recNumber, int16_t in_diagIdentifier, void* out_diagInfo, int16_t in_bufferLength, int16_t* out_stringLength);
        int16_t SQLGetDiagRecW(
            int16_t in_recNumber,
            void* out_sqlState,
            int32_t* out_nativeError,
            void* out_messageText,
            int16_t in_bufferLength,
            int16_t* out_textLength);

        // The workers of the two reads; the caller holds the lock and has
        // checked the record number. An identifier no table names raises
        // "InvalidDiagIdent"; a string into a negative buffer length
        // "NoBinaryDiagFields".
        void GetField(
            int16_t in_recNumber,
            int16_t in_diagIdentifier,
            int16_t in_bufferLength,
            bool in_lengthInBytes,
            void* out_value,
            bool& out_truncated,
            int16_t* out_stringLength);
        void GetStringField(
            const Support::kolvo_wstring& in_text,
            int16_t in_bufferLength,
            bool in_lengthInBytes,
            void* out_value,
            bool& out_truncated,
            int16_t* out_stringLength);

        // For tests: records held by the pool.
        size_t GetPoolSize() const { return m_pool.GetSize(); }

    private:
        // The SQLSTATE of a state under the current ODBC version.
        Support::SQLState SQLStateOf(Support::DiagState in_state) const;

        // Takes a record and fills it; clears the sorted flag. Under the lock.
        void StoreRecord(
            long long in_rowNum,
            int in_colNum,
            Support::DiagState in_state,
            const Support::SQLState& in_sqlState,
            int32_t in_nativeErrCode,
            const Support::kolvo_wstring* in_text,
            bool in_copyText);

        void SortRecords();

        // SQL_SUCCESS for a record that exists, SQL_ERROR below 1,
        // SQL_NO_DATA above the count. Under the lock.
        int16_t CheckRecordNumber(int16_t in_recNumber) const;

        // The two warning posts from an exception, by diagnostic state or SQLSTATE.
        template <typename StateT>
        void PostWarningFrom(Support::ErrorException& in_exception, const StateT& in_state);

        // The text and native code of a key from the message source; without
        // a source, the key itself and -1.
        void LoadText(
            const Support::kolvo_wstring& in_msgKey,
            int in_componentId,
            const std::vector<Support::kolvo_wstring>* in_msgParams,
            Support::kolvo_wstring& out_text,
            int& out_nativeErrCode);

        DiagHeader m_header;
        Support::kolvo_wstring m_serverName;
        Support::kolvo_wstring m_connectionName;
        Support::kolvo_wstring m_truncationText;
        Support::SQLState m_truncationState;
        std::string m_locale;
        Support::CriticalSection m_lock;
        DiagRecordPool m_pool;
        std::vector<DiagRecord*> m_records;
        Support::SharedPtr<Support::IMessageSource> m_messageSource;
        int32_t m_truncationNativeCode;
        std::atomic<bool> m_hasError;
        std::atomic<bool> m_hasWarning;
        // A string-truncation warning was posted since the last clear.
        std::atomic<bool> m_hasTruncation;
        bool m_sorted;
        std::atomic<uint32_t> m_odbcVersion;
    };
}
}

#endif
