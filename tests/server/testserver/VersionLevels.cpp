#include "VersionLevels.h"

#include "TextTools.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace PelloxTest {

namespace {

struct LabelRow {
    const char* label;
    std::vector<std::uint64_t> timestampIntroduced;
    std::vector<std::uint64_t> schemaIntroduced;
};

// The kinds of peer the driver knows, with their introduction versions.
const std::vector<LabelRow>& labelRows()
{
    static const std::vector<LabelRow> rows = {
        {"PelloxServer", {3, 3, 0}, {3, 4, 0}},
        {"PelloxClient", {3, 3, 0}, {3, 4, 0}},
        {"ODBC", {3, 3, 0, 0}, {3, 7, 0, 0}},
        {"jdbc", {3, 3}, {3, 6}},
    };
    return rows;
}

const LabelRow* labelOf(const std::string& text)
{
    for (const LabelRow& row : labelRows()) {
        const std::string label = row.label;
        if (toUpper(text.substr(0, label.size())) == toUpper(label)) {
            return &row;
        }
    }
    return nullptr;
}

bool isDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// The numbers of the first run of digits joined by single characters of any
// kind ("3.4.0", "3-4", "3 4 0").
std::vector<std::uint64_t> firstVersionNumbers(const std::string& text)
{
    std::vector<std::uint64_t> numbers;
    std::size_t i = 0;
    while (i < text.size() && !isDigit(text[i])) {
        ++i;
    }
    while (i < text.size() && isDigit(text[i])) {
        std::uint64_t n = 0;
        while (i < text.size() && isDigit(text[i])) {
            n = n > 1000000000u ? n : n * 10 + static_cast<unsigned>(text[i] - '0');
            ++i;
        }
        numbers.push_back(n);
        if (i + 1 < text.size() && isDigit(text[i + 1])) {
            ++i;
        } else {
            break;
        }
    }
    return numbers;
}

int levelOf(const std::string& text, std::vector<std::uint64_t> LabelRow::*introduced)
{
    const LabelRow* row = labelOf(text);
    if (row == nullptr) {
        return 0;
    }
    // A list that is the beginning of the other is the older one.
    return firstVersionNumbers(text) < row->*introduced ? 1 : 2;
}

} // namespace

int timestampLevelOf(const std::string& serverVersion)
{
    return levelOf(serverVersion, &LabelRow::timestampIntroduced);
}

int schemaLevelOf(const std::string& serverVersion)
{
    return levelOf(serverVersion, &LabelRow::schemaIntroduced);
}

} // namespace PelloxTest
