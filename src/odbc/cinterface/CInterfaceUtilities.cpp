/*
 * Checks and converts what passes between the raw ODBC arguments and the driver's own types. Text
 * lengths are tested before the text is read; the text then goes through a kolvo_wstring between
 * the application's encoding and the driver manager's, while the two Copy functions move driver
 * manager text without converting it. FittingBytes decides how much encoded text a buffer takes,
 * and leaves a cut to CutAtCharacterBoundary. Both encodings are static members of kolvo_wstring
 * read at each call, so they must be settled before text is handled. The remaining functions find
 * attribute and information types, fill in catalog arguments and reach a handle's diagnostics.
 */
#include "odbc/cinterface/CInterfaceUtilities.h"

#include "odbc/attributes/ConnectionAttributes.h"
#include "odbc/attributes/ConnectionAttributesInfo.h"
#include "odbc/attributes/StatementAttributes.h"
#include "odbc/attributes/StatementAttributesInfo.h"
#include "odbc/catalog/CatalogFunctionUtilities.h"
#include "odbc/connection/Connection.h"
#include "odbc/descriptor/Descriptor.h"
#include "odbc/diagnostics/DiagManager.h"
#include "odbc/driver/Driver.h"
#include "odbc/environment/Environment.h"
#include "odbc/statement/Statement.h"
#include "odbc/utilities/AttributeUtilities.h"
#include "odbc/utilities/KolvoWStringHelper.h"
#include "support/ComponentIds.h"
#include "support/EncodingInfo.h"
#include "support/ErrorException.h"
#include "support/IODBCStringConverter.h"
#include "support/Trace.h"
#include "support/WideStringConverter.h"

#include <sqlext.h>

#include <unicode/utf16.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <utility>

