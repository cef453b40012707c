// The text forms of the value classes, which all parse with
// Set(const char*, size_t, bool) and have a constructor of the same
// arguments: the other forms (a terminated text, where a null pointer counts
// as empty; a std::string; a wide text, converted to UTF-8 first) forward to
// those two. For the source files of the classes, inside namespace
// Kolvo::Support.
#ifndef KOLVO_TYPEDDATA_TEXTFORMS_H
#define KOLVO_TYPEDDATA_TEXTFORMS_H

#include "support/kolvo_wstring.h"

#include <cstring>
#include <string>

#define KOLVO_TEXT_FORMS(X) \
    X::X(const char* in_text, bool in_throwOnError) : \
        X(in_text, (nullptr == in_text) ? 0 : std::strlen(in_text), in_throwOnError) \
    { \
    } \
    X::X(const std::string& in_text, bool in_throwOnError) : X(in_text.data(), in_text.size(), in_throwOnError) \
    { \
    } \
    X::X(const kolvo_wstring& in_text, bool in_throwOnError) : X(in_text.GetAsAnsiString(ENC_UTF8), in_throwOnError) \
    { \
    } \
    void X::Set(const char* in_text, bool in_throwOnError) \
    { \
        Set(in_text, (nullptr == in_text) ? 0 : std::strlen(in_text), in_throwOnError); \
    } \
    void X::Set(const std::string& in_text, bool in_throwOnError) \
    { \
        Set(in_text.data(), in_text.size(), in_throwOnError); \
    } \
    void X::Set(const kolvo_wstring& in_text, bool in_throwOnError) \
    { \
        Set(in_text.GetAsAnsiString(ENC_UTF8), in_throwOnError); \
    }

#endif
