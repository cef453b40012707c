// The listener of a conversion that handles a whole array of rows of one
// column: besides the posts it shares the current row number with the
// converter, which advances it after each row.
#ifndef KOLVO_TYPEDDATA_IBULKCONVERSIONLISTENER_H
#define KOLVO_TYPEDDATA_IBULKCONVERSIONLISTENER_H

#include "typeddata/IConversionListener.h"

namespace Kolvo
{
namespace Support
{
    class IBulkConversionListener : public IConversionListener
    {
    public:
        // The current-row counter itself, through which the converter reads
        // and advances the row being converted.
        virtual unsigned long long& GetRowNumberSource() const = 0;

        // Takes the value of the given counter as the current row.
        virtual void RegisterRowNumberSource(unsigned long long& in_rowNumber) = 0;

        // Forgets the rows recorded so far.
        virtual void Reset() = 0;
    };
}
}

#endif
