// Checks on the key and parameters of a raised ErrorException.
#ifndef KOLVO_TESTS_PLATFORM_EXCEPTIONMATCHERS_H
#define KOLVO_TESTS_PLATFORM_EXCEPTIONMATCHERS_H

#include "support/ErrorException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

inline std::string Utf8(const Kolvo::Support::kolvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
}

// The key followed by the parameters, so one comparison shows everything.
inline std::vector<std::string> KeyAndParams(const Kolvo::Support::ErrorException& in_exception)
{
    std::vector<std::string> result;
    result.push_back(Utf8(in_exception.GetMessageKeyOrText()));
    for (const Kolvo::Support::kolvo_wstring& param : in_exception.GetMessageParams())
    {
        result.push_back(Utf8(param));
    }
    return result;
}

// Runs the action and returns the key and parameters of the ErrorException
// it raised; a single "<no exception>" when it raised none.
inline std::vector<std::string> RaisedKeyAndParams(const std::function<void()>& in_action)
{
    try
    {
        in_action();
    }
    catch (const Kolvo::Support::ErrorException& e)
    {
        return KeyAndParams(e);
    }
    return { "<no exception>" };
}

#endif
