/*
 * Loads a whole type information result into memory, converts it to OLE DB form and serves it
 * sorted by type code. TakeResult does this once: it maps the replacement columns, reads every
 * row, lets the rows compete for best match and picks the range that fits the restrictions. Each
 * row is stored under its type code and a flag that is false for a best match, so best rows sort
 * first within their code. Move and RetrieveData then work on the stored rows alone, and
 * SetCursorType rewinds them.
 */
#include "catalog/oledb/ProviderTypesResultAdapter.h"

#include "catalog/oledb/SchemaAdapterColumns.h"
#include "dsi/exceptions/BadColumnException.h"
#include "dsi/interfaces/IColumns.h"
#include "support/AutoVector.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"
#include "typeddata/ProcessSingleton.h"
#include "typeddata/SqlData.h"
#include "typeddata/SqlDataTypeUtilities.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <iterator>

KOLVO_TRACE_FILE("catalog/oledb/ProviderTypesResultAdapter");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoArrayPtr;
    using Support::kolvo_wstring;

    namespace
    {
        // Positions in the OLE DB type information list.
        constexpr unsigned short DATA_TYPE = 1;
        constexpr unsigned short NULLABLE = 6;
        constexpr unsigned short CASE_SENSITIVE = 7;
        constexpr unsigned short SEARCHABLE = 8;
        constexpr unsigned short UNSIGNED_ATTRIBUTE = 9;
        constexpr unsigned short FIXED_PREC_SCALE = 10;
        constexpr unsigned short AUTO_UNIQUE_VALUE = 11;
        // LoadRow compares these positions with a column index counted from 0, so a result needs
        // at least 20 columns to have a best match cell.
        constexpr unsigned short BEST_MATCH = 19;

        // The declared types must agree in size with the cells LoadRow builds: two bytes for
        // DATA_TYPE, four for SEARCHABLE and one for each bit column.
        const ReplacementColumn REPLACEMENTS[] = {
            { DATA_TYPE, L"DATA_TYPE", SQL_SMALLINT, true, 0 },
            { NULLABLE, L"IS_NULLABLE", SQL_BIT, false, 1 },
            { CASE_SENSITIVE, L"CASE_SENSITIVE", SQL_BIT, false, 0 },
            { AUTO_UNIQUE_VALUE, L"AUTO_UNIQUE_VALUE", SQL_BIT, false, 0 },
            { SEARCHABLE, L"SEARCHABLE", SQL_INTEGER, true, 0 },
            { FIXED_PREC_SCALE, L"FIXED_PREC_SCALE", SQL_BIT, false, 0 },
            { UNSIGNED_ATTRIBUTE, L"UNSIGNED_ATTRIBUTE", SQL_BIT, false, 1 },
        };

        template <typename T>
        AutoArrayPtr<unsigned char> Cell(T in_value)
        {
            // The bytes are kept in the machine's own order, since RetrieveData copies them
            // unchanged into the caller's holder.
            AutoArrayPtr<unsigned char> cell(sizeof(T));
            memcpy(cell.Get(), &in_value, sizeof(T));
            return cell;
        }

        // The holder's bytes; a value of length 0 is an empty cell, not NULL.
        AutoArrayPtr<unsigned char> CopyCell(Support::SqlData& in_data)
        {
            const unsigned int length = in_data.GetLength();
            // At least one byte is allocated, while the recorded length stays the true one and may
            // be 0.
            AutoArrayPtr<unsigned char> cell(new unsigned char[std::max(length, 1u)], length);
            if (length > 0)
            {
                memcpy(cell.Get(), in_data.GetBuffer(), length);
            }
            return cell;
        }

        // The variable, fixed and long SQL type of a family.
        struct Family
        {
            short m_variable;
            short m_fixed;
            short m_long;
        };

        constexpr Family CHARACTER{ SQL_VARCHAR, SQL_CHAR, SQL_LONGVARCHAR };
        constexpr Family WIDE{ SQL_WVARCHAR, SQL_WCHAR, SQL_WLONGVARCHAR };
        constexpr Family BINARY{ SQL_VARBINARY, SQL_BINARY, SQL_LONGVARBINARY };

        // Whether a row of type t replaces the family's best row: the
        // variable type beats the fixed one, and both beat the long one.
        bool Replaces(const Family& in_family, short in_tracker, short in_type)
        {
            // If the rows come as SQL_LONGVARCHAR, SQL_CHAR, SQL_VARCHAR, each later one takes
            // over. If SQL_VARCHAR comes first, nothing replaces it, and between two rows of the
            // same type the earlier one stays.
            if (in_tracker == in_family.m_long)
            {
                return in_type != in_family.m_long;
            }
            if (in_tracker == in_family.m_fixed)
            {
                return in_type == in_family.m_variable;
            }
            return false;
        }
    }

    ProviderTypesResultAdapter::ProviderTypesResultAdapter(
        bool in_hasTypeRestriction, unsigned short in_typeRestriction, bool in_hasBestMatchRestriction, bool in_bestMatchRestriction) :
        m_rangeBegin(m_rows.end()),
        m_rangeEnd(m_rows.end()),
        m_current(m_rows.end()),
        m_isStarted(false),
        m_hasTypeRestriction(in_hasTypeRestriction),
        m_typeRestriction(in_typeRestriction),
        m_hasBestMatchRestriction(in_hasBestMatchRestriction),
        m_bestMatchRestriction(in_bestMatchRestriction)
    {
    }

    ProviderTypesResultAdapter::~ProviderTypesResultAdapter()
    {
        // The adapter borrows the result's column list, so it is released while the result still
        // exists.
        m_columns.Reset();
    }

    void ProviderTypesResultAdapter::TakeResult(Support::AutoPtr<IResult> in_result)
    {
        KOLVO_ENTRANCE();
        SetResult(std::move(in_result));
        InitializeColumnsAdapter();
        LoadResultData();
        // The range consists of iterators into the stored rows, so it can be chosen only after
        // loading.
        SelectRange();
    }

    void ProviderTypesResultAdapter::InitializeColumnsAdapter()
    {
        m_columns.Attach(new ColumnsMetadataAdapter(GetResult()->GetSelectColumns()));
        MapReplacementColumns(*m_columns, REPLACEMENTS, sizeof(REPLACEMENTS) / sizeof(REPLACEMENTS[0]));
    }

    void ProviderTypesResultAdapter::LoadResultData()
    {
        KOLVO_ENTRANCE();
        IResult& result = *GetResult();
        // These are the result's original columns, not the replacements: the holders must fit the
        // values as the catalog delivers them.
        IColumns& columns = *result.GetSelectColumns();
        const unsigned short count = columns.GetColumnCount();
        m_dataNeeded.resize(count, false);
        Support::AutoVector<Support::SqlData> holders;
        holders.reserve(count);
        for (unsigned short i = 0; i < count; ++i)
        {
            result.SetDataNeeded(i, true);
            holders.PushBack(CreateColumnHolder(columns, i));
        }
        result.SetCursorType(DSI_FORWARD_ONLY);
        // Shared by all rows of the load: for each family, the SQL type of the row that is best so
        // far, or 0 while there is none.
        BestTrackers trackers;
        try
        {
            while (result.Move(DSI_DIR_NEXT, 1))
            {
                for (unsigned short i = 0; i < count; ++i)
                {
                    // The holders are reused from row to row, so the NULL flag of the previous row
                    // is cleared before each read.
                    holders[i]->SetNull(false);
                    result.RetrieveData(i, holders[i], 0, -1);
                }
                // Called only after every column has been read, because the type code at position
                // 1 also needs the sign at position 9.
                LoadRow(holders, trackers);
            }
        }
        catch (...)
        {
            // The cursor is closed on failure too, and the exception goes on unchanged.
            result.CloseCursor();
            throw;
        }
        result.CloseCursor();
    }

    // Works in two steps: it first converts the holders into cells, then decides whether the row
    // is the best match for its type code. The outcome is stored twice, in the row's key and in
    // its best match cell, and the two must agree.
    void ProviderTypesResultAdapter::LoadRow(std::vector<Support::SqlData*>& in_holders, BestTrackers& io_trackers)
    {
        const Support::SqlDataTypeUtilities& utilities = Support::ProcessSingleton<Support::SqlDataTypeUtilities>();
        short sqlType = 0;
        unsigned short dbType = 0;
        // Stays true when the result has no best match column, so that such rows still compete.
        bool claimsBest = true;
        RowCells cells;
        cells.reserve(in_holders.size());
        for (unsigned short i = 0; i < in_holders.size(); ++i)
        {
            Support::SqlData& holder = *in_holders[i];
            if (holder.IsNull() && (i != BEST_MATCH))
            {
                // The empty cell stands for NULL and keeps a cell's index equal to its column
                // number.
                cells.emplace_back();
                continue;
            }
            switch (i)
            {
                case DATA_TYPE:
                {
                    sqlType = ReadInt16(holder);
                    Support::SqlData& sign = *in_holders[UNSIGNED_ATTRIBUTE];
                    dbType = DBTypeOf(holder, sign, sign.IsNull());
                    cells.push_back(Cell(dbType));
                    break;
                }
                case NULLABLE:
                {
                    const short nullable = ReadInt16(holder);
                    // Only 0 and 1 fit a bit. Any other value, such as ODBC's 2 for unknown
                    // nullability, becomes NULL.
                    cells.push_back(((nullable == 0) || (nullable == 1)) ? Cell(static_cast<unsigned char>(nullable)) : AutoArrayPtr<unsigned char>());
                    break;
                }
                case CASE_SENSITIVE:
                case UNSIGNED_ATTRIBUTE:
                case FIXED_PREC_SCALE:
                case AUTO_UNIQUE_VALUE:
                    cells.push_back(Cell(static_cast<unsigned char>((ReadInt16(holder) == 1) ? 1 : 0)));
                    break;
                case SEARCHABLE:
                {
                    const short searchable = ReadInt16(holder);
                    // ODBC counts from 0 and OLE DB from 1: SQL_SEARCHABLE, 3, becomes 4. Values
                    // outside 0 to 3 become NULL.
                    cells.push_back(
                        ((searchable >= 0) && (searchable <= 3)) ? Cell(static_cast<unsigned int>(searchable + 1)) : AutoArrayPtr<unsigned char>());
                    break;
                }
                case BEST_MATCH:
                {
                    // A NULL best match counts as true.
                    AutoArrayPtr<unsigned char> cell = holder.IsNull() ? Cell(static_cast<unsigned char>(1)) : CopyCell(holder);
                    // Relies on the type column having been handled earlier in this loop. An
                    // interval type never claims to be best, whatever its cell says; Demote later
                    // sets that cell to 0.
                    claimsBest = !utilities.IsIntervalType(sqlType) && (cell.GetLength() > 0) && (cell[0] != 0);
                    cells.push_back(std::move(cell));
                    break;
                }
                default:
                    cells.push_back(CopyCell(holder));
                    break;
            }
        }
        if (claimsBest)
        {
            const Family* family = utilities.IsCharacterType(sqlType)   ? &CHARACTER
                : utilities.IsWideCharacterType(sqlType)                ? &WIDE
                : utilities.IsBinaryType(sqlType)                       ? &BINARY
                                                                        : nullptr;
            // A null tracker marks a type outside the three families, for which the type code
            // alone decides.
            short* tracker = (family == &CHARACTER) ? &io_trackers.m_character
                : (family == &WIDE)                 ? &io_trackers.m_wide
                : (family == &BINARY)               ? &io_trackers.m_binary
                                                    : nullptr;
            const RowKey bestKey(dbType, false);
            Rows::iterator best = m_rows.lower_bound(bestKey);
            // lower_bound may stop at a row of the same code that is not best, or at a higher
            // code; neither counts as a current best row.
            if ((best != m_rows.end()) && (best->first != bestKey))
            {
                best = m_rows.end();
            }
            if (tracker == nullptr)
            {
                // Outside the families the first claimant of a type code wins and later ones are
                // demoted.
                claimsBest = (best == m_rows.end());
            }
            else if (*tracker == 0)
            {
                *tracker = sqlType;
            }
            else if (Replaces(*family, *tracker, sqlType) && (best != m_rows.end()))
            {
                // The row takes the best row's place; the old one is demoted.
                *tracker = sqlType;
                // After the swap the new row sits under the existing best key and cells holds the
                // old one, so everything below, including the flag set next, concerns the old row.
                std::swap(best->second, cells);
                claimsBest = false;
            }
            else
            {
                claimsBest = false;
            }
        }
        if (!claimsBest)
        {
            // Reached by rows that never claimed the place, that lost it, or that were just
            // displaced.
            Demote(cells);
        }
        m_rows.emplace(RowKey(dbType, !claimsBest), std::move(cells));
    }

    void ProviderTypesResultAdapter::Demote(RowCells& io_cells) const
    {
        if (io_cells.size() > BEST_MATCH)
        {
            // Overwrites the cell even if the catalog said true, so that a reader of the column
            // sees the same verdict as the key. The size test covers results without that column.
            io_cells[BEST_MATCH] = Cell(static_cast<unsigned char>(0));
        }
    }

    void ProviderTypesResultAdapter::SelectRange()
    {
        if (m_hasTypeRestriction && m_hasBestMatchRestriction)
        {
            // The key's flag is the opposite of the restriction: type 130 with best match true
            // looks up (130, false).
            const std::pair<Rows::iterator, Rows::iterator> range = m_rows.equal_range(RowKey(m_typeRestriction, !m_bestMatchRestriction));
            m_rangeBegin = range.first;
            m_rangeEnd = range.second;
        }
        else if (m_hasTypeRestriction)
        {
            // Running from the key with false to the key with true takes in the best row and the
            // others of that code.
            m_rangeBegin = m_rows.lower_bound(RowKey(m_typeRestriction, false));
            m_rangeEnd = m_rows.upper_bound(RowKey(m_typeRestriction, true));
        }
        else
        {
            // A best match restriction alone cannot be expressed as one range, because best rows
            // are spread over all codes; Move and GetRowCount filter them instead.
            m_rangeBegin = m_rows.begin();
            m_rangeEnd = m_rows.end();
        }
        m_current = m_rangeBegin;
        m_isStarted = false;
    }

    // Direction and count are ignored: each call goes one row forward.
    bool ProviderTypesResultAdapter::Move(DSIDirection, long long)
    {
        // Incrementing an end iterator is undefined, so a finished or closed cursor stops here
        // until SetCursorType rewinds it.
        if (m_current == m_rangeEnd)
        {
            return false;
        }
        // The cursor already points at the first row of the range, so the first call must not
        // advance or that row would be lost.
        if (!m_isStarted)
        {
            m_isStarted = true;
        }
        else
        {
            ++m_current;
        }
        if (m_hasBestMatchRestriction)
        {
            // Best rows pass for true, the others for false.
            while ((m_current != m_rangeEnd) && (m_current->first.second == m_bestMatchRestriction))
            {
                ++m_current;
            }
        }
        return m_current != m_rangeEnd;
    }

    void ProviderTypesResultAdapter::SetCursorType(DSICursorType)
    {
        // The cursor type itself is ignored; the call only puts the cursor back before the first
        // row.
        m_current = m_rangeBegin;
        m_isStarted = false;
    }

    void ProviderTypesResultAdapter::CloseCursor()
    {
        m_current = m_rangeEnd;
    }

    long long ProviderTypesResultAdapter::GetRowCount()
    {
        if (!m_hasBestMatchRestriction)
        {
            return static_cast<long long>(std::distance(m_rangeBegin, m_rangeEnd));
        }
        // The rows that Move serves, not those it skips.
        return static_cast<long long>(std::count_if(m_rangeBegin, m_rangeEnd, [this](const Rows::value_type& in_row) {
            // Must remain the exact opposite of the skip test in Move, or the count would differ
            // from the rows served.
            return in_row.first.second != m_bestMatchRestriction;
        }));
    }

    IColumns* ProviderTypesResultAdapter::GetSelectColumns()
    {
        return m_columns.Get();
    }

    unsigned short ProviderTypesResultAdapter::CheckColumn(unsigned short in_column) const
    {
        // LoadResultData sizes this vector to the result's column count, which makes it the bound
        // for column numbers. Numbers start at 0, so the count itself is already refused.
        if (in_column >= m_dataNeeded.size())
        {
            KOLVO_THROW(BadColumnException(
                kolvo_wstring(L"InvalidColumnNum"), std::vector<kolvo_wstring>(1, Support::NumberConverter::ConvertUInt16ToWString(in_column))));
        }
        return in_column;
    }

    void ProviderTypesResultAdapter::SetDataNeeded(unsigned short in_column, bool in_dataNeeded)
    {
        // The flag is only recorded for GetDataNeeded; all columns are in memory, and RetrieveData
        // does not look at it.
        m_dataNeeded[CheckColumn(in_column)] = in_dataNeeded;
    }

    bool ProviderTypesResultAdapter::GetDataNeeded(unsigned short in_column)
    {
        return m_dataNeeded[CheckColumn(in_column)];
    }

    bool ProviderTypesResultAdapter::RetrieveData(unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        CheckColumn(in_column);
        // Before the first Move and after the last row there is no current row, and the value is
        // reported as NULL. The end test must come before the iterator is used.
        if (!m_isStarted || (m_current == m_rangeEnd) || m_current->second[in_column].IsNull())
        {
            io_data->SetNull(true);
            return false;
        }
        const AutoArrayPtr<unsigned char>& cell = m_current->second[in_column];
        const unsigned long long count = cell.GetLength();
        io_data->SetNull(false);
        unsigned long long start = 0;
        unsigned long long length = count;
        bool isMore = false;
        // A size of -1 asks for the whole value, and the offset is then ignored.
        if (in_maxSize != -1)
        {
            const unsigned long long offset = (in_offset < 0) ? 0 : static_cast<unsigned long long>(in_offset);
            // An offset beyond the end gives an empty value that is not NULL. This test also keeps
            // the unsigned subtraction below from wrapping around.
            if (count < offset)
            {
                io_data->SetLength(0);
                return false;
            }
            start = offset;
            length = std::min(count - offset, static_cast<unsigned long long>(in_maxSize < 0 ? 0 : in_maxSize));
            // For a cell of 10 bytes and a size of 4, offset 4 gives 4 bytes with more to come, as
            // 8 is below 10; offset 8 gives the last 2 bytes and false.
            isMore = (offset + length) < count;
        }
        io_data->SetLength(static_cast<unsigned int>(length));
        // A fixed-size holder keeps its own size: never write beyond it.
        const size_t written = std::min<size_t>(length, io_data->GetLength());
        if (written > 0)
        {
            memcpy(io_data->GetBuffer(), cell.Get() + start, written);
        }
        return isMore;
    }
}
}
