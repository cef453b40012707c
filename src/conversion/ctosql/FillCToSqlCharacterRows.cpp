// The rows of C CHAR and C WCHAR, and what their kernels share.
#include "conversion/ctosql/CCharToSqlKernel.h"
#include "conversion/ctosql/CToSqlRowFillers.h"
#include "conversion/ctosql/CToSqlTableFill.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
namespace CToSqlDetail
{
    void ConvertCharToGuid(const char* in_text, uint64_t in_length, TDWGuid& io_guid, IConversionListener& in_listener)
    {
        const char* text = in_text;
        uint64_t length = in_length;
        StringTypesConversion::TrimBlanks(text, length);
        if (0 == length)
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
            return;
        }
        // The escape: "{guid '" ... "'}".
        static const char OPEN[] = "{guid '";
        static const char CLOSE[] = "'}";
        if (length >= 45 && '{' == text[0])
        {
            if (0 != std::strncmp(text, OPEN, sizeof(OPEN) - 1) ||
                0 != std::strncmp(text + length - (sizeof(CLOSE) - 1), CLOSE, sizeof(CLOSE) - 1))
            {
                PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
                return;
            }
            text += sizeof(OPEN) - 1;
            length -= (sizeof(OPEN) - 1) + (sizeof(CLOSE) - 1);
        }
        io_guid.Set(text, static_cast<size_t>(length), false);
        if (!io_guid.IsValid())
        {
            PostOutOfRange(in_listener, CONV_OVERFLOW_UNSPECIFIED);
        }
    }
}

    void FillCToSqlCharacterRows(CToSqlConverterTable& io_table)
    {
        FillCToSqlRows<CToSqlCells::EVERY_SQL_TYPE, TDW_SQL_C_CHAR, TDW_SQL_C_WCHAR>(io_table);
    }
}
}
