// The results of one execution, in order.
#ifndef KOLVO_DSI_IRESULTS_H
#define KOLVO_DSI_IRESULTS_H

namespace Kolvo
{
namespace DSI
{
    class IResult;

    class IResults
    {
    public:
        virtual ~IResults() {}

        // The current result, or null past the end.
        virtual IResult* GetCurrentResult() = 0;
        virtual unsigned long long GetResultsCount() = 0;
        // False when there is no further result.
        virtual bool Next() = 0;
        // Back to the first result.
        virtual void Reset() = 0;
    };
}
}

#endif
