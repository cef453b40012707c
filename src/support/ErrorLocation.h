// Message parameters that say where an argument or operation error was
// detected, in the order the support library's keys expect them.
#ifndef KOLVO_SUPPORT_ERRORLOCATION_H
#define KOLVO_SUPPORT_ERRORLOCATION_H

#include "support/kolvo_wstring.h"

#include <vector>

namespace Kolvo
{
namespace Support
{
    // ZV_ERR_INVALID_ARG: the source file and the line.
    std::vector<kolvo_wstring> LocationErrorParams(const char* in_file, int in_line);

    // ZV_ERR_INVALID_ARG_PARAM: the argument's name, the file and the line.
    std::vector<kolvo_wstring> ArgumentErrorParams(const char* in_argument, const char* in_file, int in_line);

    // ZV_ERR_INVALID_OPR: the function's name, the file and the line.
    std::vector<kolvo_wstring> OperationErrorParams(const char* in_function, const char* in_file, int in_line);
}
}

#endif
