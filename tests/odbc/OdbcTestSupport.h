// Shared helpers of the ODBC layer's tests: the platform object and the
// settings reader in place, the message source over the message files
// beside the test binary, and SQLWCHAR text in the driver manager's
// encoding (2-byte or 4-byte code units, by the binary's main).
#ifndef KOLVO_TESTS_ODBC_ODBCTESTSUPPORT_H
#define KOLVO_TESTS_ODBC_ODBCTESTSUPPORT_H

#include "support/IMessageSource.h"
#include "support/SharedPtr.h"
#include "support/kolvo_wstring.h"

#include <string>
#include <vector>

namespace KolvoTest
{
    // The settings reader over an empty file, the platform object, and the
    // driver manager's encoding of the binary; idempotent.
    void UseOdbcTestProcess();

    // A new message source over the message files beside the binary.
    Kolvo::Support::SharedPtr<Kolvo::Support::IMessageSource> NewMessageSource();

    // Bytes per SQLWCHAR code unit under the process's driver-manager encoding.
    int UnitSize();

    // A zeroed buffer of that many code units, plus room to see overruns.
    std::vector<unsigned char> SqlWcharBuffer(size_t in_units);

    // The UTF-8 text of the first in_units code units of a buffer, or up to
    // its terminator when in_units is -1.
    std::string ReadSqlWchar(const void* in_buffer, int in_units = -1);

    // The text as SQLWCHAR code units with a terminator.
    std::vector<unsigned char> ToSqlWchar(const std::string& in_utf8);

    // UTF-8 of a wide string.
    std::string Utf8(const Kolvo::Support::kolvo_wstring& in_text);
}

#endif
