/*
 * Builds each list from the one shared pair of file and line, so every longer list ends in the
 * same two parameters.
 */
#include "support/ErrorLocation.h"

#include <string>

namespace Kolvo
{
namespace Support
{
    namespace
    {
        kolvo_wstring Ascii(const char* in_text)
        {
            kolvo_wstring text;
            text.SetFromUTF8(in_text, -3);
            return text;
        }
    }

    std::vector<kolvo_wstring> LocationErrorParams(const char* in_file, int in_line)
    {
        std::vector<kolvo_wstring> params;
        params.push_back(Ascii(in_file));
        // The temporary string lives until the end of this statement, so the pointer stays valid
        // throughout the conversion.
        params.push_back(Ascii(std::to_string(in_line).c_str()));
        return params;
    }

    std::vector<kolvo_wstring> ArgumentErrorParams(const char* in_argument, const char* in_file, int in_line)
    {
        std::vector<kolvo_wstring> params = LocationErrorParams(in_file, in_line);
        params.insert(params.begin(), Ascii(in_argument));
        return params;
    }

    std::vector<kolvo_wstring> OperationErrorParams(const char* in_function, const char* in_file, int in_line)
    {
        return ArgumentErrorParams(in_function, in_file, in_line);
    }
}
}
