// Which timestamp encoding and which catalog-command form a server version
// text stands for, by the rule the driver's version tools apply: the text must
// begin with a known label (any case), "PelloxServer" above all; its first
// version number (digit runs joined by any one character: "3.4", "3-4" and
// "3 4" alike) is compared, number by number, with the label's introduction
// versions.
#pragma once

#include <string>

namespace PelloxTest {

// 0: no known label; 1: older than the introduction version; 2: from it on.
int timestampLevelOf(const std::string& serverVersion);
int schemaLevelOf(const std::string& serverVersion);

} // namespace PelloxTest
