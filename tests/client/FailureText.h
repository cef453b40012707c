// The display text of whatever a call throws ("" when it throws nothing), so
// that tests compare failures by the text a user would see.
#pragma once

#include "client/tools/QXException.h"

#include <exception>
#include <string>

namespace ClientTest {

template <typename Call>
std::string failureText(Call call)
{
    try {
        call();
    } catch (const std::exception& e) {
        return PelloxData::QXException::getDisplayMessage(e);
    }
    return "";
}

inline bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace ClientTest
