// Which timestamp encoding and which catalog-command form a server version
// text stands for, as the driver reads it: the text must begin with the label
// "PelloxServer" (any case); its first version number is compared, number by
// number, with 3.3.0 (timestamps) and 3.4.0 (schemas).
#pragma once

#include <string>

namespace PelloxTest {

// 0: not a server label; 1: older than the introduction version; 2: from it on.
int timestampLevelOf(const std::string& serverVersion);
int schemaLevelOf(const std::string& serverVersion);

} // namespace PelloxTest
