// A binary file for data kept on disk instead of in memory. All swap files
// of the process share one disk quota: each holds an allotment, grown before
// every write that would pass its end, and the allotments together never
// exceed the quota.
#ifndef KOLVO_PLATFORM_SWAPFILE_H
#define KOLVO_PLATFORM_SWAPFILE_H

#include "platform/BinaryFile.h"

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class SwapFile : public BinaryFile
    {
    public:
        // Opens as a BinaryFile, with nothing allotted.
        SwapFile(const kolvo_wstring& in_name, FileOpenMode in_mode);

        SwapFile(const SwapFile&) = delete;
        SwapFile& operator=(const SwapFile&) = delete;

        // The quota in bytes, 0 for none. Allotments already held stay.
        static void SetSwapFileLimit(uint64_t in_bytes);
        static uint64_t GetSwapFileLimit();
        // The sum of the allotments of every swap file.
        static uint64_t GetUsedSwapDiskSize();

        // Reserves the space first: a write the quota cannot take raises
        // "SwapLimitErr" and writes nothing.
        long long Write(const void* in_buffer, long long in_size) override;
        long long Read(void* out_buffer, long long in_size) override;
        long long Seek(long long in_offset, SeekDirection in_direction) override;
        long long GetPosition() override;
        // Keeps the allotment counted.
        void Close() override;
        // These two give the allotment back.
        void Delete() override;
        bool ReOpen(FileOpenMode in_mode) override;

        // Gives the allotment back.
        void FreeSpace();

        // Grows the allotment to cover a write of the length at the current
        // position: "CannotSetFilePosition" after a failed seek,
        // "SwapInvalidOffset" for a negative length, "SwapLimitErr" past the
        // quota.
        void ReserveSpace(long long in_length);

        uint64_t GetAllotment() const { return m_allotment; }

    private:
        uint64_t m_allotment;
        // As the file last reported it; -1 after a failed seek.
        long long m_position;
    };
}
}

#endif
