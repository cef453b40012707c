/*
 * Turns declared SQLite types and script type names into protocol column types, and those into the
 * numbers of the catalog answer. A declaration goes through columnTypeOfDeclared() for its type
 * and declaredLengthOf() for its length, and odbcFactsOf() combines the two.
 */
#include "ColumnTypes.h"

#include "TextTools.h"

#include <cstdlib>

namespace PelloxTest {

namespace {

using namespace PelloxDataMessage;

// The declared type without a length or precision and without blanks around.
std::string baseName(const std::string& declared)
{
    // Without a parenthesis find() gives npos and substr() keeps the whole text; "varchar(20)"
    // becomes "VARCHAR".
    return toUpper(trim(declared.substr(0, declared.find('('))));
}

constexpr int kDefaultCharLength = 4096;

} // namespace

std::optional<ColumnType> columnTypeOfDeclared(const std::string& declared)
{
    const std::string name = baseName(declared);
    if (name.empty()) {
        return std::nullopt;
    }
    struct Exact {
        const char* name;
        ColumnType type;
    };
    static const Exact kExact[] = {
        {"INTEGER", INTEGER},     {"INT", INTEGER},       {"BIGINT", BIGINT},
        {"SMALLINT", SMALLINT},   {"TINYINT", SMALLINT},  {"REAL", REAL},
        {"DOUBLE", DOUBLE},       {"DOUBLE PRECISION", DOUBLE}, {"FLOAT", DOUBLE},
        {"CHAR", CHAR},           {"CHARACTER", CHAR},    {"VARCHAR", VARCHAR},
        {"TEXT", VARCHAR},        {"TIMESTAMP", TIMESTAMP}, {"DATETIME", TIMESTAMP},
        {"DATE", TIMESTAMP},      {"BOOLEAN", SMALLINT},
    };
    // Exact names must come before the substring rules, which would make SMALLINT a BIGINT because
    // it contains INT.
    for (const Exact& e : kExact) {
        if (name == e.name) {
            return e.type;
        }
    }
    // SQLite's affinity rules, in their order.
    if (name.find("INT") != std::string::npos) {
        return BIGINT;
    }
    if (name.find("CHAR") != std::string::npos || name.find("CLOB") != std::string::npos ||
        name.find("TEXT") != std::string::npos || name.find("BLOB") != std::string::npos) {
        return VARCHAR;
    }
    // Names without any of those parts end here: "DECIMAL(10,2)" is cut to DECIMAL and becomes
    // DOUBLE.
    return DOUBLE;
}

// Accepts any type name the protocol knows, also one the driver cannot read;
// isSupportedColumnType() makes that distinction.
std::optional<ColumnType> columnTypeByName(const std::string& name)
{
    ColumnType type;
    if (ColumnType_Parse(toUpper(name), &type)) {
        return type;
    }
    return std::nullopt;
}

bool isSupportedColumnType(ColumnType type)
{
    switch (type) {
    case BIGINT:
    case CHAR:
    case VARCHAR:
    case DOUBLE:
    case INTEGER:
    case REAL:
    case SMALLINT:
    case TIMESTAMP:
        return true;
    default:
        return false;
    }
}

int declaredLengthOf(const std::string& declared)
{
    auto open = declared.find('(');
    if (open == std::string::npos) {
        return 0;
    }
    // atoi stops at the first character that is no digit, so "DECIMAL(10,2)" gives 10, and "(max)"
    // gives 0 like a missing length.
    int n = std::atoi(declared.c_str() + open + 1);
    return n > 0 ? n : 0;
}

OdbcTypeFacts odbcFactsOf(ColumnType type, int declaredLength)
{
    const int chars = declaredLength > 0 ? declaredLength : kDefaultCharLength;
    // The values follow the field order of OdbcTypeFacts. The declared length matters only to CHAR
    // and the default case: VARCHAR(20) has size and buffer length 20, a plain VARCHAR 4096.
    // TIMESTAMP alone has a subcode and a sqlDataType that differs from its dataType.
    switch (type) {
    case INTEGER:
        return {4, 10, 4, 0, 10, 4, 0};
    case SMALLINT:
        return {5, 5, 2, 0, 10, 5, 0};
    case BIGINT:
        return {-5, 19, 8, 0, 10, -5, 0};
    case REAL:
        return {7, 7, 4, -1, 10, 7, 0};
    case DOUBLE:
        return {8, 15, 8, -1, 10, 8, 0};
    case TIMESTAMP:
        return {93, 26, 16, 6, 0, 9, 3};
    case CHAR:
        return {1, chars, chars, -1, 0, 1, 0};
    default:
        return {12, chars, chars, -1, 0, 12, 0};
    }
}

} // namespace PelloxTest
