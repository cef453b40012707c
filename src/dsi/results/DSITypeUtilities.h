// Helpers that write one cell's value into an SqlData for
// IResult::RetrieveData: from a byte offset of the delivered form, at most
// maxSize bytes (-1: no limit), answering whether more remains. Byte and
// narrow-string values are copied as they are; wide strings are converted
// into the encoding that the SqlData's type metadata asks for, in chunks
// that end on whole code points. An offset past the end of the delivered
// form gives an empty, complete piece.
#ifndef KOLVO_DSI_DSITYPEUTILITIES_H
#define KOLVO_DSI_DSITYPEUTILITIES_H

#include "support/EncodingType.h"
#include "support/kolvo_wstring.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    class SqlData;
}

namespace DSI
{
    class DSITypeUtilities
    {
    public:
        DSITypeUtilities() = delete;

        // 2 * in_length upper-case digits, high half first, no terminator.
        static void BinaryToHexString(const void* in_data, unsigned long long in_length, char* out_text);
        // An even number of digits of either case; an odd length or a
        // character that is not a digit throws.
        static void HexStringToBinary(const char* in_text, unsigned long long in_length, void* out_data);

        static bool OutputVarBinaryData(
            const void* in_data, unsigned long in_length, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        static bool OutputVarCharStringData(
            const char* in_data, unsigned long in_length, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        static bool OutputVarCharStringData(
            const std::string& in_value, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        static bool OutputVarCharStringData(
            const std::string* in_value, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        // A null pointer or a null string is SQL NULL.
        static bool OutputWVarCharStringData(
            const Support::kolvo_wstring* in_value, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        static bool OutputWVarCharStringData(
            const Support::kolvo_wstring& in_value, Support::SqlData* out_data, long long in_offset, long long in_maxSize);
        // The offset counts bytes of the converted text.
        static bool OutputConvertedStringData(
            const void* in_data,
            unsigned long in_length,
            Support::EncodingType in_sourceEncoding,
            Support::SqlData* out_data,
            long long in_offset,
            long long in_maxSize);

        // The SQL type name of an ODBC SQL type code, such as "SQL_VARCHAR" for 12.
        static void GetDefaultTypeName(short in_sqlType, Support::kolvo_wstring& out_name);
    };
}
}

#endif
