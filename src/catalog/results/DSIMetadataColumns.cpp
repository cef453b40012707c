/*
 * Presents two borrowed lists as one run of columns, standard ones first and custom ones after
 * them. The lists are read afresh on each call, so they must outlive this object, and a change to
 * them shows at once.
 */
#include "catalog/results/DSIMetadataColumns.h"

#include "catalog/columns/DSIOutputMetadataColumn.h"
#include "dsi/columns/DSICustomMetadataColumn.h"
#include "dsi/exceptions/BadColumnException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("catalog/results/DSIMetadataColumns");

namespace Kolvo
{
namespace DSI
{
    IColumn* DSIMetadataColumns::GetColumn(unsigned short in_index)
    {
        if (in_index < m_outputColumns->size())
        {
            return (*m_outputColumns)[in_index];
        }
        // The index is at least the size of the first list here, so the subtraction cannot go
        // below 0. With 10 standard and 2 custom columns, index 11 gives custom column 1, and
        // index 12 gives 2, which is refused.
        const unsigned short customIndex = static_cast<unsigned short>(in_index - m_outputColumns->size());
        if (customIndex < m_customColumns->size())
        {
            return (*m_customColumns)[customIndex];
        }
        KOLVO_THROW(BadColumnException(
            Support::kolvo_wstring(L"InvalidColumnNum"),
            std::vector<Support::kolvo_wstring>(1, Support::NumberConverter::ConvertUInt16ToWString(in_index))));
    }

    unsigned short DSIMetadataColumns::GetColumnCount()
    {
        return static_cast<unsigned short>(m_outputColumns->size() + m_customColumns->size());
    }

    void DSIMetadataColumns::LogColumns(Support::ILogger* in_log)
    {
        KOLVO_ENTRANCE();
        if (in_log == nullptr)
        {
            return;
        }
        // The level decides only about the entry line; the columns below receive the log at every
        // level.
        if (in_log->GetLogLevel() >= Support::LOG_TRACE)
        {
            in_log->LogFunctionEntrance("Kolvo::DSI", "DSIMetadataColumns", "LogColumns");
        }
        for (DSIOutputMetadataColumn* column : *m_outputColumns)
        {
            column->LogColumn(in_log);
        }
        for (DSICustomMetadataColumn* column : *m_customColumns)
        {
            column->LogColumn(in_log);
        }
    }
}
}
