// The listener of a conversion over an array of rows of one column: every
// posted outcome becomes at once a diagnostic of the statement (a warning or
// an error, never an exception) naming the column and the current row, and
// the rows that had warnings and errors are remembered.
#ifndef KOLVO_CONVERSION_CTOSQL_MULTIROWSCONVERSIONLISTENER_H
#define KOLVO_CONVERSION_CTOSQL_MULTIROWSCONVERSIONLISTENER_H

#include "typeddata/IBulkConversionListener.h"

#include <set>

namespace Kolvo
{
namespace Support
{
    class IWarningListener;

    class MultiRowsConversionListener : public IBulkConversionListener
    {
    public:
        // The column is 0-based here and reported 1-based; the row counter
        // and the warning listener are borrowed and must outlive this one.
        MultiRowsConversionListener(unsigned short in_columnIndex, unsigned long long& io_rowNumber,
                                    IWarningListener& in_warningListener);
        ~MultiRowsConversionListener() override;

        MultiRowsConversionListener(const MultiRowsConversionListener&) = delete;
        MultiRowsConversionListener& operator=(const MultiRowsConversionListener&) = delete;

        // Posts the outcome for the current row and records the row as one
        // with an error or with a warning.
        void Post(const ConversionResult& in_result) override;

        unsigned long long& GetRowNumberSource() const override;
        void RegisterRowNumberSource(unsigned long long& in_rowNumber) override;

        // Forgets the recorded rows.
        void Reset() override;

        // Records the current row as one with a warning, or with an error,
        // posting nothing.
        void OnWarning();
        void OnError();

        unsigned short GetColumnNumber() const { return m_columnNumber; }
        const std::set<unsigned long long>& GetRowsWithWarnings() const { return m_rowsWithWarnings; }
        const std::set<unsigned long long>& GetRowsWithErrors() const { return m_rowsWithErrors; }

    private:
        unsigned short m_columnNumber;
        unsigned long long& m_rowNumber;
        IWarningListener& m_warningListener;
        std::set<unsigned long long> m_rowsWithWarnings;
        std::set<unsigned long long> m_rowsWithErrors;
    };
}
}

#endif
