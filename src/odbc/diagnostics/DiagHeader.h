// The header fields of a diagnostic area: row counts and the kind of the
// statement last executed.
#ifndef KOLVO_ODBC_DIAGHEADER_H
#define KOLVO_ODBC_DIAGHEADER_H

#include "support/kolvo_wstring.h"

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class DiagHeader
    {
    public:
        DiagHeader() { Reset(); }

        // Both counts 0; the dynamic function of an unknown statement (code
        // 0, empty text).
        void Reset();

        int64_t m_rowCount;
        int64_t m_cursorRowCount;
        Support::kolvo_wstring m_dynamicFunction;
        int32_t m_dynamicFunctionCode;
    };
}
}

#endif
