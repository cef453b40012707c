// The cells of the SQL-to-C table, as data: one line per SQL type (rows 39
// to 78), one mark per C type (columns 0 to 34, grouped by five): 'X' a
// cell, '.' none. Every other cell of the 80 x 80 table is empty.
//
// The C types 7 (C_TINYINT), 12 (C_SHORT) and 15 (C_LONG) have cells, but no
// C description carries them, so nothing reaches those cells. Of them,
// CHAR to C_LONG and NUMERIC and DECIMAL to C_LONG are cells here while the
// other character types have none; INTEGER to C_INTERVAL_MINUTE_TO_SECOND
// is the one pair of its rows without a cell.
//
// The character cells (rows 39 to 44, columns C_CHAR and C_WCHAR) are built
// by SqlToCIdentCharCvtBuilder, all others by DorvSqlToCDefaultBuilder.
#ifndef KOLVO_CONVERSION_SQLTOC_SQLTOCCELLLIST_H
#define KOLVO_CONVERSION_SQLTOC_SQLTOCCELLLIST_H

#include "typeddata/TDWType.h"

#include <cstddef>

namespace Kolvo
{
namespace Support
{
    constexpr int SQL_TO_C_FIRST_ROW = TDW_SQL_CHAR;
    constexpr int SQL_TO_C_LAST_ROW = TDW_SQL_GUID;
    constexpr int SQL_TO_C_COLUMNS = TDW_SQL_C_GUID + 1;

    //                                                  0     5     10    15    20    25    30
    constexpr const char* SQL_TO_C_CELLS[SQL_TO_C_LAST_ROW - SQL_TO_C_FIRST_ROW + 1] = {
        /* 39 CHAR                      */ "XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX",
        /* 40 VARCHAR                   */ "XXXXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX",
        /* 41 LONGVARCHAR               */ "XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX",
        /* 42 WCHAR                     */ "XXXXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX",
        /* 43 WVARCHAR                  */ "XXXXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX",
        /* 44 WLONGVARCHAR              */ "XXXXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX",
        /* 45 BIT                       */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 46 BINARY                    */ "X.XX. ..... ..... ..... ..... ..... .....",
        /* 47 VARBINARY                 */ "X.XX. ..... ..... ..... ..... ..... .....",
        /* 48 LONGVARBINARY             */ "X.XX. ..... ..... ..... ..... ..... .....",
        /* 49 NUMERIC                   */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 50 DECIMAL                   */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 51 TINYINT (signed)          */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 52 TINYINT (unsigned)        */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 53 SMALLINT (signed)         */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 54 SMALLINT (unsigned)       */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 55 INTEGER (signed)          */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXX. XXXX.",
        /* 56 INTEGER (unsigned)        */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 57 BIGINT (signed)           */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 58 BIGINT (unsigned)         */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 59 REAL                      */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 60 FLOAT                     */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 61 DOUBLE                    */ "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX.",
        /* 62 TYPE_DATE                 */ "X.XX. ..... ..... ...X. X.... ..... .....",
        /* 63 TYPE_TIME                 */ "X.XX. ..... ..... ....X X.... ..... .....",
        /* 64 TYPE_TIMESTAMP            */ "X.XX. ..... ..... ...XX X.... ..... .....",
        /* 65 INTERVAL_DAY              */ "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X...",
        /* 66 INTERVAL_DAY_TO_HOUR      */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 67 INTERVAL_DAY_TO_MINUTE    */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 68 INTERVAL_DAY_TO_SECOND    */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 69 INTERVAL_HOUR             */ "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X...",
        /* 70 INTERVAL_HOUR_TO_MINUTE   */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 71 INTERVAL_HOUR_TO_SECOND   */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 72 INTERVAL_MINUTE           */ "X.XXX XX.XX XXXXX X.... .XXXX XXXXX .X...",
        /* 73 INTERVAL_MINUTE_TO_SECOND */ "X.XX. ..... ..... ..... .XXXX XXXXX .X...",
        /* 74 INTERVAL_MONTH            */ "X.XXX XXXXX XXXXX X.... ..... ..... X.XX.",
        /* 75 INTERVAL_SECOND           */ "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X...",
        /* 76 INTERVAL_YEAR             */ "X.XXX XXXXX XXXXX X.... ..... ..... X.XX.",
        /* 77 INTERVAL_YEAR_TO_MONTH    */ "X.XX. ..... ..... ..... ..... ..... X.XX.",
        /* 78 GUID                      */ "X.XX. ..... ..... ..... ..... ..... ....X",
    };

    // Whether the table has a cell for the pair.
    constexpr bool IsSqlToCCell(int in_sqlType, int in_cType)
    {
        if (in_sqlType < SQL_TO_C_FIRST_ROW || in_sqlType > SQL_TO_C_LAST_ROW || in_cType < 0 ||
            in_cType >= SQL_TO_C_COLUMNS)
        {
            return false;
        }
        const char* marks = SQL_TO_C_CELLS[in_sqlType - SQL_TO_C_FIRST_ROW];
        int column = 0;
        for (size_t i = 0; marks[i] != '\0'; ++i)
        {
            if (marks[i] == ' ')
            {
                continue;
            }
            if (column == in_cType)
            {
                return marks[i] == 'X';
            }
            ++column;
        }
        return false;
    }

    // The cells that SqlToCIdentCharCvtBuilder builds.
    constexpr bool IsSqlToCCharacterCell(int in_sqlType, int in_cType)
    {
        return in_sqlType >= TDW_SQL_CHAR && in_sqlType <= TDW_SQL_WLONGVARCHAR &&
               (in_cType == TDW_SQL_C_CHAR || in_cType == TDW_SQL_C_WCHAR);
    }
}
}

#endif
