/*
 * Keeps the disk space used by swap files within one process-wide quota. Each file tracks its own
 * position and allotment, and ReserveSpace turns a write's end position into growth that is
 * charged to the shared total before BinaryFile writes a byte. Delete, ReOpen and FreeSpace give
 * the charge back through Release. The shared figures are touched only under the quota's lock,
 * while a file's own m_position and m_allotment have no lock here.
 */
#include "platform/SwapFile.h"

#include "support/CriticalSection.h"
#include "support/CriticalSectionGuard.h"
#include "support/ErrorException.h"
#include "support/ProcessLocal.h"
#include "support/Trace.h"

KOLVO_TRACE_FILE("platform/SwapFile");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // The quota and the used total, shared by every swap file of the
        // process, and the lock that guards both.
        struct SwapQuota
        {
            // Zero switches the limit check off; the used total is still kept.
            uint64_t m_maximumSwapDiskSize = 0;
            uint64_t m_usedSwapDiskSize = 0;
            CriticalSection m_criticalSection;
        };

        // The function-local static is built at the first call, so no initialization order between
        // source files matters.
        SwapQuota& Quota()
        {
            static ProcessLocal<SwapQuota> s_quota;
            return s_quota.Get();
        }

        // Zeroing the allotment makes a repeated release harmless: Delete after FreeSpace
        // subtracts 0.
        void Release(uint64_t& io_allotment)
        {
            SwapQuota& quota = Quota();
            CriticalSectionGuard guard(quota.m_criticalSection);
            quota.m_usedSwapDiskSize -= io_allotment;
            io_allotment = 0;
        }
    }

    SwapFile::SwapFile(const kolvo_wstring& in_name, FileOpenMode in_mode) :
        BinaryFile(in_name, in_mode), m_allotment(0), m_position(0)
    {
    }

    void SwapFile::SetSwapFileLimit(uint64_t in_bytes)
    {
        SwapQuota& quota = Quota();
        CriticalSectionGuard guard(quota.m_criticalSection);
        quota.m_maximumSwapDiskSize = in_bytes;
    }

    uint64_t SwapFile::GetSwapFileLimit()
    {
        SwapQuota& quota = Quota();
        CriticalSectionGuard guard(quota.m_criticalSection);
        return quota.m_maximumSwapDiskSize;
    }

    uint64_t SwapFile::GetUsedSwapDiskSize()
    {
        SwapQuota& quota = Quota();
        CriticalSectionGuard guard(quota.m_criticalSection);
        return quota.m_usedSwapDiskSize;
    }

    long long SwapFile::Write(const void* in_buffer, long long in_size)
    {
        // Must come before the write, since it throws when the quota has no room. If fewer bytes
        // are then written, the larger allotment stays.
        ReserveSpace(in_size);
        const long long written = BinaryFile::Write(in_buffer, in_size);
        m_position += written;
        return written;
    }

    long long SwapFile::Read(void* out_buffer, long long in_size)
    {
        const long long read = BinaryFile::Read(out_buffer, in_size);
        m_position += read;
        return read;
    }

    long long SwapFile::Seek(long long in_offset, SeekDirection in_direction)
    {
        m_position = BinaryFile::Seek(in_offset, in_direction);
        return m_position;
    }

    long long SwapFile::GetPosition()
    {
        m_position = BinaryFile::GetPosition();
        return m_position;
    }

    void SwapFile::Close()
    {
        // Only the position is reset: the data stays on disk after closing, so its space stays
        // charged.
        m_position = 0;
        BinaryFile::Close();
    }

    void SwapFile::Delete()
    {
        m_position = 0;
        Release(m_allotment);
        BinaryFile::Delete();
    }

    bool SwapFile::ReOpen(FileOpenMode in_mode)
    {
        m_position = 0;
        Release(m_allotment);
        return BinaryFile::ReOpen(in_mode);
    }

    void SwapFile::FreeSpace()
    {
        Release(m_allotment);
    }

    void SwapFile::ReserveSpace(long long in_length)
    {
        if (m_position < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"CannotSetFilePosition"));
        }
        if (in_length < 0)
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"SwapInvalidOffset"));
        }
        // Both operands are known to be non-negative here, so the unsigned sum cannot overflow.
        // Position 100 and length 50 give 150; with an allotment of 120 the growth is 30.
        const uint64_t end = static_cast<uint64_t>(m_position) + static_cast<uint64_t>(in_length);
        if (end <= m_allotment)
        {
            return;
        }
        const uint64_t growth = end - m_allotment;
        SwapQuota& quota = Quota();
        // Check and charge share one lock, so two files cannot both claim the last free bytes.
        // Comparing the growth with the remaining room avoids overflow in a sum: limit 1000 and
        // used 900 leave 100, so 30 fits and the total becomes 930.
        CriticalSectionGuard guard(quota.m_criticalSection);
        // A quota lowered below what is already held leaves no room at all.
        if (quota.m_maximumSwapDiskSize != 0 &&
            (quota.m_usedSwapDiskSize >= quota.m_maximumSwapDiskSize ||
             quota.m_maximumSwapDiskSize - quota.m_usedSwapDiskSize < growth))
        {
            KOLVO_THROW(ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, L"SwapLimitErr"));
        }
        // Reached only after the check passes, so a refused reservation changes neither figure.
        quota.m_usedSwapDiskSize += growth;
        m_allotment = end;
    }
}
}
