// Takes the locks of one or two descriptors for a call: first the owning
// statements' API locks (only an IRD has one), then the descriptors' own
// locks, each group in ascending address order, so that two threads that
// lock the same pair from either end never wait on each other. The locks
// are recursive: a descriptor copied onto itself takes its lock twice.
#ifndef KOLVO_ODBC_DESCRIPTORLOCKS_H
#define KOLVO_ODBC_DESCRIPTORLOCKS_H

namespace Kolvo
{
namespace Support
{
    class CriticalSection;
}

namespace ODBC
{
    class Descriptor;

    class DescriptorLocks
    {
    public:
        explicit DescriptorLocks(const Descriptor* in_first, const Descriptor* in_second = nullptr);
        ~DescriptorLocks();

        DescriptorLocks(const DescriptorLocks&) = delete;
        DescriptorLocks& operator=(const DescriptorLocks&) = delete;

    private:
        // Taken in this order, left in the opposite one.
        Support::CriticalSection* m_locks[4];
        int m_count;
    };
}
}

#endif
