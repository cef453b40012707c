/*
 * Turns an open mode into the C library's mode string by using its number as a table index, after
 * a range check.
 */
#include "platform/FileUtils.h"

#include "support/ProductException.h"
#include "support/Trace.h"

#include <cstring>

KOLVO_TRACE_FILE("platform/FileUtils");

namespace Kolvo
{
namespace Support
{
    namespace
    {
        // Indexed by the mode; every mode opens in binary form.
        constexpr const char* const MODE_STRINGS[] = { nullptr, "rb", "wb", "ab", "r+b", "w+b", "a+b" };
        constexpr int MODE_COUNT = sizeof(MODE_STRINGS) / sizeof(MODE_STRINGS[0]);
    }

    void FileUtils::GetModeString(FileOpenMode in_mode, char* out_mode)
    {
        KOLVO_ENTRANCE();
        int mode = static_cast<int>(in_mode);
        // Index 0 holds a null pointer that strcpy must not get; MODE_COUNT is 7, so 1 to 6 pass.
        if ((mode < OPENMODE_READONLY) || (mode >= MODE_COUNT))
        {
            KOLVO_THROW(ProductException(L"UnrecognizedOpenMode"));
        }
        std::strcpy(out_mode, MODE_STRINGS[mode]);
    }
}
}
