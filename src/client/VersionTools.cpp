/*
 * Sorts a peer's version text by its leading label into a kind, looks up the version in which that
 * kind gained a feature, and compares the two to give a level of 0, 1 or 2. One row table feeds
 * the lookup tables, which are built on first use and only read afterwards. The comparison takes
 * the first version number out of each text, splits it into digit runs and compares them from left
 * to right.
 */
#include "client/VersionTools.h"

#include "client/tools/QXException.h"
#include "client/tools/xImmortal.h"

#include <iostream>
#include <utility>

namespace PelloxData {

namespace {

struct VersionRow {
    VersionTools::DriverType type;
    const char* label;
    const char* timestampIntroduced;
    const char* schemaSupportIntroduced;
};

// The order of the rows does not matter as long as no label is the beginning of another, ignoring
// case: the lookup walks an unordered table and takes the first label that fits.
constexpr VersionRow kVersionRows[] = {
    {VersionTools::DRIVER_CLIENT, "PelloxClient", "PelloxClient 3.3.0 - rev", "PelloxClient 3.4.0 - rev"},
    {VersionTools::DRIVER_SERVER, "PelloxServer", "PelloxServer 3.3.0 - rev", "PelloxServer 3.4.0 - rev"},
    {VersionTools::DRIVER_ODBC, "ODBC", "ODBC version: 3.3.0.0", "ODBC version: 3.7.0.0"},
    {VersionTools::DRIVER_JDBC, "jdbc", "jdbc 3.3", "jdbc 3.6"},
};

constexpr std::size_t kInitialBuckets = 11;

// The first version number of a text; the unescaped dot takes any single
// character between the numbers.
const char* const kVersionPattern = "([0-9]+(.[0-9]+)*)";
const char* const kNumberPattern = "([0-9]+)";

// Gives "3.4.1" for "PelloxClient 3.4.1 R2 - rev": the space after the 1 could pass for a
// separator, but no digit follows it. A text without digits gives an empty string.
std::string firstMatch(const std::string& text)
{
    const boost::regex pattern(kVersionPattern);
    boost::smatch match;
    return boost::regex_search(text, match, pattern) ? match.str(0) : std::string();
}

// Digit runs compared as the numbers they write, whatever their length.
int compareNumberTexts(const std::string& a, const std::string& b)
{
    // Leading zeros are skipped, so "022" equals "22", and a run of zeros only becomes empty.
    // After that the longer run is the larger number ("9" is below "10"), and equal lengths
    // compare as text. Nothing is converted to an integer, so long runs cannot overflow.
    const std::size_t aStart = std::min(a.find_first_not_of('0'), a.size());
    const std::size_t bStart = std::min(b.find_first_not_of('0'), b.size());
    const std::size_t aLength = a.size() - aStart;
    const std::size_t bLength = b.size() - bStart;
    if (aLength != bLength) {
        return aLength < bLength ? -1 : 1;
    }
    const int c = a.compare(aStart, aLength, b, bStart, bLength);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Kind of peer to the introduction version of one feature.
VersionTools::VersionTable versionTable(const char* const VersionRow::*column)
{
    // The member pointer picks which version column of the rows goes into the table, so both
    // feature tables share the same set of kinds.
    VersionTools::VersionTable table(kInitialBuckets);
    for (const VersionRow& row : kVersionRows) {
        table.emplace(row.type, row.*column);
    }
    return table;
}

[[noreturn]] void versionError(const std::string& text)
{
    throw QXException(UserMessage(), TechMessage::plain(PelloxLog::SEVERITY_ERROR, PelloxLog::CATEGORY_GENERAL, text),
                      "CompareVersions", "VersionTools", __LINE__);
}

} // namespace

const VersionTools::LabelTable& VersionTools::s_driverLabelToDriverType()
{
    // A local static is initialised once, on the first call, even when several threads arrive
    // together.
    static const xImmortal<LabelTable> table([] {
        LabelTable t(kInitialBuckets);
        for (const VersionRow& row : kVersionRows) {
            t.emplace(row.label, row.type);
        }
        return new LabelTable(std::move(t));
    });
    return *table;
}

const VersionTools::VersionTable& VersionTools::s_driverTypeToTimestampIntroductionVersion()
{
    static const xImmortal<VersionTable> table(
        [] { return new VersionTable(versionTable(&VersionRow::timestampIntroduced)); });
    return *table;
}

const VersionTools::VersionTable& VersionTools::s_driverTypeToSchemaSupportIntroductionVersion()
{
    static const xImmortal<VersionTable> table(
        [] { return new VersionTable(versionTable(&VersionRow::schemaSupportIntroduced)); });
    return *table;
}

VersionTools::DriverType VersionTools::determineDriverType(const std::string& version)
{
    // ASCII rules, whatever the application's locale: the labels are ASCII.
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    // The label must stand at the very start of the text, in upper or lower case: "JDBC 3.6" is
    // DRIVER_JDBC, while a text with something before the label is DRIVER_NONE.
    for (const auto& entry : s_driverLabelToDriverType()) {
        const std::string& label = entry.first;
        if (version.size() < label.size()) {
            continue;
        }
        bool matches = true;
        for (std::size_t i = 0; i < label.size() && matches; ++i) {
            matches = upper(version[i]) == upper(label[i]);
        }
        if (matches) {
            return entry.second;
        }
    }
    return DRIVER_NONE;
}

std::string VersionTools::introductionFor(const VersionTable& table, const std::string& version)
{
    // DRIVER_NONE has no row, so an unknown peer gives an empty string, which levelFor reads as
    // level 0.
    auto it = table.find(determineDriverType(version));
    return it == table.end() ? std::string() : it->second;
}

int VersionTools::levelFor(const VersionTable& table, const std::string& version)
{
    const std::string introduced = introductionFor(table, version);
    if (introduced.empty()) {
        return 0;
    }
    // Level 1 is a known kind older than the feature, level 2 one that has it. For schema support
    // "jdbc 3.5" gives 1 and "jdbc 3.6" gives 2; a labelled text without any number compares as
    // older and gives 1.
    return CompareVersions(version, introduced) < 0 ? 1 : 2;
}

TimestampFormat VersionTools::getSupportedTimestampFormat(const std::string& version)
{
    // The levels 0, 1 and 2 are cast straight to the enum, so its values NONE, SECONDS and JULIAN
    // must keep these numbers.
    return static_cast<TimestampFormat>(levelFor(s_driverTypeToTimestampIntroductionVersion(), version));
}

std::string VersionTools::getTimestampIntroductionVersion(const std::string& version)
{
    return introductionFor(s_driverTypeToTimestampIntroductionVersion(), version);
}

int VersionTools::getSupportedSchemaSupportFormat(const std::string& version)
{
    return levelFor(s_driverTypeToSchemaSupportIntroductionVersion(), version);
}

std::string VersionTools::getSchemaSupportIntroductionVersion(const std::string& version)
{
    return introductionFor(s_driverTypeToSchemaSupportIntroductionVersion(), version);
}

int VersionTools::CompareVersions(const std::string& a, const std::string& b)
{
    try {
        return CompareVersionsNumbers(firstMatch(a), firstMatch(b));
    } catch (const boost::regex_error& e) {
        versionError(std::string(e.what()) + ". regex error code:" + std::to_string(static_cast<int>(e.code())) +
                     "\n");
    } catch (const QXException&) {
        // Placed ahead of the general handler so that a QXException goes on unchanged instead of
        // being wrapped again.
        throw;
    } catch (const std::exception& e) {
        versionError(e.what());
    }
}

int VersionTools::CompareVersionsNumbers(const std::string& a, const std::string& b)
{
    std::vector<std::string> numbersA;
    std::vector<std::string> numbersB;
    ExtractNumbers(a, numbersA);
    ExtractNumbers(b, numbersB);
    for (std::size_t i = 0; i < numbersA.size() && i < numbersB.size(); ++i) {
        const int c = compareNumberTexts(numbersA[i], numbersB[i]);
        if (c != 0) {
            return c;
        }
    }
    // When all shared numbers are equal, the text with more of them is newer, even if the rest are
    // zeros: "3.3" ranks below "3.3.0".
    if (numbersA.size() != numbersB.size()) {
        return numbersA.size() < numbersB.size() ? -1 : 1;
    }
    return 0;
}

void VersionTools::ExtractNumbers(const std::string& text, std::vector<std::string>& numbers)
{
    const boost::regex pattern(kNumberPattern);
    auto from = text.cbegin();
    boost::smatch match;
    // The pattern needs at least one digit, so each match moves the start forward and the loop
    // ends.
    while (boost::regex_search(from, text.cend(), match, pattern)) {
        numbers.push_back(match.str(0));
        from = match[0].second;
    }
}

std::string VersionTools::getPelloxClientVersion()
{
    // The text starts with the client label, so determineDriverType sorts it as DRIVER_CLIENT;
    // 3.4.1 is past both introduction versions of that kind.
    return std::string("PelloxClient ") + "3.4.1 R2 - rev" + " ";
}

bool VersionTools::MatchAndPrint(const std::string& text, const boost::regex& pattern, boost::smatch& match)
{
    // The match refers into the searched text, so the caller must keep that text alive and
    // unchanged while using it.
    if (!boost::regex_search(text, match, pattern)) {
        return false;
    }
    std::cout << "match[0] = " << match.str(0) << "\n";
    return true;
}

void VersionTools::printBigger(int comparison, const std::string& a, const std::string& b)
{
    // Tests for exactly 1 and -1, the values CompareVersions returns; any other number would print
    // as equal.
    if (comparison == 1) {
        std::cout << a << " is bigger than " << b << std::endl;
    } else if (comparison == -1) {
        std::cout << b << " is bigger than " << a << std::endl;
    } else {
        std::cout << b << " equal to " << a << std::endl;
    }
}

void VersionTools::test()
{
    const std::string base = "3.2.0 - rev ";
    // Against 3.2.0 these print bigger, bigger, smaller and bigger: 212 and 1212 exceed 2 as
    // numbers, and 2 is below 3.
    for (const char* version : {"3.212.022 - rev ", "323.22 - rev ", "2 - rev ", "3.1212.022 - rev "}) {
        printBigger(CompareVersions(version, base), version, base);
    }
}

} // namespace PelloxData
