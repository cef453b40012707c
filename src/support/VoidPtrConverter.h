// Reads integer attribute values that arrive in pointer-sized arguments
// (SQLSetConnectAttr, SQLSetDescField and the attribute tables).
#ifndef KOLVO_SUPPORT_VOIDPTRCONVERTER_H
#define KOLVO_SUPPORT_VOIDPTRCONVERTER_H

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class VoidPtrConverter
    {
    public:
        VoidPtrConverter() {}

        // The low 32 or 16 bits of the pointer's value.
        static int32_t GetInt32FromVoidPtr(const void* in_value)
        {
            return static_cast<int32_t>(static_cast<uint32_t>(Bits(in_value)));
        }

        static uint32_t GetUInt32FromVoidPtr(const void* in_value) { return static_cast<uint32_t>(Bits(in_value)); }

        static int16_t GetInt16FromVoidPtr(const void* in_value)
        {
            return static_cast<int16_t>(static_cast<uint16_t>(Bits(in_value)));
        }

        static uint16_t GetUInt16FromVoidPtr(const void* in_value) { return static_cast<uint16_t>(Bits(in_value)); }

        // The pointer itself, as a handle.
        static void* GetHandleFromVoidPtr(void* in_value) { return in_value; }

    private:
        static uintptr_t Bits(const void* in_value) { return reinterpret_cast<uintptr_t>(in_value); }
    };
}
}

#endif
