/*
 * Merges the locks of one or two descriptors into a single ordered list, which the constructor
 * enters from the front and the destructor leaves from the back.
 */
#include "odbc/descriptor/DescriptorLocks.h"

#include "odbc/descriptor/Descriptor.h"
#include "support/CriticalSection.h"

#include <functional>
#include <utility>

namespace Kolvo
{
namespace ODBC
{
    using namespace Support;

    namespace
    {
        // The two locks of a group in ascending address order; null ones
        // and a repeated one left out.
        int Order(CriticalSection* in_first, CriticalSection* in_second, CriticalSection** out_locks)
        {
            if (in_first == in_second)
            {
                in_second = nullptr;
            }
            if (in_first == nullptr)
            {
                std::swap(in_first, in_second);
            }
            if (in_first == nullptr)
            {
                return 0;
            }
            // std::less gives a total order even over unrelated objects, which the plain < on
            // pointers does not promise.
            if (in_second != nullptr && std::less<CriticalSection*>()(in_second, in_first))
            {
                std::swap(in_first, in_second);
            }
            out_locks[0] = in_first;
            out_locks[1] = in_second;
            return (in_second == nullptr) ? 1 : 2;
        }
    }

    DescriptorLocks::DescriptorLocks(const Descriptor* in_first, const Descriptor* in_second) : m_locks(), m_count(0)
    {
        m_count = Order(in_first->GetOwnerLock(), (in_second == nullptr) ? nullptr : in_second->GetOwnerLock(), m_locks);
        // The second group starts at the count of the first and so overwrites the null that Order
        // stored after a lone lock. For an ARD and an IRD, one statement lock and two descriptor
        // locks make a count of 3.
        m_count += Order(&in_first->GetCriticalSection(),
            (in_second == nullptr) ? nullptr : &in_second->GetCriticalSection(), m_locks + m_count);
        for (int i = 0; i < m_count; ++i)
        {
            m_locks[i]->Enter();
        }
    }

    DescriptorLocks::~DescriptorLocks()
    {
        for (int i = m_count; i > 0; --i)
        {
            m_locks[i - 1]->Leave();
        }
    }
}
}
