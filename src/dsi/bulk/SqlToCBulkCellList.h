// The cells of the bulk converter table, as data: one list per family of
// source types, one line per SQL type, one mark per C type (columns 0 to 37,
// grouped by five):
//   'X' a converter over the pair's own kernel,
//   'C' a character cell, whose builder chooses between copying and
//       re-encoding the text,
//   '.' no bulk converter.
// Rows 39 to 80 are listed; every other cell of the 81 x 81 table is empty.
//
// Columns 35 (C_DEFAULT, resolved before the lookup), 36 (C_XML) and 37
// (custom C type) are empty throughout. Column 15 (C_LONG) has cells in some
// rows only, and INTERVAL_MINUTE has none in column 7 (C_TINYINT); no C
// description carries 7, 12 or 15, so nothing reaches those columns.
#ifndef KOLVO_DSI_BULK_SQLTOCBULKCELLLIST_H
#define KOLVO_DSI_BULK_SQLTOCBULKCELLLIST_H

#include "typeddata/TDWType.h"

#include <cstddef>

namespace Kolvo
{
namespace DSI
{
namespace Impl
{
    // Both row bounds are inclusive, so loops over them run with <= and visit 80 - 39 + 1 = 42
    // rows.
    constexpr int SQL_TO_C_BULK_FIRST_ROW = Support::TDW_SQL_CHAR;
    constexpr int SQL_TO_C_BULK_LAST_ROW = Support::TDW_SQL_CUSTOM;
    // A count, not an index: the last column is 37, so the limit is 38 and loops run with <.
    constexpr int SQL_TO_C_BULK_COLUMNS = Support::TDW_SQL_C_CUSTOM + 1;

    // One line of a list. The blanks in m_marks are for the reader and are skipped when columns
    // are counted, so column 5 is the character at index 6, and a full line has 38 marks and 7
    // blanks.
    struct SqlToCBulkRowCells
    {
        int m_sqlType;
        const char* m_marks;
    };

    //                                                               0     5     10    15    20    25    30    35
    constexpr SqlToCBulkRowCells CHARACTER_SOURCE_CELLS[] = {
        {Support::TDW_SQL_CHAR,                      "CXCXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX ..."},
        {Support::TDW_SQL_VARCHAR,                   "CXCXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX ..."},
        {Support::TDW_SQL_LONGVARCHAR,               "CXCXX XXXXX XXXXX XXXXX XXXXX XXXXX XXXXX ..."},
        {Support::TDW_SQL_WCHAR,                     "CXCXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX ..."},
    };

    // TDW_SQL_WCHAR stands in the list above instead. The split into lists has no effect on a
    // lookup, which goes through every group.
    constexpr SqlToCBulkRowCells WIDE_CHARACTER_SOURCE_CELLS[] = {
        {Support::TDW_SQL_WVARCHAR,                  "CXCXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX ..."},
        {Support::TDW_SQL_WLONGVARCHAR,              "CXCXX XXXXX XXXXX .XXXX XXXXX XXXXX XXXXX ..."},
    };