KOLVO_TRACE_FILE("odbc/cinterface/CInterfaceUtilities");

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The information types by value type; every other number up to
        // SQL_CONVERT_GUID (173), SQL_CURSOR_SENSITIVITY (10001) and 10021 to
        // 10025 are unsigned 32-bit.
        constexpr uint16_t WSTRING_INFO_TYPES[] = {
            2, 6, 7, 10, 11, 13, 14, 16, 17, 18, 19, 20, 21, 25, 27, 29, 36, 37, 38, 39,
            40, 41, 42, 45, 47, 73, 77, 87, 89, 90, 94, 103, 111, 113, 171, 10000, 10002, 10003, 10004,
        };
        constexpr uint16_t INT32_INFO_TYPES[] = { 8, 43, 78, 79, 80, 83, 86 };
        constexpr uint16_t INT16_INFO_TYPES[] = { 9, 12, 15 };
        constexpr uint16_t UINT16_INFO_TYPES[] = {
            0, 1, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35, 46, 74, 75, 84, 85, 88, 93, 97, 98, 99, 100, 101, 106, 107, 114,
            116, 10005,
        };
        constexpr uint16_t NATIVE_INFO_TYPES[] = { 3, 4, 5, 76, 135 };

        struct InfoTypeList
        {
            const uint16_t* m_begin;
            const uint16_t* m_end;
            AttributeType m_type;
        };

        // N is deduced from the array, so a number added to a list needs no count changed
        // elsewhere.
        template <size_t N>
        constexpr InfoTypeList List(const uint16_t (&in_types)[N], AttributeType in_type)
        {
            return InfoTypeList{ in_types, in_types + N, in_type };
        }

        // The first list with a match wins; no number stands in two of them, so their order does
        // not matter.
        constexpr InfoTypeList INFO_TYPE_LISTS[] = {
            List(WSTRING_INFO_TYPES, ATTR_WSTRING),
            List(INT32_INFO_TYPES, ATTR_INT32),
            List(INT16_INFO_TYPES, ATTR_INT16),
            List(UINT16_INFO_TYPES, ATTR_UINT16),
            List(NATIVE_INFO_TYPES, ATTR_UINT_NATIVE),
        };

        IODBCStringConverter* Converter()
        {
            return KolvoWStringHelper::GetODBCStringConverter();
        }

        // A cut of text of in_limit bytes in an encoding whose characters
        // may take several bytes: the longest prefix, in whole code points,
        // whose encoding fits.
        size_t LongestFittingPrefix(const kolvo_wstring& in_text, size_t in_limit)
        {
            // Each entry is the offset in UTF-16 units just after one code point, so entry n - 1
            // ends a prefix of n code points. An unpaired surrogate counts as a code point by
            // itself.
            std::vector<int32_t> boundaries;
            const UChar* units = in_text.GetConstBuffer();
            const int32_t length = in_text.GetLength();
            for (int32_t i = 0; i < length; ++i)
            {
                if (U16_IS_LEAD(units[i]) && i + 1 < length && U16_IS_TRAIL(units[i + 1]))
                {
                    ++i;
                }
                boundaries.push_back(i + 1);
            }
            const EncodingType encoding = kolvo_wstring::s_appCharEncoding;
            size_t low = 0;
            size_t high = boundaries.size();
            size_t fitting = 0;
            // The encoded length of a prefix grows with the prefix.
            while (low < high)
            {
                // Rounding up keeps the search moving when low and high are one apart. With three
                // characters of two bytes each and a limit of 5, middle is 2 and 4 bytes fit, then
                // middle is 3 and 6 bytes do not, which leaves fitting at 4.
                const size_t middle = (low + high + 1) / 2;
                const size_t bytes = in_text.Substr(0, boundaries[middle - 1]).GetAsAnsiString(encoding).size();
                if (bytes <= in_limit)
                {
                    low = middle;
                    fitting = bytes;
                }
                else
                {
                    high = middle - 1;
                }
            }
            return fitting;
        }

        // The diagnostics of the held object, held by the same hold.
        template <typename T>
        HandleUse<DiagManager> DiagnosticsOf(HandleUse<T> io_object)
        {
            // The hold moves into the result, so the object stays in use for as long as its
            // diagnostics do; an empty hold gives an empty one.
            return io_object ? HandleUse<DiagManager>(&io_object->GetDiagManager(), std::move(io_object)) : HandleUse<DiagManager>();
        }

        // Decodes the wide text into a kolvo_wstring and encodes that for the application; LengthT
        // is the caller's length type, whose range limits the length reported.
        template <typename LengthT>
        void NarrowOut(const SQLWCHAR* in_text,
            int32_t in_length,
            SQLCHAR* out_buffer,
            int32_t in_bufferLength,
            LengthT* out_length,
            bool in_lengthsInBytes,
            bool& out_truncated)
        {
            if (out_buffer == nullptr)
            {
                return;
            }
            CInterfaceUtilities::CheckTextLength(in_bufferLength);
            kolvo_wstring text;
            if (in_length != 0 && in_text != nullptr)
            {
                CInterfaceUtilities::CheckTextLength(in_length);
                Converter()->ConvertSQLWCHARCharsToWString(in_text, in_length, in_lengthsInBytes, text);
            }
            const std::string encoded = text.IsNull() ? std::string() : text.GetAsAnsiString(kolvo_wstring::s_appCharEncoding);
            if (out_length != nullptr)
            {
                // The whole encoded length is reported, cut or not, but held at the type's maximum
                // instead of wrapping: 40000 bytes read as 32767 in a SQLSMALLINT.
                const size_t most = std::numeric_limits<LengthT>::max();
                *out_length = static_cast<LengthT>(std::min(encoded.size(), most));
            }
            const size_t room = static_cast<size_t>(in_bufferLength);
            const size_t copied = CInterfaceUtilities::FittingBytes(text, encoded, room, out_truncated);
            // FittingBytes has already reported the cut; with no room there is not even a byte for
            // the terminator.
            if (room == 0)
            {
                return;
            }
            memcpy(out_buffer, encoded.data(), copied);
            out_buffer[copied] = 0;
        }
    }

    // The result holds the object the handle names, so the caller must keep it while using the
    // diagnostics. Another handle type gives an empty use, which DoGetDiagFieldW and DoGetDiagRecW
    // answer with SQL_INVALID_HANDLE.
    HandleUse<DiagManager> CInterfaceUtilities::GetDiagManager(Driver* in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle)
    {
        switch (in_handleType)
        {
            case SQL_HANDLE_ENV:
                return DiagnosticsOf(in_driver->UseEnvironment(in_handle));
            case SQL_HANDLE_DBC:
                return DiagnosticsOf(in_driver->UseConnection(in_handle));
            case SQL_HANDLE_STMT:
                return DiagnosticsOf(in_driver->UseStatement(in_handle));
            case SQL_HANDLE_DESC:
                return DiagnosticsOf(in_driver->UseDescriptor(in_handle));
            default:
                return HandleUse<DiagManager>();
        }
    }

    AttributeType CInterfaceUtilities::GetInfoSqlType(SQLUSMALLINT in_infoType)
    {
        // The lists must be searched before the range test below, which also covers numbers in
        // them: 6 is text although it is under 173. A number such as 10005 lies outside that test
        // and is found by its list alone.
        for (const InfoTypeList& list : INFO_TYPE_LISTS)
        {
            if (std::find(list.m_begin, list.m_end, in_infoType) != list.m_end)
            {
                return list.m_type;
            }
        }
        if (in_infoType <= SQL_CONVERT_GUID || in_infoType == SQL_CURSOR_SENSITIVITY ||
            (in_infoType >= SQL_ASYNC_MODE && in_infoType <= SQL_ASYNC_NOTIFICATION))
        {
            return ATTR_UINT32;
        }
        KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, ODBC_ERROR, kolvo_wstring(L"InvalidGetInfoField")));
    }

    AttributeType CInterfaceUtilities::GetConnectionAttributeType(Connection& in_connection, SQLINTEGER in_attribute)
    {
        const ConnectionAttributesInfo& standard = ConnectionAttributesInfo::GetInstance();
        if (standard.IsConnectionAttribute(in_attribute))
        {
            return standard.GetAttributeType(in_attribute);
        }
        // A connection keeps statement attributes for its new statements.
        const StatementAttributesInfo& statement = StatementAttributesInfo::GetInstance();
        if (statement.IsStatementAttribute(in_attribute))
        {
            return statement.GetAttributeType(in_attribute);
        }
        return in_connection.GetAttributes()->GetCustomAttributeType(in_attribute);
    }

    AttributeType CInterfaceUtilities::GetStatementAttributeType(Statement& in_statement, SQLINTEGER in_attribute)
    {
        const StatementAttributesInfo& standard = StatementAttributesInfo::GetInstance();
        if (standard.IsStatementAttribute(in_attribute))
        {
            return standard.GetAttributeType(in_attribute);
        }
        return in_statement.GetAttributes()->GetCustomAttributeType(in_attribute);
    }

    void CInterfaceUtilities::CheckTextLength(int64_t in_length)
    {
        // SQL_NTS is itself negative (-3), so it needs its own exemption; -1 raises.
        if (in_length < 0 && in_length != SQL_NTS)
        {
            ThrowInvalidLength();
        }
    }

    void CInterfaceUtilities::CheckRequiredText(const void* in_text, int64_t in_length)
    {
        // The pointer is looked at before the length, so a null text with a bad length gets the
        // null pointer error.
        if (in_text == nullptr)
        {
            KOLVO_THROW(ErrorException(DIAG_INVALID_NULL_PTR, ODBC_ERROR, kolvo_wstring(L"InvalidNullPtr")));
        }
        CheckTextLength(in_length);
    }

    void CInterfaceUtilities::CheckStatementText(const void* in_text, int64_t in_length)
    {
        CheckRequiredText(in_text, in_length);
        // Only an explicit zero is refused; under SQL_NTS the text is not scanned here.
        if (in_length == 0)
        {
            ThrowInvalidLength();
        }
    }

    void CInterfaceUtilities::ThrowInvalidLength()
    {
        KOLVO_THROW(ErrorException(DIAG_INVALID_STR_OR_BUFFER_LENGTH, ODBC_ERROR, kolvo_wstring(L"InvalidStrOrBuffLen")));
    }

    SQLSMALLINT CInterfaceUtilities::ToSmallLength(SQLINTEGER in_length)
    {
        // Lengths above 32767 are refused because the cast would change them: 32768 would become
        // -32768. SQL_NTS is below the limit and goes through unchanged.
        if (in_length > INT16_MAX)
        {
            ThrowInvalidLength();
        }
        return static_cast<SQLSMALLINT>(in_length);
    }

    SQLINTEGER CInterfaceUtilities::ConvertSQLCHARBufferToSQLWCHARBuffer(const SQLCHAR* in_text,
        SQLINTEGER in_length,
        SQLWCHAR* out_buffer,
        SQLINTEGER in_bufferLength,
        bool in_lengthsInBytes,
        bool& out_truncated)
    {
        // A null text leaves the buffer and out_truncated as they were, so callers set the flag
        // beforehand, as AnsiInputText does.
        if (in_text == nullptr)
        {
            return 0;
        }
        CheckTextLength(in_length);
        IODBCStringConverter* converter = Converter();
        kolvo_wstring text;
        // The source is counted in bytes here whatever in_lengthsInBytes says; that flag describes
        // the output side only.
        converter->ConvertSQLCHARCharsToWString(in_text, in_length, true, text);
        if (text.IsNull())
        {
            text = kolvo_wstring(L"");
        }
        return converter->ConvertWStringToSQLWCHARString(text, out_buffer, in_bufferLength, in_lengthsInBytes, out_truncated);
    }

    void CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_text,
        SQLSMALLINT in_length,
        SQLCHAR* out_buffer,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length,
        bool in_lengthsInBytes,
        bool& out_truncated)
    {
        NarrowOut<SQLSMALLINT>(in_text, in_length, out_buffer, in_bufferLength, out_length, in_lengthsInBytes, out_truncated);
    }

    void CInterfaceUtilities::ConvertSQLWCHARBufferToSQLCHARBuffer(const SQLWCHAR* in_text,
        SQLINTEGER in_length,
        SQLCHAR* out_buffer,
        SQLINTEGER in_bufferLength,
        SQLINTEGER* out_length,
        bool in_lengthsInBytes,
        bool& out_truncated)
    {
        NarrowOut<SQLINTEGER>(in_text, in_length, out_buffer, in_bufferLength, out_length, in_lengthsInBytes, out_truncated);
    }

    size_t CInterfaceUtilities::FittingBytes(const kolvo_wstring& in_text, const std::string& in_encoded, size_t in_room, bool& out_cut)
    {
        // One byte is set aside for the terminator: five encoded bytes fit in a room of 6, while a
        // room of 5 is a cut with at most 4 bytes kept. A room of 0 is a cut even for an empty
        // text.
        out_cut = in_encoded.size() + 1 > in_room;
        if (!out_cut)
        {
            return in_encoded.size();
        }
        return (in_room == 0) ? 0 : CutAtCharacterBoundary(in_text, in_encoded, in_room - 1);
    }

    size_t CInterfaceUtilities::CutAtCharacterBoundary(const kolvo_wstring& in_text, const std::string& in_encoded, size_t in_limit)
    {
        if (in_limit >= in_encoded.size())
        {
            return in_encoded.size();
        }
        const EncodingType encoding = kolvo_wstring::s_appCharEncoding;
        if (encoding == ENC_UTF8)
        {
            // The first byte left out must begin a character.
            size_t cut = in_limit;
            // Bytes of the form 10xxxxxx continue a character. For the bytes 61 C3 A9 and a limit
            // of 2, byte 2 is A9, so cut drops to 1, where C3 begins a character and the loop
            // ends; one byte is kept. The limit is below the size here, so the index stays inside
            // the text.
            while (cut > 0 && (static_cast<unsigned char>(in_encoded[cut]) & 0xC0) == 0x80)
            {
                --cut;
            }
            return cut;
        }
        // With one byte per character every offset is a boundary, so the costlier search is not
        // needed.
        if (EncodingInfo::GetNumBytesInCodeUnit(encoding) * EncodingInfo::GetMaxCodeUnitsInCodePoint(encoding) == 1)
        {
            return in_limit;
        }
        return LongestFittingPrefix(in_text, in_limit);
    }

    SQLRETURN CInterfaceUtilities::PostTruncationWarning(DiagManager* io_records, SQLRETURN in_result)
    {
        if (io_records != nullptr)
        {
            io_records->PostTextTruncationWarning();
        }
        // Just SQL_SUCCESS is changed; a code such as SQL_NEED_DATA tells the application what to
        // do next and must reach it intact.
        return (in_result == SQL_SUCCESS) ? static_cast<SQLRETURN>(SQL_SUCCESS_WITH_INFO) : in_result;
    }

    int32_t CInterfaceUtilities::GetCodeUnitSize()
    {
        // The width follows the driver manager's encoding at the time of the call, not
        // sizeof(SQLWCHAR), so arithmetic on driver manager buffers must use this.
        return EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding);
    }

    SQLINTEGER CInterfaceUtilities::CopySQLWCHARBufferFromDriverManager(
        const SQLWCHAR* in_text, SQLINTEGER in_length, AutoArrayPtr<unsigned char>& io_target)
    {
        CheckTextLength(in_length);
        const int32_t unit = GetCodeUnitSize();
        // Both branches give bytes. Multiplying in 64 bits lets the check below see a product past
        // INT32_MAX, such as 1100000000 units of 2 bytes.
        const int64_t bytes = (in_length == SQL_NTS)
            ? static_cast<int64_t>(WideStringConverter::NulTerminatedLength(in_text, kolvo_wstring::s_driverManagerEncoding))
            : static_cast<int64_t>(in_length) * unit;
        if (bytes > INT32_MAX)
        {
            ThrowInvalidLength();
        }
        // Storage of the right size is kept and overwritten, so a pointer taken from io_target
        // outlives only those calls whose text has the same byte length.
        if (io_target.GetLength() != static_cast<size_t>(bytes) || io_target.Get() == nullptr)
        {
            // A zero-length text still gets storage of its own.
            AutoArrayPtr<unsigned char> replacement(new unsigned char[bytes == 0 ? 1 : bytes], static_cast<size_t>(bytes));
            io_target = std::move(replacement);
        }
        if (bytes != 0)
        {
            memcpy(io_target.Get(), in_text, static_cast<size_t>(bytes));
        }
        // No terminator is added to the copy, so the caller needs this count of code units to know
        // where the text ends.
        return static_cast<SQLINTEGER>(bytes / unit);
    }

    void CInterfaceUtilities::CopySQLWCHARBufferToDriverManager(const AutoArrayPtr<unsigned char>& in_source,
        SQLINTEGER in_length,
        SQLWCHAR* out_buffer,
        SQLINTEGER in_bufferLength,
        bool in_lengthsInBytes,
        bool& out_truncated,
        bool in_addTerminator)
    {
        const int64_t unit = GetCodeUnitSize();
        const int64_t terminator = in_addTerminator ? unit : 0;
        // Lengths become bytes from here on. For 5 units of 2 bytes with a terminator, needed is
        // 12; a buffer of 4 units gives a capacity of 8, so 6 bytes of text and a 2-byte
        // terminator are written and the cut is flagged.
        int64_t needed = in_lengthsInBytes ? static_cast<int64_t>(in_length) + terminator
                                           : (static_cast<int64_t>(in_length) + (in_addTerminator ? 1 : 0)) * unit;
        int64_t capacity = in_lengthsInBytes ? static_cast<int64_t>(in_bufferLength) : static_cast<int64_t>(in_bufferLength) * unit;
        // A null buffer or a negative length counts as no room, so a text that needs any is
        // reported as truncated.
        if (out_buffer == nullptr || capacity < 0)
        {
            capacity = 0;
        }
        unsigned char* target = reinterpret_cast<unsigned char*>(out_buffer);
        const int64_t available = static_cast<int64_t>(in_source.GetLength());
        if (capacity >= needed)
        {
            out_truncated = false;
            // The text and the terminator unit after it; a source without one
            // gets a zero unit.
            const int64_t text = needed - terminator;
            // The length asked for may exceed what the source holds, and reading stops at the
            // source's end: of 10 bytes wanted with 8 present, 8 are copied and 2 cleared.
            const int64_t copied = std::min(text, available);
            if (copied > 0)
            {
                memcpy(target, in_source.Get(), static_cast<size_t>(copied));
            }
            if (copied < text)
            {
                memset(target + copied, 0, static_cast<size_t>(text - copied));
            }
            if (terminator != 0)
            {
                memset(target + text, 0, static_cast<size_t>(terminator));
            }
            return;
        }
        out_truncated = true;
        if (target == nullptr)
        {
            return;
        }
        const int64_t text = std::max<int64_t>(0, capacity - terminator);
        const int64_t copied = std::min(text, available);
        if (copied > 0)
        {
            memcpy(target, in_source.Get(), static_cast<size_t>(copied));
        }
        // A buffer too small for a whole terminator unit is left untouched: with a capacity of 1
        // and a 2-byte unit, text is 0 and neither write happens.
        if (terminator != 0 && capacity >= terminator)
        {
            memset(target + text, 0, static_cast<size_t>(terminator));
        }
    }

    void CInterfaceUtilities::AddCatalogParameter(
        Statement& in_statement, const kolvo_wstring& in_catalogName, bool in_escapeForPattern, std::vector<Variant>& io_arguments)
    {
        // One argument is appended on every path, so those added after it keep their positions. An
        // empty name is not null and is passed on as given.
        if (!in_catalogName.IsNull())
        {
            io_arguments.push_back(Variant(in_catalogName));
            return;
        }
        Connection* connection = in_statement.GetParentConnection();
        const bool catalogsSupported = AttributeUtilities::IsYes(connection->GetInfo(SQL_CATALOG_NAME));
        const bool metadataId = in_statement.GetAttributes()->GetNumber(SQL_ATTR_METADATA_ID) == SQL_TRUE;
        // The current catalog stands in for a null one only when the data source has catalogs and
        // SQL_ATTR_METADATA_ID is off; otherwise the null itself goes on.
        if (catalogsSupported && !metadataId)
        {
            io_arguments.push_back(Variant(CatalogFunctionUtilities::GetCurrentCatalog(&in_statement, in_escapeForPattern)));
            return;
        }
        io_arguments.push_back(Variant(kolvo_wstring()));
    }

    SQLRETURN CInterfaceUtilities::DoGetDiagFieldW(SQLSMALLINT in_handleType,
        SQLHANDLE in_handle,
        SQLSMALLINT in_recordNumber,
        SQLSMALLINT in_diagIdentifier,
        SQLPOINTER out_value,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        // This hold lives to the end of the function, so the object stays in use while its field
        // is read.
        HandleUse<DiagManager> diagnostics = GetDiagManager(Driver::GetDriver(), in_handleType, in_handle);
        if (!diagnostics)
        {
            return SQL_INVALID_HANDLE;
        }
        return diagnostics->SQLGetDiagFieldW(in_recordNumber, in_diagIdentifier, out_value, in_bufferLength, out_length);
    }

    SQLRETURN CInterfaceUtilities::DoGetDiagRecW(SQLSMALLINT in_handleType,
        SQLHANDLE in_handle,
        SQLSMALLINT in_recordNumber,
        SQLWCHAR* out_sqlState,
        SQLINTEGER* out_nativeError,
        SQLWCHAR* out_message,
        SQLSMALLINT in_bufferLength,
        SQLSMALLINT* out_length)
    {
        HandleUse<DiagManager> diagnostics = GetDiagManager(Driver::GetDriver(), in_handleType, in_handle);
        // Without an object there is no place to post an error, so the return code alone reports
        // it.
        if (!diagnostics)
        {
            return SQL_INVALID_HANDLE;
        }
        return diagnostics->SQLGetDiagRecW(in_recordNumber, out_sqlState, out_nativeError, out_message, in_bufferLength, out_length);
    }
}
}
