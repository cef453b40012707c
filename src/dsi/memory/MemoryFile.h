// A file kept in memory blocks drawn from the memory manager's budget. A
// block is taken when it is first written; reading a block never written
// fails. Used by one thread at a time.
#ifndef KOLVO_DSI_MEMORYFILE_H
#define KOLVO_DSI_MEMORYFILE_H

#include "platform/IFile.h"

#include <vector>

namespace Kolvo
{
namespace DSI
{
    class MemoryFileBlock;

    class MemoryFile : public Support::IFile
    {
    public:
        explicit MemoryFile(unsigned long in_blockSize);
        ~MemoryFile() override;

        MemoryFile(const MemoryFile&) = delete;
        MemoryFile& operator=(const MemoryFile&) = delete;

        bool IsOpen() const override { return true; }
        void Flush() override {}
        const Support::kolvo_wstring& GetName() const override { return m_name; }
        long long GetPosition() override { return m_position; }
        long long Read(void* out_buffer, long long in_size) override;
        bool ReOpen(Support::FileOpenMode /* in_mode */) override { return true; }
        // A negative result leaves the position at 0 and gives -1.
        long long Seek(long long in_offset, SeekDirection in_direction) override;
        long long Write(const void* in_buffer, long long in_size) override;
        // Only grows; no block is taken.
        long long Extend(long long in_length) override;
        // Hands every block back to the memory manager.
        void Clear() override;
        void Close() override {}

    private:
        void ReleaseBlocks();

        std::vector<MemoryFileBlock*> m_blocks;
        Support::kolvo_wstring m_name;
        long long m_position;
        long long m_size;
        unsigned long long m_blockSize;
    };
}
}

#endif
