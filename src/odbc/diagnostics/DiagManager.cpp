/*
 * Collects a handle's diagnostic records and answers SQLGetDiagField and SQLGetDiagRec from them.
 * A post resolves its state, native code and text, stores a record from the pool and raises the
 * error or warning flag; a read sorts the records first if any came since the last sort. Clear
 * relies on the flags to know whether there is work, and gives records back to the pool for reuse.
 * m_lock guards records and header, and methods that hold it call others that take it again, so it
 * has to be re-enterable.
 */
#include "odbc/diagnostics/DiagManager.h"

#include "dsi/ExecutedSQLInfo.h"
#include "odbc/diagnostics/StateUtilities.h"
#include "odbc/exceptions/DataWarningOrError.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "platform/KolvoSettingReader.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <new>

KOLVO_TRACE_FILE("odbc/diagnostics/DiagManager");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    // Names the text that SetLocale loads ahead of time; the DiagState overload of PostWarning
    // with parameters compares its key with this one to use the loaded text.
    const wchar_t* const TRUNCATION_WARNING_KEY = L"StrRightTruncWarn";

    namespace
    {
        // Keeps warning states out of error records: a value below DIAG_FIRST_ERROR, or
        // DIAG_STATE_COUNT and above, becomes DIAG_GENERAL_ERROR.
        DiagState ClampToError(DiagState in_state)
        {
            return (DIAG_FIRST_ERROR <= in_state && in_state < DIAG_STATE_COUNT) ? in_state : DIAG_GENERAL_ERROR;
        }

        // The counterpart for warnings, with both ends included: 0 and DIAG_LAST_WARNING pass,
        // while a negative value or an error state becomes DIAG_GENERAL_WARNING.
        DiagState ClampToWarning(DiagState in_state)
        {
            return (0 <= in_state && in_state <= DIAG_LAST_WARNING) ? in_state : DIAG_GENERAL_WARNING;
        }

        // Has to list the same identifiers as the first switch in GetField. One listed only here
        // would skip the record number check and still go on to index m_records.
        bool IsHeaderField(int16_t in_identifier)
        {
            switch (in_identifier)
            {
                case SQL_DIAG_NUMBER:
                case SQL_DIAG_ROW_COUNT:
                case SQL_DIAG_DYNAMIC_FUNCTION:
                case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
                case SQL_DIAG_CURSOR_ROW_COUNT:
                    return true;
                default:
                    return false;
            }
        }

        // Callers spell out T because it fixes how many bytes go into the application's buffer: 8
        // for row counts and row numbers, 4 for codes and column numbers. A null pointer means the
        // value isn't wanted.
        template <typename T>
        void WriteNumber(void* out_value, T in_number)
        {
            if (out_value != nullptr)
            {
                *static_cast<T*>(out_value) = in_number;
            }
        }
    }

    // Appends a record to io_records and returns it, reusing a pooled one where it can. The caller
    // must fill it in, since a reused record may still carry its former contents.
    DiagRecord* DiagManager::DiagRecordPool::Acquire(std::vector<DiagRecord*>& io_records)
    {
        // With nothing posted and one record pooled, the two lists trade places, so record and
        // list storage move together. A handle that posts one record per call and clears it in
        // between thus allocates neither again after the first.
        if (io_records.empty() && m_records.size() == 1)
        {
            static_cast<std::vector<DiagRecord*>&>(m_records).swap(io_records);
            return io_records.back();
        }
        DiagRecord* record = nullptr;
        if (m_records.empty())
        {
            record = new DiagRecord();
        }
        else
        {
            record = m_records.back();
            m_records.pop_back();
        }
        try
        {
            io_records.push_back(record);
        }
        catch (const std::bad_alloc&)
        {
            // At this point neither list holds the record, so it would leak if the append failed
            // and it were not deleted here.
            delete record;
            throw;
        }
        return record;
    }

    // Moves all records to the pool and leaves io_records empty. Into an empty pool this is a
    // swap, which can't fail for lack of memory; otherwise the pointers are appended, so 2 pooled
    // and 3 given back make 5.
    void DiagManager::DiagRecordPool::GiveBack(std::vector<DiagRecord*>& io_records)
    {
        if (io_records.empty())
        {
            return;
        }
        if (m_records.empty())
        {
            static_cast<std::vector<DiagRecord*>&>(m_records).swap(io_records);
            return;
        }
        // The append comes before the clear: if it runs out of memory, io_records still holds its
        // records. The clear drops pointers only, as the pool now has them.
        m_records.insert(m_records.end(), io_records.begin(), io_records.end());
        io_records.clear();
    }

    DiagManager::DiagManager(
        const SharedPtr<IMessageSource>& in_messageSource, const kolvo_wstring& in_serverName, const kolvo_wstring& in_connectionName) :
        m_serverName(in_serverName),
        m_connectionName(in_connectionName),
        m_truncationText(L""),
        m_truncationState(DIAG_STR_RIGHT_TRUNC),
        m_locale(KolvoSettingReader::GetDriverLocale()),
        m_messageSource(in_messageSource),
        m_truncationNativeCode(-1),
        m_hasError(false),
        m_hasWarning(false),
        m_hasTruncation(false),
        m_sorted(false),
        m_odbcVersion(SQL_OV_ODBC3_80)
    {
        // Called from the body because it needs the other members set: it reads m_messageSource,
        // and a failed lookup posts a warning, which uses m_odbcVersion, the pool and the flags. A
        // new manager can therefore already hold one record.
        SetLocale(KolvoSettingReader::GetDriverLocale());
    }

    DiagManager::~DiagManager()
    {
        CriticalSectionGuard guard(m_lock);
        // Each stored record has raised a flag, so this moves whatever is left into the pool
        // before the members are destroyed.
        Clear();
    }

    const std::string& DiagManager::GetLocale()
    {
        return m_locale;
    }

    // States are looked up in their ODBC 3.x form and converted for an ODBC 2 application alone.
    // This happens when a record is posted, so a later SetODBCVersion leaves the stored records as
    // they are.
    SQLState DiagManager::SQLStateOf(DiagState in_state) const
    {
        SQLState state = StateUtilities::GetODBC3xState(in_state);
        return (m_odbcVersion.load() == SQL_OV_ODBC2) ? StateUtilities::ConvertODBC3xTo2xState(state) : state;
    }

    void DiagManager::LoadText(
        const kolvo_wstring& in_msgKey,
        int in_componentId,
        const std::vector<kolvo_wstring>* in_msgParams,
        kolvo_wstring& out_text,
        int& out_nativeErrCode)
    {
        // Without a message source the key itself serves as the text, with native code -1, the
        // same code that SetLocale takes as a failed lookup.
        if (m_messageSource.IsNull())
        {
            out_text = in_msgKey;
            out_nativeErrCode = -1;
        }
        else if (in_msgParams == nullptr)
        {
            m_messageSource->LoadMessage(m_locale, in_msgKey, in_componentId, out_text, out_nativeErrCode);
        }
        else
        {
            m_messageSource->LoadMessage(m_locale, in_msgKey, in_componentId, *in_msgParams, out_text, out_nativeErrCode);
        }
    }

    // The caller holds m_lock and must raise m_hasError or m_hasWarning as well: with both down,
    // Clear returns early and the record would stay for the next call. A new record goes last, so
    // the order has to be worked out again before the next read.
    void DiagManager::StoreRecord(
        long long in_rowNum,
        int in_colNum,
        DiagState in_state,
        const SQLState& in_sqlState,
        int32_t in_nativeErrCode,
        const kolvo_wstring* in_text,
        bool in_copyText)
    {
        DiagRecord* record = m_pool.Acquire(m_records);
        record->InitializeRecord(in_rowNum, in_colNum, in_state, in_sqlState, in_nativeErrCode, in_text, in_copyText);
        m_sorted = false;
    }

    // This and the next three overloads wrap their arguments in an exception that is not thrown,
    // so that the lookup of text and native code is left to the overload taking an ErrorException.
    void DiagManager::PostError(
        DiagState in_state,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum)
    {
        ErrorException exception(in_state, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
        PostError(exception);
    }

    void DiagManager::PostError(
        DiagState in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum)
    {
        ErrorException exception(in_state, in_componentId, in_msgKey, in_rowNum, in_colNum);
        PostError(exception);
    }

    void DiagManager::PostError(
        const SQLState& in_state,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum)
    {
        ErrorException exception(in_state, in_componentId, in_msgKey, in_msgParams, in_rowNum, in_colNum);
        PostError(exception);
    }

    void DiagManager::PostError(
        const SQLState& in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum)
    {
        ErrorException exception(in_state, in_componentId, in_msgKey, in_rowNum, in_colNum);
        PostError(exception);
    }

    void DiagManager::PostError(ErrorException& in_exception)
    {
        CriticalSectionGuard guard(m_lock);
        const DiagState state = ClampToError(in_exception.GetStateKey());
        // Text and native code are resolved before a record is acquired, so a lookup that throws
        // leaves no unfilled record in the list.
        const kolvo_wstring text = in_exception.GetMessageText(m_messageSource, m_locale);
        const int nativeErrCode = in_exception.GetNativeErrorCode(m_messageSource, m_locale);
        // A custom SQLSTATE is stored as given, without the conversion for ODBC 2 that SQLStateOf
        // applies to the others.
        const SQLState sqlState = in_exception.HasCustomState() ? in_exception.GetCustomState() : SQLStateOf(state);
        StoreRecord(in_exception.GetRowNumber(), in_exception.GetColumnNumber(), state, sqlState, nativeErrCode, &text, true);
        m_hasError = true;
    }

    void DiagManager::PostPreformattedError(
        DiagState in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        const DiagState state = ClampToError(in_state);
        StoreRecord(in_rowNum, in_colNum, state, SQLStateOf(state), in_nativeErrCode, &in_msgText, true);
        m_hasError = true;
    }

    void DiagManager::PostPreformattedError(
        const SQLState& in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        // A bare SQLSTATE brings no DiagState, so the record is filed under DIAG_GENERAL_ERROR.
        // The class origin is later derived from the SQLSTATE, the subclass origin from this
        // DiagState.
        StoreRecord(in_rowNum, in_colNum, DIAG_GENERAL_ERROR, in_state, in_nativeErrCode, &in_msgText, true);
        m_hasError = true;
    }

    void DiagManager::PostPreformattedWarning(
        DiagState in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        DoPostWarning(ClampToWarning(in_state), SQLStateOf(in_state), in_nativeErrCode, &in_msgText, in_rowNum, in_colNum, true);
    }

    void DiagManager::PostPreformattedWarning(
        const SQLState& in_state, int in_nativeErrCode, const kolvo_wstring& in_msgText, long long in_rowNum, int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        // As for errors, a bare SQLSTATE is filed under the general state. Even a 01004 posted
        // this way doesn't raise m_hasTruncation, which goes by the DiagState.
        DoPostWarning(DIAG_GENERAL_WARNING, in_state, in_nativeErrCode, &in_msgText, in_rowNum, in_colNum, true);
    }

    void DiagManager::PostWarning(
        DiagState in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum)
    {
        // Needs no lock, as the version is atomic and the lookup touches no records.
        const SQLState sqlState = SQLStateOf(in_state);
        CriticalSectionGuard guard(m_lock);
        kolvo_wstring text;
        int nativeErrCode = -1;
        LoadText(in_msgKey, in_componentId, nullptr, text, nativeErrCode);
        DoPostWarning(ClampToWarning(in_state), sqlState, nativeErrCode, &text, in_rowNum, in_colNum, true);
    }

    void DiagManager::PostWarning(
        const SQLState& in_state, int in_componentId, const kolvo_wstring& in_msgKey, long long in_rowNum, int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        kolvo_wstring text;
        int nativeErrCode = -1;
        LoadText(in_msgKey, in_componentId, nullptr, text, nativeErrCode);
        DoPostWarning(DIAG_GENERAL_WARNING, in_state, nativeErrCode, &text, in_rowNum, in_colNum, true);
    }

    void DiagManager::PostWarning(
        DiagState in_state,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum)
    {
        // Truncation is answered from the text and native code that SetLocale keeps, without a
        // message lookup. The text is a member that lives as long as the manager, so it is passed
        // with in_copyText false; the paths that pass a local or a caller's string ask for a copy.
        if (in_componentId == ODBC_ERROR && in_msgKey == kolvo_wstring(TRUNCATION_WARNING_KEY))
        {
            CriticalSectionGuard guard(m_lock);
            DoPostWarning(ClampToWarning(in_state), StateUtilities::GetODBC3xState(in_state), m_truncationNativeCode,
                &m_truncationText, in_rowNum, in_colNum, false);
            return;
        }
        const SQLState sqlState = SQLStateOf(in_state);
        CriticalSectionGuard guard(m_lock);
        kolvo_wstring text;
        int nativeErrCode = -1;
        LoadText(in_msgKey, in_componentId, &in_msgParams, text, nativeErrCode);
        DoPostWarning(ClampToWarning(in_state), sqlState, nativeErrCode, &text, in_rowNum, in_colNum, true);
    }

    void DiagManager::PostWarning(
        const SQLState& in_state,
        int in_componentId,
        const kolvo_wstring& in_msgKey,
        const std::vector<kolvo_wstring>& in_msgParams,
        long long in_rowNum,
        int in_colNum)
    {
        CriticalSectionGuard guard(m_lock);
        kolvo_wstring text;
        int nativeErrCode = -1;
        LoadText(in_msgKey, in_componentId, &in_msgParams, text, nativeErrCode);
        DoPostWarning(DIAG_GENERAL_WARNING, in_state, nativeErrCode, &text, in_rowNum, in_colNum, true);
    }

    // StateT is DiagState or SQLState, and overload resolution picks the matching post. The
    // exception's own row and column are not carried over: both go in as -1, unlike in
    // PostDataWarningOrError.
    template <typename StateT>
    void DiagManager::PostWarningFrom(ErrorException& in_exception, const StateT& in_state)
    {
        CriticalSectionGuard guard(m_lock);
        if (in_exception.HasPreformattedMessage())
        {
            PostPreformattedWarning(in_state, in_exception.GetNativeErrorCode(m_messageSource, m_locale),
                in_exception.GetMessageKeyOrText(), -1, -1);
        }
        else
        {
            PostWarning(in_state, in_exception.GetComponentId(), in_exception.GetMessageKeyOrText(),
                in_exception.GetMessageParams(), -1, -1);
        }
    }

    void DiagManager::PostWarning(ErrorException& in_exception, DiagState in_state)
    {
        PostWarningFrom(in_exception, in_state);
    }

    void DiagManager::PostWarning(ErrorException& in_exception, const SQLState& in_state)
    {
        PostWarningFrom(in_exception, in_state);
    }

    // Must be called while an exception is being handled: the bare throw raises it again to sort
    // it by type, and with none in flight it would end the process through std::terminate.
    void DiagManager::PostCurrentException()
    {
        try
        {
            throw;
        }
        catch (ErrorException& e)
        {
            PostError(e);
        }
        catch (const std::bad_alloc&)
        {
            PostError(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, kolvo_wstring(L"MemAllocErr"), -1, -1);
        }
        catch (...)
        {
            // The message of an unknown exception is read while that exception is still the
            // current one, and becomes the single parameter of the GenErr1 text.
            PostError(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"GenErr1"),
                std::vector<kolvo_wstring>(1, ErrorException::GetCurrentExceptionMessage(m_messageSource, m_locale)), -1, -1);
        }
    }

    void DiagManager::Replace(ErrorException& in_exception)
    {
        // Held across both steps so that no other thread's post can land between them; when the
        // lock is released, the new error is the sole record.
        CriticalSectionGuard guard(m_lock);
        Clear();
        PostError(in_exception);
    }

    void DiagManager::ReplaceWithCurrentException()
    {
        CriticalSectionGuard guard(m_lock);
        Clear();
        PostCurrentException();
    }

    // Takes no lock itself, since each branch makes a single post that does its own locking. Row
    // and column of the exception are kept. Message parameters decide the overload, and with it
    // whether the preloaded truncation text can be used.
    void DiagManager::PostDataWarningOrError(DataWarningOrError& in_exception)
    {
        if (in_exception.IsError())
        {
            PostError(in_exception);
        }
        else if (in_exception.HasPreformattedMessage())
        {
            PostPreformattedWarning(in_exception.GetStateKey(), in_exception.GetNativeErrorCode(m_messageSource, m_locale),
                in_exception.GetMessageKeyOrText(), in_exception.GetRowNumber(), in_exception.GetColumnNumber());
        }
        else if (in_exception.HasMessageParams())
        {
            PostWarning(in_exception.GetStateKey(), in_exception.GetComponentId(), in_exception.GetMessageKeyOrText(),
                in_exception.GetMessageParams(), in_exception.GetRowNumber(), in_exception.GetColumnNumber());
        }
        else
        {
            PostWarning(in_exception.GetStateKey(), in_exception.GetComponentId(), in_exception.GetMessageKeyOrText(),
                in_exception.GetRowNumber(), in_exception.GetColumnNumber());
        }
    }

    // The common end of the warning posts, except for the batch in PostTruncationWarnings. The
    // caller holds m_lock and says through in_copyText whether the record needs its own copy of
    // the text.
    void DiagManager::DoPostWarning(
        DiagState in_state,
        const SQLState& in_sqlState,
        int32_t in_nativeErrCode,
        const kolvo_wstring* in_text,
        long long in_rowNum,
        int in_colNum,
        bool in_copyText)
    {
        StoreRecord(in_rowNum, in_colNum, ClampToWarning(in_state), in_sqlState, in_nativeErrCode, in_text, in_copyText);
        m_hasWarning = true;
        // Remembered so that PostTextTruncationWarning can tell that a truncation is already on
        // record without searching the list.
        if (in_state == DIAG_STR_RIGHT_TRUNC)
        {
            m_hasTruncation.store(true, std::memory_order_relaxed);
        }
    }

    // Posts one record per cell under a single lock, all with the text and native code loaded by
    // SetLocale: three cut cells give three records that differ only in row and column.
    void DiagManager::PostTruncationWarnings(const CellCoordinate* in_cells, size_t in_count)
    {
        // An empty batch must not raise the flags, or the handle would claim a warning with no
        // record behind it.
        if (in_count == 0)
        {
            return;
        }
        CriticalSectionGuard guard(m_lock);
        for (size_t i = 0; i < in_count; ++i)
        {
            DiagRecord* record = m_pool.Acquire(m_records);
            record->InitializeRecord(in_cells[i].m_row, in_cells[i].m_column, DIAG_STR_RIGHT_TRUNC, m_truncationState,
                m_truncationNativeCode, &m_truncationText, false);
        }
        m_hasWarning = true;
        m_hasTruncation.store(true, std::memory_order_relaxed);
        m_sorted = false;
    }

    void DiagManager::PostTextTruncationWarning()
    {
        CriticalSectionGuard guard(m_lock);
        // Adds a truncation record only when none was posted since the last clear, so a call that
        // cuts several texts reports it once. Tested under the lock, so two threads can't both
        // find the flag down and post.
        if (!m_hasTruncation.load(std::memory_order_relaxed))
        {
            DoPostWarning(DIAG_STR_RIGHT_TRUNC, m_truncationState, m_truncationNativeCode, &m_truncationText, -1, -1, false);
        }
    }

    // Loads the truncation text and its native code once for the locale, so that truncation posts,
    // which may come for many cells, need no lookup. Without a message source the key becomes that
    // text, and the -1 makes this post a warning.
    void DiagManager::SetLocale(const std::string& in_locale)
    {
        CriticalSectionGuard guard(m_lock);
        m_locale = in_locale;
        int nativeErrCode = -1;
        LoadText(kolvo_wstring(TRUNCATION_WARNING_KEY), ODBC_ERROR, nullptr, m_truncationText, nativeErrCode);
        m_truncationNativeCode = nativeErrCode;
        if (nativeErrCode == -1)
        {
            // The message files lack the text: say so once, on this handle.
            PostPreformattedWarning(DIAG_GENERAL_WARNING, -1, m_truncationText, -1, -1);
        }
    }

    void DiagManager::Clear()
    {
        // Most calls find nothing to clear: no lock for them. A post that
        // races with this is as if it came after the clear.
        if (!m_hasError.load() && !m_hasWarning.load())
        {
            return;
        }
        CriticalSectionGuard guard(m_lock);
        // Tested again under the lock, as another thread may have cleared the records since the
        // first look.
        if (m_hasError.load() || m_hasWarning.load())
        {
            // The flags go down after the records are given back: if that throws, they are still
            // up and the next Clear tries again. m_sorted can stay as it is, because the next
            // record stored resets it.
            m_pool.GiveBack(m_records);
            m_header.Reset();
            m_hasError = false;
            m_hasWarning = false;
            m_hasTruncation.store(false, std::memory_order_relaxed);
        }
    }

    void DiagManager::UpdateDynamicFunctionFields(const DSI::ExecutedSQLInfo& in_info)
    {
        // GetField may be reading the description on another thread, so the string must not be
        // assigned without the lock.
        CriticalSectionGuard guard(m_lock);
        m_header.m_dynamicFunctionCode = in_info.GetCode();
        m_header.m_dynamicFunction = in_info.GetDescription();
    }

    void DiagManager::SetODBCVersion(uint32_t in_version)
    {
        // Checked before the store, so a refused version leaves the former one in force and
        // m_odbcVersion holds one of these three values, which IsAtLeastODBCVersion counts on.
        if (in_version != SQL_OV_ODBC2 && in_version != SQL_OV_ODBC3 && in_version != SQL_OV_ODBC3_80)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_ATTR_VAL, ODBC_ERROR, kolvo_wstring(L"InvalidAttrVal")));
        }
        m_odbcVersion = in_version;
    }

    bool DiagManager::IsAtLeastODBCVersion(uint32_t in_version) const
    {
        // Read once, so that both comparisons below see the same version. With SQL_OV_ODBC3 set, a
        // question about ODBC 2 or 3 gives true and one about 3.80 false; a version not listed
        // gives false.
        const uint32_t version = m_odbcVersion.load();
        switch (in_version)
        {
            case SQL_OV_ODBC3_80:
                return version == SQL_OV_ODBC3_80;
            case SQL_OV_ODBC3:
                return version == SQL_OV_ODBC3 || version == SQL_OV_ODBC3_80;
            case SQL_OV_ODBC2:
                return true;
            default:
                return false;
        }
    }

    bool DiagManager::HasRecordWithODBC3xState(const SQLState& in_state)
    {
        // Records hold the state as the application sees it, so the 3.x state asked for is
        // converted the same way before comparing, as with HY000, which ODBC 2 knows as S1000.
        const SQLState state = (m_odbcVersion.load() == SQL_OV_ODBC2) ? StateUtilities::ConvertODBC3xTo2xState(in_state) : in_state;
        CriticalSectionGuard guard(m_lock);
        return std::any_of(m_records.begin(), m_records.end(), [&state](const DiagRecord* in_record) {
            return in_record->GetSQLState() == state;
        });
    }

    int16_t DiagManager::GetNumberOfRecords()
    {
        CriticalSectionGuard guard(m_lock);
        // Capped before the cast: 40000 records give 32767, where a plain cast would give -25536.
        // SQL_DIAG_NUMBER is 32 bits wide and reports the full 40000.
        return static_cast<int16_t>(std::min<size_t>(m_records.size(), INT16_MAX));
    }

    // The caller holds m_lock. Sorting waits until a record field is read, so posting stays cheap.
    // Record numbers refer to the sorted order, hence a post between two reads can shift them.
    void DiagManager::SortRecords()
    {
        if (m_sorted || m_records.size() < 2)
        {
            return;
        }
        for (DiagRecord* record : m_records)
        {
            record->UpdateRank();
        }
        // Stable, so records that compare as equal keep the order in which they were posted.
        std::stable_sort(m_records.begin(), m_records.end(), [](const DiagRecord* in_left, const DiagRecord* in_right) {
            return DiagRecord::RecordCompare(*in_left, *in_right);
        });
        m_sorted = true;
    }

    void DiagManager::GetField(
        int16_t in_recNumber,
        int16_t in_diagIdentifier,
        int16_t in_bufferLength,
        bool in_lengthInBytes,
        void* out_value,
        bool& out_truncated,
        int16_t* out_stringLength)
    {
        // Reset at each call, so after several calls with one flag it tells about the last field
        // read only.
        out_truncated = false;
        CriticalSectionGuard guard(m_lock);
        // Header fields are answered first, without looking at in_recNumber, so they can be read
        // even when there are no records.
        switch (in_diagIdentifier)
        {
            case SQL_DIAG_NUMBER:
                WriteNumber<int32_t>(out_value, static_cast<int32_t>(m_records.size()));
                return;
            case SQL_DIAG_ROW_COUNT:
                WriteNumber<int64_t>(out_value, m_header.m_rowCount);
                return;
            case SQL_DIAG_DYNAMIC_FUNCTION:
                GetStringField(m_header.m_dynamicFunction, in_bufferLength, in_lengthInBytes, out_value, out_truncated, out_stringLength);
                return;
            case SQL_DIAG_DYNAMIC_FUNCTION_CODE:
                WriteNumber<int32_t>(out_value, m_header.m_dynamicFunctionCode);
                return;
            case SQL_DIAG_CURSOR_ROW_COUNT:
                WriteNumber<int64_t>(out_value, m_header.m_cursorRowCount);
                return;
            default:
                break;
        }
        SortRecords();
        // Record numbers start at 1, so 1 reads index 0. A 0 would wrap to a huge index and make
        // at() throw std::out_of_range, which the public getters don't catch; they call
        // CheckRecordNumber first, under the same lock.
        const DiagRecord& record = *m_records.at(static_cast<size_t>(in_recNumber - 1));
        switch (in_diagIdentifier)
        {
            case SQL_DIAG_SQLSTATE:
                GetStringField(kolvo_wstring(record.GetSQLState().c_str()), in_bufferLength, in_lengthInBytes, out_value,
                    out_truncated, out_stringLength);
                return;
            case SQL_DIAG_NATIVE:
                WriteNumber<int32_t>(out_value, record.GetNativeErrorCode());
                return;
            case SQL_DIAG_MESSAGE_TEXT:
                GetStringField(record.GetText(), in_bufferLength, in_lengthInBytes, out_value, out_truncated, out_stringLength);
                return;
            case SQL_DIAG_CLASS_ORIGIN:
                GetStringField(StateUtilities::GetClassOrigin(record.GetSQLState()), in_bufferLength, in_lengthInBytes, out_value,
                    out_truncated, out_stringLength);
                return;
            case SQL_DIAG_SUBCLASS_ORIGIN:
                GetStringField(StateUtilities::GetSubclassOrigin(record.GetDiagState()), in_bufferLength, in_lengthInBytes,
                    out_value, out_truncated, out_stringLength);
                return;
            case SQL_DIAG_CONNECTION_NAME:
                GetStringField(m_connectionName, in_bufferLength, in_lengthInBytes, out_value, out_truncated, out_stringLength);
                return;
            case SQL_DIAG_SERVER_NAME:
                GetStringField(m_serverName, in_bufferLength, in_lengthInBytes, out_value, out_truncated, out_stringLength);
                return;
            case SQL_DIAG_ROW_NUMBER:
                WriteNumber<int64_t>(out_value, record.GetRowNumber());
                return;
            case SQL_DIAG_COLUMN_NUMBER:
                WriteNumber<int32_t>(out_value, record.GetColumnNumber());
                return;
            default:
                KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"InvalidDiagIdent"),
                    std::vector<kolvo_wstring>(1, NumberConverter::ConvertInt16ToWString(in_diagIdentifier))));
        }
    }

    void DiagManager::GetStringField(
        const kolvo_wstring& in_text,
        int16_t in_bufferLength,
        bool in_lengthInBytes,
        void* out_value,
        bool& out_truncated,
        int16_t* out_stringLength)
    {
        if (in_bufferLength < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"NoBinaryDiagFields")));
        }
        // The helper wants to know whether the length counts characters, hence the negation.
        // SQLGetDiagFieldW passes bytes and SQLGetDiagRecW characters, as ODBC defines them.
        KolvoWStringHelper::ExtractWStringForODBCReturnValue(in_text, !in_lengthInBytes, static_cast<wchar_t*>(out_value),
            in_bufferLength, out_stringLength, nullptr, &out_truncated);
    }

    // With two records, 0 gives SQL_ERROR, 2 gives SQL_SUCCESS and 3 gives SQL_NO_DATA, which ends
    // an application's loop over the records. The caller holds m_lock, so the answer is still true
    // when the record is read.
    int16_t DiagManager::CheckRecordNumber(int16_t in_recNumber) const
    {
        if (in_recNumber < 1)
        {
            return SQL_ERROR;
        }
        return (static_cast<size_t>(in_recNumber) > m_records.size()) ? SQL_NO_DATA : SQL_SUCCESS;
    }

    int16_t DiagManager::SQLGetDiagFieldW(
        int16_t in_recNumber, int16_t in_diagIdentifier, void* out_diagInfo, int16_t in_bufferLength, int16_t* out_stringLength)
    {
        CriticalSectionGuard guard(m_lock);
        const int16_t check = IsHeaderField(in_diagIdentifier) ? SQL_SUCCESS : CheckRecordNumber(in_recNumber);
        if (check != SQL_SUCCESS)
        {
            return check;
        }
        try
        {
            bool truncated = false;
            GetField(in_recNumber, in_diagIdentifier, in_bufferLength, true, out_diagInfo, truncated, out_stringLength);
            return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
        }
        catch (const ErrorException&)
        {
            // A failure shows in the return code alone: nothing is posted, so reading diagnostics
            // doesn't change the records being read.
            return SQL_ERROR;
        }
    }

    int16_t DiagManager::SQLGetDiagRecW(
        int16_t in_recNumber,
        void* out_sqlState,
        int32_t* out_nativeError,
        void* out_messageText,
        int16_t in_bufferLength,
        int16_t* out_textLength)
    {
        CriticalSectionGuard guard(m_lock);
        const int16_t check = CheckRecordNumber(in_recNumber);
        if (check != SQL_SUCCESS)
        {
            return check;
        }
        try
        {
            bool truncated = false;
            if (out_nativeError != nullptr)
            {
                GetField(in_recNumber, SQL_DIAG_NATIVE, 0, false, out_nativeError, truncated, nullptr);
            }
            if (out_sqlState != nullptr)
            {
                // Five characters of state and the terminating null, counted in characters, so the
                // state fits and isn't cut.
                GetField(in_recNumber, SQL_DIAG_SQLSTATE, SQL_SQLSTATE_SIZE + 1, false, out_sqlState, truncated, nullptr);
            }
            // Either pointer is enough, so an application can ask for the length alone. A cut
            // message is the one thing that turns the answer into SQL_SUCCESS_WITH_INFO.
            if (out_messageText != nullptr || out_textLength != nullptr)
            {
                GetField(in_recNumber, SQL_DIAG_MESSAGE_TEXT, in_bufferLength, false, out_messageText, truncated, out_textLength);
                return truncated ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
            }
            return SQL_SUCCESS;
        }
        catch (const ErrorException&)
        {
            return SQL_ERROR;
        }
    }
}
}
