// Text helpers of the SQL engine.
#ifndef KOLVO_SQLENGINE_SETEXTHELPERS_H
#define KOLVO_SQLENGINE_SETEXTHELPERS_H

#include "support/kolvo_wstring.h"

#include <cstddef>
#include <string>

namespace Kolvo
{
namespace SQLEngine
{
    // UTF-8 text (keys, names, token texts) as a wide string, the same
    // whatever the application's encoding; a null pointer gives the empty
    // string.
    Kolvo::Support::kolvo_wstring SEUtf8(const char* in_text);
    Kolvo::Support::kolvo_wstring SEUtf8(const char* in_text, size_t in_length);

    // The text as UTF-8 bytes.
    std::string SEToUtf8(const Kolvo::Support::kolvo_wstring& in_text);

    // Upper case by ASCII rules only: keywords and reserved words must not
    // depend on the locale (a Turkish locale would upper-case "i" to a dotted
    // capital I).
    Kolvo::Support::kolvo_wstring SEAsciiUpper(const Kolvo::Support::kolvo_wstring& in_text);

    // ASCII comparison ignoring case of a NUL-terminated text with another.
    bool SEAsciiEqualsIgnoreCase(const char* in_left, const char* in_right);
}
}

#endif
