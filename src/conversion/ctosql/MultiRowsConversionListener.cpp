/*
 * Turns the conversion outcomes of one column into statement diagnostics and sorts the affected
 * rows into two sets. The row is read through a borrowed counter at the moment of each call, so
 * the counter must already stand on the row being converted. Post both reports and records, while
 * OnWarning and OnError only record.
 */
#include "conversion/ctosql/MultiRowsConversionListener.h"

#include "typeddata/ConversionResult.h"

namespace Kolvo
{
namespace Support
{
    MultiRowsConversionListener::MultiRowsConversionListener(unsigned short in_columnIndex,
                                                             unsigned long long& io_rowNumber,
                                                             IWarningListener& in_warningListener) :
        m_columnNumber(static_cast<unsigned short>(in_columnIndex + 1)),
        m_rowNumber(io_rowNumber),
        m_warningListener(in_warningListener)
    {
    }

    MultiRowsConversionListener::~MultiRowsConversionListener()
    {
    }

    void MultiRowsConversionListener::Post(const ConversionResult& in_result)
    {
        const unsigned long long row = m_rowNumber;
        // Check answers true for an error. A row with several outcomes can end up in both sets,
        // but only once in each.
        if (in_result.Check(m_warningListener, m_columnNumber, static_cast<long long>(row), false))
        {
            m_rowsWithErrors.insert(row);
        }
        else
        {
            m_rowsWithWarnings.insert(row);
        }
    }

    unsigned long long& MultiRowsConversionListener::GetRowNumberSource() const
    {
        return m_rowNumber;
    }

    void MultiRowsConversionListener::RegisterRowNumberSource(unsigned long long& in_rowNumber)
    {
        m_rowNumber = in_rowNumber;
    }

    void MultiRowsConversionListener::Reset()
    {
        m_rowsWithErrors.clear();
        m_rowsWithWarnings.clear();
    }

    void MultiRowsConversionListener::OnWarning()
    {
        m_rowsWithWarnings.insert(m_rowNumber);
    }

    void MultiRowsConversionListener::OnError()
    {
        m_rowsWithErrors.insert(m_rowNumber);
    }
}
}
