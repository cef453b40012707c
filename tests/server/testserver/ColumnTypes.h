// How the test server types its result columns: SQLite declared types and
// script type names to protocol column types, and the ODBC facts the catalog
// answer gives for each type.
#pragma once

#include "protocol/PelloxMessages.pb.h"

#include <optional>
#include <string>

namespace PelloxTest {

using PelloxDataMessage::ColumnType;

// The declared type of an SQLite column: INTEGER/INT, BIGINT, SMALLINT (and
// TINYINT), REAL, DOUBLE/FLOAT, CHAR, VARCHAR/TEXT (and other character
// types), TIMESTAMP/DATETIME/DATE, BOOLEAN as SMALLINT; any other declaration by SQLite's affinity
// rules (integers as BIGINT, anything numeric as DOUBLE, the rest VARCHAR).
// Empty (an expression): nullopt, the values decide.
std::optional<ColumnType> columnTypeOfDeclared(const std::string& declared);

// A protocol type by its schema name ("INTEGER", "DATE", ...), any case.
std::optional<ColumnType> columnTypeByName(const std::string& name);

// The type the driver can read (BIGINT, CHAR, VARCHAR, DOUBLE, INTEGER, REAL,
// SMALLINT, TIMESTAMP).
bool isSupportedColumnType(ColumnType type);

// Catalog facts of a type: ODBC SQL type code, column size, buffer length,
// decimal digits (-1: NULL), radix (0: NULL), SQL_DATA_TYPE, datetime subcode
// (0: NULL). Character sizes come from the declared length when there is one.
struct OdbcTypeFacts {
    int dataType;
    int columnSize;
    int bufferLength;
    int decimalDigits;
    int radix;
    int sqlDataType;
    int datetimeSub;
};
OdbcTypeFacts odbcFactsOf(ColumnType type, int declaredLength);

// The length in "VARCHAR(20)"; 0 when none.
int declaredLengthOf(const std::string& declared);

} // namespace PelloxTest
