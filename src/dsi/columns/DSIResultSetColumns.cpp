/*
 * Keeps a result's columns in order and finds, adds and removes them by position or name. Name
 * lookups funnel into the wide-string GetColumnIndex, whose result then serves as a position.
 * Inserting or removing a column shifts those after it, so positions obtained earlier must be
 * looked up again. Whether the columns are deleted with the list is fixed at construction.
 */
#include "dsi/columns/DSIResultSetColumns.h"

#include "dsi/exceptions/BadColumnException.h"
#include "dsi/interfaces/IColumn.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/columns/DSIResultSetColumns");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // A starting capacity to spare reallocations, not a limit.
        constexpr size_t RESERVED_COLUMNS = 10;
    }

    DSIResultSetColumns::DSIResultSetColumns(bool in_ownsColumns) : m_ownsColumns(in_ownsColumns)
    {
        m_columns.reserve(RESERVED_COLUMNS);
    }

    DSIResultSetColumns::~DSIResultSetColumns()
    {
        // The vector deletes the columns it still holds when it is destroyed, so a list that does
        // not own them must drop the pointers first.
        if (!m_ownsColumns)
        {
            m_columns.clear();
        }
    }

    IColumn* DSIResultSetColumns::GetColumn(unsigned short in_index)
    {
        // With three columns, position 2 is the last valid one and 3 throws.
        if (in_index >= m_columns.size())
        {
            std::vector<kolvo_wstring> params(1, NumberConverter::ConvertUInt16ToWString(in_index));
            KOLVO_THROW(BadColumnException(kolvo_wstring(L"InvalidColumnNum"), params));
        }
        return m_columns[in_index];
    }

    unsigned short DSIResultSetColumns::GetColumnCount()
    {
        // Counts and positions are 16 bits wide, so a list must not grow beyond 65535 columns.
        return static_cast<unsigned short>(m_columns.size());
    }

    void DSIResultSetColumns::LogColumns(ILogger* in_log)
    {
        if (in_log->GetLogLevel() > LOG_DEBUG)
        {
            in_log->LogFunctionEntrance("Kolvo::DSI", "DSIResultSetColumns", "LogColumns");
        }
        for (IColumn* column : m_columns)
        {
            column->LogColumn(in_log);
        }
    }

    IColumn* DSIResultSetColumns::GetColumn(const std::string& in_name)
    {
        return GetColumn(kolvo_wstring(in_name));
    }

    IColumn* DSIResultSetColumns::GetColumn(const kolvo_wstring& in_name)
    {
        // No range check is needed, since an unknown name has already thrown in GetColumnIndex.
        return m_columns[GetColumnIndex(in_name)];
    }

    unsigned short DSIResultSetColumns::GetColumnIndex(const std::string& in_name)
    {
        return GetColumnIndex(kolvo_wstring(in_name));
    }

    // A linear scan that stops at the first equal name: with columns a, b, a, looking up a gives
    // 0. It is virtual, so an override also changes GetColumn and RemoveColumn by name.
    unsigned short DSIResultSetColumns::GetColumnIndex(const kolvo_wstring& in_name)
    {
        kolvo_wstring name;
        for (size_t index = 0; index < m_columns.size(); ++index)
        {
            m_columns[index]->GetName(name);
            if (name == in_name)
            {
                return static_cast<unsigned short>(index);
            }
        }
        std::vector<kolvo_wstring> params(1, in_name);
        KOLVO_THROW(BadColumnException(kolvo_wstring(L"InvalidColumnName"), params));
    }

    void DSIResultSetColumns::AddColumn(IColumn* in_column)
    {
        try
        {
            m_columns.push_back(in_column);
        }
        catch (...)
        {
            // If growing the vector throws, the column never entered it, so the list's own cleanup
            // could not reach it.
            delete in_column;
            throw;
        }
    }

    void DSIResultSetColumns::InsertColumn(IColumn* in_column, unsigned short in_index)
    {
        try
        {
            // With three columns, position 1 puts the new one between the first two, while 3 or 9
            // both append.
            if (in_index < m_columns.size())
            {
                m_columns.insert(m_columns.begin() + in_index, in_column);
            }
            else
            {
                m_columns.push_back(in_column);
            }
        }
        catch (...)
        {
            delete in_column;
            throw;
        }
    }

    IColumn* DSIResultSetColumns::RemoveColumn(unsigned short in_index)
    {
        // Fetched first for its range check: a bad position throws before the list changes. The
        // erase then drops the pointer without deleting the column.
        IColumn* column = GetColumn(in_index);
        m_columns.erase(m_columns.begin() + in_index);
        return column;
    }

    IColumn* DSIResultSetColumns::RemoveColumn(const std::string& in_name)
    {
        return RemoveColumn(GetColumnIndex(in_name));
    }

    IColumn* DSIResultSetColumns::RemoveColumn(const kolvo_wstring& in_name)
    {
        return RemoveColumn(GetColumnIndex(in_name));
    }

    void DSIResultSetColumns::RemoveAllColumns()
    {
        // An owning list deletes its columns here, which invalidates pointers obtained from
        // GetColumn; a non-owning one just forgets them.
        if (m_ownsColumns)
        {
            m_columns.DeleteClear();
        }
        m_columns.clear();
    }
}
}
