/*
 * Presents a catalog result as an OLE DB schema rowset by converting chosen columns while they are
 * read. TakeResult must come first: it stores the result, overlays the replacement columns and
 * creates a holder for each raw value that a conversion reads. RetrieveData then sends a converted
 * column through Convert, which reads the raw value into its holder and writes the new value to
 * the caller; other columns go straight to the result.
 */
#include "catalog/oledb/ConvertingSchemaResultAdapter.h"

#include "dsi/interfaces/IColumns.h"
#include "dsi/results/DSITypeUtilities.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

KOLVO_TRACE_FILE("catalog/oledb/ConvertingSchemaResultAdapter");

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    namespace
    {
        // By ODBC referential action 0 to 4; null: a NULL output.
        const wchar_t* const RULE_WORDS[] = { L"CASCADE", nullptr, L"SET NULL", L"NO ACTION", L"SET DEFAULT" };
    }

    // The tables are kept as pointers and not copied, so they must outlive the adapter; the
    // derived classes pass constant arrays of namespace scope.
    ConvertingSchemaResultAdapter::ConvertingSchemaResultAdapter(
        const ReplacementColumn* in_replacements,
        size_t in_replacementCount,
        const ConvertedColumn* in_conversions,
        size_t in_conversionCount) :
        m_replacements(in_replacements),
        m_replacementCount(in_replacementCount),
        m_conversions(in_conversions),
        m_conversionCount(in_conversionCount)
    {
    }

    ConvertingSchemaResultAdapter::~ConvertingSchemaResultAdapter()
    {
        // The column list borrows the result's columns: it goes first.
        m_columns.Reset();
        m_holders.DeleteClear();
    }

    void ConvertingSchemaResultAdapter::TakeResult(Support::AutoPtr<IResult> in_result)
    {
        KOLVO_ENTRANCE();
        SetResult(std::move(in_result));
        IColumns& columns = *GetResult()->GetSelectColumns();
        if (m_replacementCount != 0)
        {
            // Without replacements m_columns stays null, which GetSelectColumns takes as the sign
            // to hand out the result's own list.
            m_columns.Attach(new ColumnsMetadataAdapter(&columns));
            MapReplacementColumns(*m_columns, m_replacements, m_replacementCount);
        }
        for (size_t i = 0; i < m_conversionCount; ++i)
        {
            const ConvertedColumn& conversion = m_conversions[i];
            // The holder is made from the result's own column and not from its replacement,
            // because it receives the value before conversion: text for a YES_TEST column, though
            // the caller is shown a bit.
            m_holders.TakeOwnership(conversion.m_column, CreateColumnHolder(columns, conversion.m_column).Detach());
            if (conversion.m_conversion == DBTYPE_CODE)
            {
                // A type code needs a second holder, since the sign is read from another column of
                // the same row.
                m_holders.TakeOwnership(conversion.m_companion, CreateColumnHolder(columns, conversion.m_companion).Detach());
            }
        }
    }

    IColumns* ConvertingSchemaResultAdapter::GetSelectColumns()
    {
        return m_columns.IsNull() ? GetResult()->GetSelectColumns() : m_columns.Get();
    }

    void ConvertingSchemaResultAdapter::SetDataNeeded(unsigned short in_column, bool in_dataNeeded)
    {
        const ConvertedColumn* conversion = FindConversion(in_column);
        // Only marking is passed on to the companion. Unmarking leaves it marked, as the caller
        // may have asked for that column itself.
        if (in_dataNeeded && (conversion != nullptr) && (conversion->m_conversion == DBTYPE_CODE))
        {
            GetResult()->SetDataNeeded(conversion->m_companion, true);
        }
        GetResult()->SetDataNeeded(in_column, in_dataNeeded);
    }

    bool ConvertingSchemaResultAdapter::RetrieveData(
        unsigned short in_column, Support::SqlData* io_data, long long in_offset, long long in_maxSize)
    {
        const ConvertedColumn* conversion = FindConversion(in_column);
        if (conversion == nullptr)
        {
            return GetResult()->RetrieveData(in_column, io_data, in_offset, in_maxSize);
        }
        return Convert(*conversion, *io_data, in_offset, in_maxSize);
    }

    const ConvertingSchemaResultAdapter::ConvertedColumn* ConvertingSchemaResultAdapter::FindConversion(unsigned short in_column) const
    {
        for (size_t i = 0; i < m_conversionCount; ++i)
        {
            if (m_conversions[i].m_column == in_column)
            {
                return &m_conversions[i];
            }
        }
        return nullptr;
    }

    Support::SqlData& ConvertingSchemaResultAdapter::Holder(unsigned short in_column)
    {
        return *m_holders.at(in_column);
    }

    // The raw value is always read whole, whatever part the caller wants; offset and size matter
    // only to RULE_WORD. The fixed-size conversions return false, meaning that no more data
    // follows.
    bool ConvertingSchemaResultAdapter::Convert(
        const ConvertedColumn& in_conversion, Support::SqlData& io_data, long long in_offset, long long in_maxSize)
    {
        IResult& result = *GetResult();
        Support::SqlData& value = Holder(in_conversion.m_column);
        if (!RetrieveWholeValue(result, in_conversion.m_column, value))
        {
            io_data.SetNull(true);
            return false;
        }
        switch (in_conversion.m_conversion)
        {
            case YES_TEST:
            {
                const unsigned char yes = IsYes(value);
                WriteFixedValue(io_data, &yes, sizeof(yes));
                return false;
            }
            case DBTYPE_CODE:
            {
                Support::SqlData& sign = Holder(in_conversion.m_companion);
                // A NULL sign does not make the type code NULL; DBTypeOf is told of it and still
                // gives a code.
                const bool isSignNull = !RetrieveWholeValue(result, in_conversion.m_companion, sign);
                const unsigned short code = DBTypeOf(value, sign, isSignNull);
                WriteFixedValue(io_data, &code, sizeof(code));
                return false;
            }
            case RULE_WORD:
            {
                const short action = ReadInt16(value);
                // The range test guards the array index. Action 2 gives "SET NULL"; action 1 has a
                // null entry and action 7 is out of range, so both come out as NULL.
                const wchar_t* word = ((action >= 0) && (action < 5)) ? RULE_WORDS[action] : nullptr;
                if (word == nullptr)
                {
                    io_data.SetNull(true);
                    return false;
                }
                return DSITypeUtilities::OutputWVarCharStringData(kolvo_wstring(word), &io_data, in_offset, in_maxSize);
            }
            case PROCEDURE_TYPE:
            {
                // The sum is an int, so it is cast back to the two bytes that are written; 1
                // (procedure) becomes 2.
                const short type = static_cast<short>(ReadInt16(value) + 1);
                WriteFixedValue(io_data, &type, sizeof(type));
                return false;
            }
        }
        return false;
    }
}
}
