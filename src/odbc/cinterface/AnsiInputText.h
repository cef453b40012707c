// An ANSI text argument made into SQLWCHAR text for the wide operation: the
// application's bytes (application encoding; SQL_NTS allowed) converted
// into a temporary buffer in the driver manager's encoding, terminated, and
// its new length. A null text stays null with its length unchanged; a
// negative length other than SQL_NTS is refused with HY090 before anything
// is decoded.
#ifndef KOLVO_ODBC_ANSIINPUTTEXT_H
#define KOLVO_ODBC_ANSIINPUTTEXT_H

#include "support/AutoArrayPtr.h"

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class AnsiInputText
    {
    public:
        // in_lengthInBytes: the wide operation counts this text in bytes
        // (attribute and field values), else in code units.
        AnsiInputText(const SQLCHAR* in_text, int64_t in_length, bool in_lengthInBytes);

        AnsiInputText(const AnsiInputText&) = delete;
        AnsiInputText& operator=(const AnsiInputText&) = delete;

        // Null for a null text.
        SQLWCHAR* Get() const { return reinterpret_cast<SQLWCHAR*>(m_buffer.Get()); }
        // The converted length (never SQL_NTS), or the given one for a null
        // text.
        SQLINTEGER GetLength() const { return m_length; }

    private:
        Support::AutoArrayPtr<unsigned char> m_buffer;
        SQLINTEGER m_length;
    };
}
}

#endif
