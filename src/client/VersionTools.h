// Feature levels from a peer's version text: the text begins with a label
// naming the kind of peer; each feature has, per kind, the version of the
// release that introduced it. Version numbers compare as numbers.
#pragma once

#include "client/TimestampFormat.h"

#include <boost/regex.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace PelloxData {

class VersionTools {
public:
    enum DriverType : int { DRIVER_NONE = 0, DRIVER_CLIENT = 1, DRIVER_SERVER = 2, DRIVER_ODBC = 3, DRIVER_JDBC = 4 };

    static DriverType determineDriverType(const std::string& version);
    static TimestampFormat getSupportedTimestampFormat(const std::string& version);
    static std::string getTimestampIntroductionVersion(const std::string& version);
    static int getSupportedSchemaSupportFormat(const std::string& version);
    static std::string getSchemaSupportIntroductionVersion(const std::string& version);

    // -1, 0 or 1 as a is older than, equal to or newer than b. Throws
    // QXException on a regular-expression error.
    static int CompareVersions(const std::string& a, const std::string& b);
    static int CompareVersionsNumbers(const std::string& a, const std::string& b);
    // Appends every run of digits of text.
    static void ExtractNumbers(const std::string& text, std::vector<std::string>& numbers);

    static std::string getPelloxClientVersion();
    static bool MatchAndPrint(const std::string& text, const boost::regex& pattern, boost::smatch& match);
    static void printBigger(int comparison, const std::string& a, const std::string& b);
    static void test();

    using LabelTable = std::unordered_map<std::string, DriverType>;
    using VersionTable = std::unordered_map<int, std::string>;
    static const LabelTable& s_driverLabelToDriverType();
    static const VersionTable& s_driverTypeToTimestampIntroductionVersion();
    static const VersionTable& s_driverTypeToSchemaSupportIntroductionVersion();

private:
    static int levelFor(const VersionTable& table, const std::string& version);
    static std::string introductionFor(const VersionTable& table, const std::string& version);
};

} // namespace PelloxData
