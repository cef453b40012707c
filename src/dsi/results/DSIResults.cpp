/*
 * Keeps result pointers in an owning vector and walks them with one index. A filled list starts on
 * its first result, so GetCurrentResult comes before the first Next, which moves to the second.
 * Adding leaves the index alone, and running off the end leaves it equal to the size, so a result
 * appended then becomes the current one.
 */
#include "dsi/results/DSIResults.h"

#include "support/Trace.h"

KOLVO_TRACE_FILE("dsi/results/DSIResults");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    DSIResults::DSIResults() : m_currentIndex(0)
    {
    }

    DSIResults::DSIResults(size_t in_capacity) : m_currentIndex(0)
    {
        if (0 != in_capacity)
        {
            m_results.reserve(in_capacity);
        }
    }

    DSIResults::DSIResults(std::vector<IResult*>& io_results) : m_currentIndex(0)
    {
        AddResults(io_results);
    }

    DSIResults::~DSIResults()
    {
    }

    IResult* DSIResults::GetCurrentResult()
    {
        return (m_currentIndex < m_results.size()) ? m_results[m_currentIndex] : nullptr;
    }

    // With two results the first call gives true at index 1, the second false at index 2, and
    // further calls stay at 2.
    bool DSIResults::Next()
    {
        if (m_currentIndex >= m_results.size())
        {
            return false;
        }
        ++m_currentIndex;
        return m_currentIndex < m_results.size();
    }

    void DSIResults::AddResult(IResult* in_result)
    {
        try
        {
            m_results.push_back(in_result);
        }
        catch (...)
        {
            delete in_result;
            throw;
        }
    }

    void DSIResults::AddResult(AutoPtr<IResult> in_result)
    {
        m_results.PushBack(std::move(in_result));
    }

    void DSIResults::AddResults(std::vector<IResult*>& io_results)
    {
        // Room first, so that taking the results over cannot fail halfway.
        m_results.reserve(m_results.size() + io_results.size());
        m_results.insert(m_results.end(), io_results.begin(), io_results.end());
        io_results.clear();
    }

    void DSIResults::Clear()
    {
        m_results.DeleteClear();
        m_currentIndex = 0;
    }

    // Erasing below the current index shifts the list under it: at index 2, erasing 0 makes the
    // former index 3 current.
    void DSIResults::EraseResult(size_t in_index)
    {
        if (in_index < m_results.size())
        {
            IResult* result = m_results[in_index];
            m_results.erase(m_results.begin() + static_cast<std::ptrdiff_t>(in_index));
            delete result;
        }
    }
}
}
