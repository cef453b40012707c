// The message keys of the memory manager and the memory files.
#ifndef KOLVO_DSI_MEMORYERRORKEYS_H
#define KOLVO_DSI_MEMORYERRORKEYS_H

namespace Kolvo
{
namespace DSI
{
    constexpr const wchar_t MF_EK_MEM_ALLOC_ERROR[] = L"DSIMemAllocErr";
    constexpr const wchar_t MF_EK_SEEK_ERROR[] = L"SwapSeekError";
    constexpr const wchar_t MF_EK_READ_ERROR[] = L"SwapReadError";
    constexpr const wchar_t MF_EK_WRITE_ERROR[] = L"SwapWriteError";
}
}

#endif
