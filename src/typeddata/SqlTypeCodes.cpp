/*
 * Finds the table row of an SQL type code in constant time, through an index array computed at
 * compile time.
 */
#include "typeddata/SqlTypeCodes.h"

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Codes -11 to 113 index the table directly.
        constexpr int LOWEST_CODE = -11;
        constexpr int HIGHEST_CODE = 113;
        constexpr int NO_ROW = -1;

        constexpr std::array<signed char, HIGHEST_CODE - LOWEST_CODE + 1> MakeIndex()
        {
            std::array<signed char, HIGHEST_CODE - LOWEST_CODE + 1> index{};
            for (signed char& entry : index)
            {
                // 0 is a valid row number, so free slots need a marker of their own.
                entry = NO_ROW;
            }
            for (size_t row = 0; row < SQL_TYPE_CODE_COUNT; ++row)
            {
                // Code -11 lands in slot 0 and code 113 in slot 124. Row numbers are kept as
                // signed char, which limits the table to 128 rows.
                index[SQL_TYPE_CODES[row].m_code - LOWEST_CODE] = static_cast<signed char>(row);
            }
            return index;
        }

        constexpr std::array<signed char, HIGHEST_CODE - LOWEST_CODE + 1> CODE_INDEX = MakeIndex();
    }

    const SqlTypeCode* FindSqlTypeCode(short in_code)
    {
        if (in_code < LOWEST_CODE || in_code > HIGHEST_CODE)
        {
            return nullptr;
        }
        const int row = CODE_INDEX[in_code - LOWEST_CODE];
        return row == NO_ROW ? nullptr : &SQL_TYPE_CODES[row];
    }
}
}
