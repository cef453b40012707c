// The message of a QXException that the user is shown.
#pragma once

#include "client/tools/StructuredInfo.h"

namespace PelloxData {

class UserMessage : public StructuredInfo {
public:
    // Format text "[1] Dummy info.", no text: the default user message.
    UserMessage();
    // A null format leaves both texts empty.
    explicit UserMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // Both texts are `text`, never read as a format.
    static UserMessage plain(const std::string& text);
};

} // namespace PelloxData