    constexpr SqlToCBulkRowCells BIT_SOURCE_CELLS[] = {
        {Support::TDW_SQL_BIT,                       "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    // Columns 0 and 2 are 'X' here, not 'C': a binary source goes through its own kernel for them,
    // and the encodings are not compared.
    constexpr SqlToCBulkRowCells BINARY_SOURCE_CELLS[] = {
        {Support::TDW_SQL_BINARY,                    "X.XX. ..... ..... ..... ..... ..... ..... ..."},
        {Support::TDW_SQL_VARBINARY,                 "X.XX. ..... ..... ..... ..... ..... ..... ..."},
        {Support::TDW_SQL_LONGVARBINARY,             "X.XX. ..... ..... ..... ..... ..... ..... ..."},
    };

    constexpr SqlToCBulkRowCells EXACT_NUMERIC_SOURCE_CELLS[] = {
        {Support::TDW_SQL_NUMERIC,                   "XXXXX XXXXX XXXXX .XX.. .XXXX XXXXX XXXX. ..."},
        {Support::TDW_SQL_DECIMAL,                   "XXXXX XXXXX XXXXX .XX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells SMALL_INTEGER_SOURCE_CELLS[] = {
        {Support::TDW_SQL_STINYINT,                  "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
        {Support::TDW_SQL_UTINYINT,                  "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
        {Support::TDW_SQL_SSMALLINT,                 "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
        {Support::TDW_SQL_USMALLINT,                 "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells SIGNED_INTEGER_SOURCE_CELLS[] = {
        {Support::TDW_SQL_SINTEGER,                  "XXXXX XXXXX XXXXX XXX.. .XXXX XXXX. XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells UNSIGNED_INTEGER_SOURCE_CELLS[] = {
        {Support::TDW_SQL_UINTEGER,                  "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells SIGNED_BIGINT_SOURCE_CELLS[] = {
        {Support::TDW_SQL_SBIGINT,                   "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells UNSIGNED_BIGINT_SOURCE_CELLS[] = {
        {Support::TDW_SQL_UBIGINT,                   "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    // The REAL, FLOAT and DOUBLE lines hold the same marks: converters in columns 0 to 17 and 21
    // to 33, none in 18 to 20 or from 34 on.
    constexpr SqlToCBulkRowCells REAL_SOURCE_CELLS[] = {
        {Support::TDW_SQL_REAL,                      "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells FLOAT_SOURCE_CELLS[] = {
        {Support::TDW_SQL_FLOAT,                     "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    constexpr SqlToCBulkRowCells DOUBLE_SOURCE_CELLS[] = {
        {Support::TDW_SQL_DOUBLE,                    "XXXXX XXXXX XXXXX XXX.. .XXXX XXXXX XXXX. ..."},
    };

    // Besides columns 0, 2 and 3, DATE has 18 and 20, TIME has 19 and 20, and TIMESTAMP has all
    // three of 18, 19 and 20.
    constexpr SqlToCBulkRowCells DATE_TIME_SOURCE_CELLS[] = {
        {Support::TDW_SQL_TYPE_DATE,                 "X.XX. ..... ..... ...X. X.... ..... ..... ..."},
        {Support::TDW_SQL_TYPE_TIME,                 "X.XX. ..... ..... ....X X.... ..... ..... ..."},
        {Support::TDW_SQL_TYPE_TIMESTAMP,            "X.XX. ..... ..... ...XX X.... ..... ..... ..."},
    };

    // The day-time sources have columns 21 to 29 and 31, the year-month sources 30, 32 and 33, and
    // no interval row has cells from both sets. Sources of a single field also have cells among
    // columns 4 to 15, which those of several fields lack. The last two rows have no cells but
    // must stay listed, because the check below wants each row exactly once.
    constexpr SqlToCBulkRowCells INTERVAL_AND_GUID_SOURCE_CELLS[] = {
        {Support::TDW_SQL_INTERVAL_DAY,              "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_DAY_TO_HOUR,      "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_DAY_TO_MINUTE,    "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_DAY_TO_SECOND,    "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_HOUR,             "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_HOUR_TO_MINUTE,   "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_HOUR_TO_SECOND,   "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_MINUTE,           "X.XXX XX.XX XXXXX X.... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_MINUTE_TO_SECOND, "X.XX. ..... ..... ..... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_MONTH,            "X.XXX XXXXX XXXXX X.... ..... ..... X.XX. ..."},
        {Support::TDW_SQL_INTERVAL_SECOND,           "X.XXX XXXXX XXXXX X.... .XXXX XXXXX .X... ..."},
        {Support::TDW_SQL_INTERVAL_YEAR,             "X.XXX XXXXX XXXXX X.... ..... ..... X.XX. ..."},
        {Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH,    "X.XX. ..... ..... ..... ..... ..... X.XX. ..."},
        {Support::TDW_SQL_GUID,                      "X.XX. ..... ..... ..... ..... ..... ....X ..."},
        {Support::TDW_SQL_NOTYPE,                    "..... ..... ..... ..... ..... ..... ..... ..."},
        {Support::TDW_SQL_CUSTOM,                    "..... ..... ..... ..... ..... ..... ..... ..."},
    };

    // A list without its length in the type, so that lists of different sizes fit into one array.
    // m_rows points at the list itself, which must outlive the group; the lists here are namespace
    // constants.
    struct SqlToCBulkCellGroup
    {
        const SqlToCBulkRowCells* m_rows;
        size_t m_count;
    };

    // N is deduced from the array, so a line added to a list is counted without any other change.
    template <size_t N>
    constexpr SqlToCBulkCellGroup GroupOf(const SqlToCBulkRowCells (&in_rows)[N])
    {
        return {in_rows, N};
    }

    // A list takes effect only through its entry here; without one, its rows read as '.' in every
    // column and the check below fails. The order of the entries does not matter.
    constexpr SqlToCBulkCellGroup SQL_TO_C_BULK_CELL_GROUPS[] = {
        GroupOf(CHARACTER_SOURCE_CELLS),
        GroupOf(WIDE_CHARACTER_SOURCE_CELLS),
        GroupOf(BIT_SOURCE_CELLS),
        GroupOf(BINARY_SOURCE_CELLS),
        GroupOf(EXACT_NUMERIC_SOURCE_CELLS),
        GroupOf(SMALL_INTEGER_SOURCE_CELLS),
        GroupOf(SIGNED_INTEGER_SOURCE_CELLS),
        GroupOf(UNSIGNED_INTEGER_SOURCE_CELLS),
        GroupOf(SIGNED_BIGINT_SOURCE_CELLS),
        GroupOf(UNSIGNED_BIGINT_SOURCE_CELLS),
        GroupOf(REAL_SOURCE_CELLS),
        GroupOf(FLOAT_SOURCE_CELLS),
        GroupOf(DOUBLE_SOURCE_CELLS),
        GroupOf(DATE_TIME_SOURCE_CELLS),
        GroupOf(INTERVAL_AND_GUID_SOURCE_CELLS),
    };

    // The mark of a cell: 'X', 'C' or '.' (also outside the listed rows and
    // columns); '?' for a row listed twice or a line of the wrong length,
    // which the lists' own check refuses.
    constexpr char SqlToCBulkCellMark(int in_sqlType, int in_cType)
    {
        // Tested before any row is looked at, so a column outside 0 to 37 gives '.' even for a row
        // whose line is malformed.
        if (in_cType < 0 || in_cType >= SQL_TO_C_BULK_COLUMNS)
        {
            return '.';
        }
        // Stays '.' when no line names the type, which makes an unlisted row an empty one.
        char mark = '.';
        int found = 0;
        for (const SqlToCBulkCellGroup& group : SQL_TO_C_BULK_CELL_GROUPS)
        {
            for (size_t r = 0; r < group.m_count; ++r)
            {
                if (group.m_rows[r].m_sqlType != in_sqlType)
                {
                    continue;
                }
                // The search goes on after a match, since a second line for the same type, in this
                // group or a later one, can only be noticed by counting.
                ++found;
                const char* marks = group.m_rows[r].m_marks;
                int column = 0;
                for (size_t i = 0; marks[i] != '\0'; ++i)
                {
                    if (marks[i] == ' ')
                    {
                        continue;
                    }
                    // There is no break here: the rest of the line must still be counted for the
                    // length test. For TDW_SQL_BINARY, "X.XX. ...", column 3 picks the fourth
                    // mark, 'X', and the count runs on to 38.
                    if (column == in_cType)
                    {
                        mark = marks[i];
                    }
                    ++column;
                }
                // A line of 37 or 39 marks gives '?' for every column in range, not just for those
                // after the slip, because the position of a missing or extra mark cannot be known.
                if (column != SQL_TO_C_BULK_COLUMNS)
                {
                    return '?';
                }
            }
        }
        return (found > 1) ? '?' : mark;
    }

    // Whether the pair has a bulk converter, and whether its builder is the
    // character choice.
    constexpr bool IsSqlToCBulkCell(int in_sqlType, int in_cType)
    {
        // '?' counts as no cell, so a malformed row would yield null builders instead of a compile
        // error at this point; IsSqlToCBulkCellListWellFormed is what tells the two apart.
        const char mark = SqlToCBulkCellMark(in_sqlType, in_cType);
        return mark == 'X' || mark == 'C';
    }

    // True for columns 0 and 2 of the six character sources. Such a pair also satisfies
    // IsSqlToCBulkCell, as the builder's static_assert requires.
    constexpr bool IsSqlToCBulkCharacterCell(int in_sqlType, int in_cType)
    {
        return SqlToCBulkCellMark(in_sqlType, in_cType) == 'C';
    }

    // Every row from 39 to 80 is listed once, every line has 38 marks of
    // the three kinds.
    constexpr bool IsSqlToCBulkCellListWellFormed()
    {
        for (int row = SQL_TO_C_BULK_FIRST_ROW; row <= SQL_TO_C_BULK_LAST_ROW; ++row)
        {
            int listed = 0;
            for (const SqlToCBulkCellGroup& group : SQL_TO_C_BULK_CELL_GROUPS)
            {
                for (size_t r = 0; r < group.m_count; ++r)
                {
                    listed += (group.m_rows[r].m_sqlType == row) ? 1 : 0;
                }
            }
            // A missing row has to be caught by this count, since SqlToCBulkCellMark answers '.'
            // for it and the mark test below would accept that.
            if (listed != 1)
            {
                return false;
            }
            for (int column = 0; column < SQL_TO_C_BULK_COLUMNS; ++column)
            {
                // Catches a wrong line length, which comes back as '?', and a mistyped mark, which
                // comes back as itself.
                const char mark = SqlToCBulkCellMark(row, column);
                if (mark != 'X' && mark != 'C' && mark != '.')
                {
                    return false;
                }
            }
        }
        return true;
    }

    // Counts 'X' and 'C' cells alike over the listed rows: TDW_SQL_BINARY adds 3, TDW_SQL_GUID 4
    // and TDW_SQL_NOTYPE 0.
    constexpr int CountSqlToCBulkCells()
    {
        int count = 0;
        for (int row = SQL_TO_C_BULK_FIRST_ROW; row <= SQL_TO_C_BULK_LAST_ROW; ++row)
        {
            for (int column = 0; column < SQL_TO_C_BULK_COLUMNS; ++column)
            {
                count += IsSqlToCBulkCell(row, column) ? 1 : 0;
            }
        }
        return count;
    }
}
}
}

#endif
