// Helpers of the exported functions and the task classes: the diagnostics
// of a handle of any kind, the value type of every SQLGetInfo type, and the
// moves of text between the application's SQLCHAR buffers (application
// encoding) and SQLWCHAR buffers (driver manager's encoding), with exact
// lengths and truncation. Holds no state.
//
// SQLWCHAR buffers hold code units of the driver manager's encoding, sized
// by that encoding at run time (2 or 4 bytes), whatever SQLWCHAR is.
#ifndef KOLVO_ODBC_CINTERFACEUTILITIES_H
#define KOLVO_ODBC_CINTERFACEUTILITIES_H

#include "odbc/handles/HandleUse.h"
#include "support/AttributeData.h"
#include "support/AutoArrayPtr.h"
#include "support/Variant.h"
#include "support/kolvo_wstring.h"

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kolvo
{
namespace ODBC
{
    class Connection;
    class DiagManager;
    class Driver;
    class Statement;

    class CInterfaceUtilities
    {
    public:
        CInterfaceUtilities() = delete;

        // The diagnostics of the handle (1 environment, 2 connection, 3
        // statement, 4 descriptor), held as the handle's object is for a
        // call, or empty for an unknown handle or type. Takes no lock of the
        // handle.
        static HandleUse<DiagManager> GetDiagManager(Driver* in_driver, SQLSMALLINT in_handleType, SQLHANDLE in_handle);

        // The value type of an information type; "InvalidGetInfoField"
        // (HY000) for a number that is none.
        static Support::AttributeType GetInfoSqlType(SQLUSMALLINT in_infoType);

        // The value type of a connection or statement attribute: a standard
        // one's, else the one the data store declares; "InvalidAttrIdent"
        // (HY092) with the number for neither.
        static Support::AttributeType GetConnectionAttributeType(Connection& in_connection, SQLINTEGER in_attribute);
        static Support::AttributeType GetStatementAttributeType(Statement& in_statement, SQLINTEGER in_attribute);

        // "InvalidStrOrBuffLen" (HY090) for a negative length other than
        // SQL_NTS: such a length says nothing about the text, so it is
        // refused before any text is read.
        static void CheckTextLength(int64_t in_length);
        [[noreturn]] static void ThrowInvalidLength();
        // The same for a text argument: only a text given is checked.
        static void CheckTextLength(const void* in_text, int64_t in_length)
        {
            if (in_text != nullptr)
            {
                CheckTextLength(in_length);
            }
        }
        // A text the call cannot do without (a statement's text, a cursor
        // name, a text attribute's value): "InvalidNullPtr" (HY009) for
        // none, then its length's check.
        static void CheckRequiredText(const void* in_text, int64_t in_length);
        // A statement's text (SQLExecDirect, SQLPrepare): the same, and a
        // length of 0, which gives no statement, is "InvalidStrOrBuffLen"
        // (HY090) too. Other texts (a catalog function's names) may be
        // empty.
        static void CheckStatementText(const void* in_text, int64_t in_length);
        // "InvalidStrOrBuffLen" (HY090) for a negative output buffer length,
        // SQL_NTS too, whatever the buffer: it tells no room.
        static void CheckBufferLength(int64_t in_bufferLength)
        {
            if (in_bufferLength < 0)
            {
                ThrowInvalidLength();
            }
        }
        // A converted length for a 16-bit length argument; HY090 when the
        // text became too long for it.
        static SQLSMALLINT ToSmallLength(SQLINTEGER in_length);

        // The application's text (SQL_NTS allowed) into a terminated SQLWCHAR
        // buffer; returns what was written without the terminator, in bytes
        // or code units. A null input returns 0 and touches nothing.
        static SQLINTEGER ConvertSQLCHARBufferToSQLWCHARBuffer(
            const SQLCHAR* in_text,
            SQLINTEGER in_length,
            SQLWCHAR* out_buffer,
            SQLINTEGER in_bufferLength,
            bool in_lengthsInBytes,
            bool& out_truncated);

        // SQLWCHAR text (SQL_NTS: up to its terminator) into the application's
        // buffer of in_bufferLength bytes: the whole byte length is reported,
        // the text is cut (at a character boundary) and terminated when it
        // does not fit. A null output buffer does nothing at all.
        static void ConvertSQLWCHARBufferToSQLCHARBuffer(
            const SQLWCHAR* in_text,
            SQLSMALLINT in_length,
            SQLCHAR* out_buffer,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length,
            bool in_lengthsInBytes,
            bool& out_truncated);
        // The same with 32-bit lengths, for the getters whose application
        // lengths are 32-bit.
        static void ConvertSQLWCHARBufferToSQLCHARBuffer(
            const SQLWCHAR* in_text,
            SQLINTEGER in_length,
            SQLCHAR* out_buffer,
            SQLINTEGER in_bufferLength,
            SQLINTEGER* out_length,
            bool in_lengthsInBytes,
            bool& out_truncated);

        // SQLWCHAR text of in_length code units (or up to its terminator) into
        // the owned array, without terminator; returns the length in code
        // units. The array always has storage afterwards.
        static SQLINTEGER CopySQLWCHARBufferFromDriverManager(
            const SQLWCHAR* in_text, SQLINTEGER in_length, Support::AutoArrayPtr<unsigned char>& io_target);

        // Copies in_length code units (or bytes) of the array, and a
        // terminator when asked, into the buffer; cut and terminated when it
        // does not fit.
        static void CopySQLWCHARBufferToDriverManager(
            const Support::AutoArrayPtr<unsigned char>& in_source,
            SQLINTEGER in_length,
            SQLWCHAR* out_buffer,
            SQLINTEGER in_bufferLength,
            bool in_lengthsInBytes,
            bool& out_truncated,
            bool in_addTerminator);

        // Appends the catalog argument of a catalog function: the name given,
        // or for none the connection's current catalog (escaped for a
        // pattern when asked) when catalogs are supported and metadata
        // identifiers are off, else the null string.
        static void AddCatalogParameter(
            Statement& in_statement,
            const Support::kolvo_wstring& in_catalogName,
            bool in_escapeForPattern,
            std::vector<Support::Variant>& io_arguments);

        // The wide diagnostic reads through the handle's manager;
        // SQL_INVALID_HANDLE when there is none.
        static SQLRETURN DoGetDiagFieldW(
            SQLSMALLINT in_handleType,
            SQLHANDLE in_handle,
            SQLSMALLINT in_recordNumber,
            SQLSMALLINT in_diagIdentifier,
            SQLPOINTER out_value,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length);
        static SQLRETURN DoGetDiagRecW(
            SQLSMALLINT in_handleType,
            SQLHANDLE in_handle,
            SQLSMALLINT in_recordNumber,
            SQLWCHAR* out_sqlState,
            SQLINTEGER* out_nativeError,
            SQLWCHAR* out_message,
            SQLSMALLINT in_bufferLength,
            SQLSMALLINT* out_length);

        // The warning "StrRightTruncWarn" (01004) of an output cut on its
        // way back, into the call's records (none: posted nowhere), once a
        // call (DiagManager::PostTextTruncationWarning); the answer
        // SQL_SUCCESS becomes SQL_SUCCESS_WITH_INFO.
        static SQLRETURN PostTruncationWarning(DiagManager* io_records, SQLRETURN in_result);

        // Whether a wide call left text to hand back.
        static bool HasOutput(SQLRETURN in_result)
        {
            return in_result == SQL_SUCCESS || in_result == SQL_SUCCESS_WITH_INFO;
        }

        // The number of bytes of a code unit of the driver manager's encoding.
        static int32_t GetCodeUnitSize();

        // How many bytes of in_encoded (in_text in the application's
        // encoding) a buffer of in_room bytes holds beside its terminator,
        // in whole characters; out_cut when not all of them (a buffer of no
        // bytes cuts even the empty text).
        static size_t FittingBytes(const Support::kolvo_wstring& in_text, const std::string& in_encoded, size_t in_room, bool& out_cut);

        // How many bytes of the encoded text fit in_limit bytes without
        // splitting a character of the application's encoding.
        static size_t CutAtCharacterBoundary(const Support::kolvo_wstring& in_text, const std::string& in_encoded, size_t in_limit);
    };
}
}

#endif
