// One block of a memory file, zero-filled when made. The memory manager
// charges it at its size plus MEMORY_FILE_BLOCK_OVERHEAD bytes.
#ifndef KOLVO_DSI_MEMORYFILEBLOCK_H
#define KOLVO_DSI_MEMORYFILEBLOCK_H

#include <vector>

namespace Kolvo
{
namespace DSI
{
    constexpr unsigned long long MEMORY_FILE_BLOCK_OVERHEAD = 32;

    class MemoryFileBlock
    {
    public:
        explicit MemoryFileBlock(unsigned long long in_blockSize) :
            m_data(static_cast<size_t>(in_blockSize), 0), m_blockSize(in_blockSize)
        {
        }

        unsigned char* GetData() { return m_data.data(); }
        unsigned long long GetBlockSize() const { return m_blockSize; }

    private:
        std::vector<unsigned char> m_data;
        unsigned long long m_blockSize;
    };
}
}

#endif
