// The scalar functions of the ODBC escapes, as the driver writes them when it
// regenerates a statement, for the test server's SQLite: the functions SQLite
// lacks (or names otherwise) are registered with the meaning ODBC gives them,
// and the few words of those calls that SQLite's grammar cannot take are
// rewritten before a statement is prepared.
//
// Registered (any case): UCASE, LCASE, CONCAT, LOCATE (2 or 3 arguments),
// LEFT, RIGHT, SPACE, ASCII, CHR (the driver's name for a call of char),
// COT, RAND (0 or 1 argument), LOG (1 argument: the natural logarithm),
// NOW, CURDATE, YEAR, MONTH, QUARTER, WEEK, DAYOFMONTH, DAYOFWEEK, HOUR,
// MINUTE, SECOND, TIMESTAMPADD and TIMESTAMPDIFF. Date and time arguments are
// texts "YYYY-MM-DD[ HH:MM[:SS[.f]]]" (HOUR, MINUTE and SECOND also take
// "HH:MM[:SS]"); results of TIMESTAMPADD are such texts, with a fraction
// only when there is one. UCASE and LCASE map letters as Unicode does, in
// no particular language ('Kraków' gives 'KRAKÓW'). A NULL argument gives
// NULL.
#pragma once

#include <string>

struct sqlite3;

namespace PelloxTest {

// Throws std::runtime_error when SQLite refuses a registration.
void registerOdbcFunctions(sqlite3* db);

// The statement with, outside literals and quoted names, the interval words
// SQL_TSI_* as text literals (SQLite would take them for columns), a LEFT
// or RIGHT directly followed by "(" quoted (SQLite reserves both words for
// joins; a quoted name before "(" is a call), and the words DATE and TIME
// dropped before a text literal (SQLite has no such literals; its dates and
// times are texts).
std::string odbcDialect(const std::string& sql);

} // namespace PelloxTest
