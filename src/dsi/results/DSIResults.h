// The owning list of a statement's results, with a current position that
// moves forward through Next and back to the start through Reset.
#ifndef KOLVO_DSI_DSIRESULTS_H
#define KOLVO_DSI_DSIRESULTS_H

#include "dsi/interfaces/IResult.h"
#include "dsi/interfaces/IResults.h"
#include "support/AutoPtr.h"
#include "support/AutoVector.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class DSIResults : public IResults
    {
    public:
        DSIResults();
        explicit DSIResults(size_t in_capacity);
        // Takes over the results and their ownership; the argument is left empty.
        explicit DSIResults(std::vector<IResult*>& io_results);
        ~DSIResults() override;

        DSIResults(const DSIResults&) = delete;
        DSIResults& operator=(const DSIResults&) = delete;

        // Null at or past the end.
        IResult* GetCurrentResult() override;
        unsigned long long GetResultsCount() override { return m_results.size(); }
        // False, without moving, once past the end.
        bool Next() override;
        void Reset() override { m_currentIndex = 0; }

        // The list owns the result from the call on; a failed append deletes it.
        void AddResult(IResult* in_result);
        void AddResult(Support::AutoPtr<IResult> in_result);
        // Takes all of them, in order; the argument is left empty.
        void AddResults(std::vector<IResult*>& io_results);
        // Deletes every result; the position goes back to the start.
        void Clear();
        // Deletes the result at the index (nothing past the end); the
        // position stays where it is.
        void EraseResult(size_t in_index);

    private:
        Support::AutoVector<IResult> m_results;
        size_t m_currentIndex;
    };
}
}

#endif
