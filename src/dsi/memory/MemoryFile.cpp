/*
 * Implements a file as a list of equally sized blocks, found by dividing the position by the block
 * size. Write takes missing blocks from the memory manager, and Read copies out of them up to the
 * logical size. The size can run ahead of the blocks, because Extend raises it alone and a Seek
 * past the end followed by a Write skips some; a skipped block is a null slot. Clear and the
 * destructor give the blocks back.
 */
#include "dsi/memory/MemoryFile.h"

#include "dsi/exceptions/DSIException.h"
#include "dsi/memory/MemoryErrorKeys.h"
#include "dsi/memory/MemoryFileBlock.h"
#include "dsi/memory/MemoryManager.h"
#include "support/InvalidArgumentException.h"
#include "support/NumberConverter.h"
#include "support/Trace.h"

#include <algorithm>
#include <cstring>

KOLVO_TRACE_FILE("dsi/memory/MemoryFile");

using namespace Kolvo::Support;

namespace Kolvo
{
namespace DSI
{
    namespace
    {
        // The line number in the message parameters tells which check refused the call.
        [[noreturn]] void InvalidArgument(int in_line)
        {
            std::vector<kolvo_wstring> params{kolvo_wstring("MemoryFile"), NumberConverter::ConvertInt32ToWString(in_line)};
            KOLVO_THROW(InvalidArgumentException(DIAG_GENERAL_ERROR, DSI_ERROR, SupportError(ZV_ERR_INVALID_ARG), params));
        }
    }

    MemoryFile::MemoryFile(unsigned long in_blockSize) :
        m_name(L"MemoryFile"), m_position(0), m_size(0), m_blockSize(in_blockSize)
    {
        // Read and Write divide by the block size, so 0 has to be refused here.
        if (0 == in_blockSize)
        {
            InvalidArgument(__LINE__);
        }
    }

    MemoryFile::~MemoryFile()
    {
        ReleaseBlocks();
    }

    // Returns fewer bytes than asked at the end of the file, and 0 at or beyond it. The position
    // moves after the loop, so a read that throws on a missing block leaves it where it was.
    long long MemoryFile::Read(void* out_buffer, long long in_size)
    {
        if ((nullptr == out_buffer) || (in_size <= 0))
        {
            InvalidArgument(__LINE__);
        }
        if (m_position >= m_size)
        {
            return 0;
        }
        const long long total = std::min(in_size, m_size - m_position);
        unsigned char* out = static_cast<unsigned char*>(out_buffer);
        unsigned long long position = static_cast<unsigned long long>(m_position);
        long long done = 0;
        while (done < total)
        {
            const unsigned long long index = position / m_blockSize;
            const unsigned long long offset = position % m_blockSize;
            if ((index >= m_blocks.size()) || (nullptr == m_blocks[index]))
            {
                KOLVO_THROW(DSIException(kolvo_wstring(MF_EK_READ_ERROR)));
            }
            // A piece ends at the block's edge or at the end of the request. With blocks of 100,
            // position 250 and size 420, a read of 300 is cut to 170 and copied as 50, 100 and 20.
            const long long piece = std::min(static_cast<long long>(m_blockSize - offset), total - done);
            std::memcpy(out + done, m_blocks[index]->GetData() + offset, static_cast<size_t>(piece));
            done += piece;
            position += static_cast<unsigned long long>(piece);
        }
        m_position += done;
        return done;
    }

    // The offset is subtracted for SEEKDIR_FROM_END, so 10 on a file of 100 bytes gives 90. A
    // position past the end is accepted and leaves the size alone until something is written
    // there.
    long long MemoryFile::Seek(long long in_offset, SeekDirection in_direction)
    {
        long long position = 0;
        switch (in_direction)
        {
            case SEEKDIR_FORWARD: position = m_position + in_offset; break;
            case SEEKDIR_BACKWARD: position = m_position - in_offset; break;
            case SEEKDIR_FROM_START: position = in_offset; break;
            case SEEKDIR_FROM_END: position = m_size - in_offset; break;
            default: InvalidArgument(__LINE__);
        }
        if (position < 0)
        {
            m_position = 0;
            return -1;
        }
        m_position = position;
        return m_position;
    }

    // Position and size change after the last piece. If a block is refused part way, both keep
    // their old values, while bytes already copied stay in their blocks.
    long long MemoryFile::Write(const void* in_buffer, long long in_size)
    {
        if ((nullptr == in_buffer) || (in_size < 0))
        {
            InvalidArgument(__LINE__);
        }
        if (0 == in_size)
        {
            return 0;
        }
        const unsigned char* in = static_cast<const unsigned char*>(in_buffer);
        unsigned long long position = static_cast<unsigned long long>(m_position);
        long long done = 0;
        while (done < in_size)
        {
            const unsigned long long index = position / m_blockSize;
            const unsigned long long offset = position % m_blockSize;
            if (index >= m_blocks.size())
            {
                // Slots between the old end and the index become null, so skipped blocks cost no
                // budget.
                m_blocks.resize(static_cast<size_t>(index) + 1, nullptr);
            }
            if (nullptr == m_blocks[index])
            {
                // Null means that the manager's threshold or limit, or the heap itself, refused
                // the block.
                m_blocks[index] = MemoryManager::GetInstance()->AllocateMemoryFileBlock(static_cast<unsigned long>(m_blockSize));
                if (nullptr == m_blocks[index])
                {
                    KOLVO_THROW(DSIException(kolvo_wstring(MF_EK_MEM_ALLOC_ERROR)));
                }
            }
            const long long piece = std::min(static_cast<long long>(m_blockSize - offset), in_size - done);
            std::memcpy(m_blocks[index]->GetData() + offset, in + done, static_cast<size_t>(piece));
            done += piece;
            position += static_cast<unsigned long long>(piece);
        }
        m_position += in_size;
        m_size = std::max(m_size, m_position);
        return in_size;
    }

    // A length below the size is refused with -1 rather than cutting the file; the position stays
    // as it is.
    long long MemoryFile::Extend(long long in_length)
    {
        if (in_length < m_size)
        {
            return -1;
        }
        m_size = in_length;
        return m_size;
    }

    void MemoryFile::Clear()
    {
        ReleaseBlocks();
        m_blocks.clear();
        m_position = 0;
        m_size = 0;
    }

    // Nulls each slot after its release, so a second run, as from the destructor, releases nothing
    // twice.
    void MemoryFile::ReleaseBlocks()
    {
        for (MemoryFileBlock*& block : m_blocks)
        {
            if (nullptr != block)
            {
                MemoryManager::GetInstance()->ReleaseBlock(block);
                block = nullptr;
            }
        }
    }
}
}
