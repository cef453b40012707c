#include "VersionLevels.h"

#include "TextTools.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace PelloxTest {

namespace {

const char kServerLabel[] = "PelloxServer";

bool hasServerLabel(const std::string& text)
{
    const std::string label = kServerLabel;
    return toUpper(text.substr(0, label.size())) == toUpper(label);
}

// The numbers of the first "digits(.digits)*" run of the text.
std::vector<std::uint64_t> firstVersionNumbers(const std::string& text)
{
    std::vector<std::uint64_t> numbers;
    std::size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        std::uint64_t n = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            n = n > 1000000000u ? n : n * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
        }
        numbers.push_back(n);
        if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            ++i;
        } else {
            break;
        }
    }
    return numbers;
}

int levelOf(const std::string& text, const std::vector<std::uint64_t>& introduced)
{
    if (!hasServerLabel(text)) {
        return 0;
    }
    // A list that is the beginning of the other is the older one.
    return firstVersionNumbers(text) < introduced ? 1 : 2;
}

} // namespace

int timestampLevelOf(const std::string& serverVersion)
{
    return levelOf(serverVersion, {3, 3, 0});
}

int schemaLevelOf(const std::string& serverVersion)
{
    return levelOf(serverVersion, {3, 4, 0});
}

} // namespace PelloxTest
