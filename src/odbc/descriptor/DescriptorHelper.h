// The descriptor field table and the static helpers around it: each field's
// value type, place and the descriptor kinds that read or set it; the
// string fields; concise types from date/time and interval subcodes and
// back; the ODBC 2 and ODBC 3 codes of the date/time types; and the copy of
// a string field into an application buffer.
#ifndef KOLVO_ODBC_DESCRIPTORHELPER_H
#define KOLVO_ODBC_DESCRIPTORHELPER_H

#include "odbc/descriptor/DescFieldType.h"
#include "support/kolvo_wstring.h"

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    class IWarningListener;
}

namespace ODBC
{
    class DescriptorHelper
    {
    public:
        DescriptorHelper() = delete;

        // What the application may do with a field on one descriptor kind.
        enum FieldAccess : unsigned char
        {
            ACCESS_NONE = 0,
            ACCESS_READ = 1,
            ACCESS_WRITE = 2,
            ACCESS_READ_WRITE = 3
        };

        enum FieldPlace : unsigned char
        {
            PLACE_NONE,
            PLACE_HEADER,
            PLACE_RECORD
        };

        // One row of the field table. m_type is a DescFieldType, or -1 for
        // the three named identifiers that are fields of no descriptor.
        struct FieldInfo
        {
            short m_field;
            const char* m_name;
            // Whether the name is written in log lines ("Unknown
            // FieldIdentifier" otherwise).
            bool m_logged;
            int m_type;
            FieldPlace m_place;
            FieldAccess m_app;
            FieldAccess m_ipd;
            FieldAccess m_ird;
        };

        // The 49 identifiers the descriptor calls know, ascending.
        static const FieldInfo* GetFieldTable(size_t& out_count);
        // The row of an identifier, or null.
        static const FieldInfo* FindField(short in_field);
        // The name written in log lines.
        static const char* GetFieldLogName(short in_field);

        // An identifier without a value type raises "InvalidDescFieldIdent"
        // (HY091).
        static DescFieldType GetFieldType(short in_field);
        static bool IsStringField(short in_field);

        // Copies the text as SQLWCHAR text in the driver manager's encoding,
        // cut to the buffer with 01004 posted to the listener; the whole
        // length goes to out_stringLength, in characters or in bytes.
        static void ExtractStringData(
            Support::IWarningListener* in_listener,
            const Support::kolvo_wstring& in_text,
            int in_bufferLength,
            void* out_value,
            int* out_stringLength,
            bool in_lengthsInCharacters);

        // SQLSetDescRec's type argument as the field to set: for 9 and 10
        // SQL_DESC_CONCISE_TYPE with the concise type of the subcode
        // (HY021 for a subcode of neither kind), else SQL_DESC_TYPE with
        // the type itself.
        static short GetRecordTypeField(short in_type, short in_subType, short& out_value);

        // 1 to 3 give 91 to 93; another code raises HY021.
        static short GetConciseTypeForDatetimeSubcode(short in_code);
        // 1 to 13 give 101 to 113; another code raises HY021.
        static short GetConciseTypeForIntervalSubcode(short in_code);
        static bool IsDatetimeCode(short in_code) { return 1 <= in_code && in_code <= 3; }
        static bool IsIntervalCode(short in_code) { return 1 <= in_code && in_code <= 13; }

        // 9 for the date/time codes (ODBC 2 and 3), 10 for the intervals,
        // else the code.
        static short GetDescTypeFromConciseType(short in_conciseType);
        // 1 to 3 for the date/time codes, 1 to 13 for the intervals, else 0.
        static short GetIntervalCodeFromConciseType(short in_conciseType);

        // The date/time codes of the application's ODBC version (9 to 11
        // for 2, 91 to 93 for 3 and 380); another version raises "GenErr1".
        static short AdaptConciseTypeWithOdbcVersion(short in_conciseType, unsigned int in_odbcVersion);
    };
}
}

#endif
