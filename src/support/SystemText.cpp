#include "support/SystemText.h"

#include <cstring>

namespace Kolvo
{
namespace Support
{
    std::string SystemText::Of(int in_error)
    {
        // The untranslated text: not strerror's, which follows the locale.
        const char* const text = strerrordesc_np(in_error);
        return (text != nullptr) ? std::string(text) : "Unknown error " + std::to_string(in_error);
    }
}
}
