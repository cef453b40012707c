// The answers of SQLGetFunctions: which ODBC functions the driver declares,
// from one fixed table, for ODBC 2 (an array of 100 flags), ODBC 3 (a bitmap
// of 250 words) and single functions. SQLCancelHandle is declared under
// 1022 and SQLSetPos is not declared, although the driver exports it.
#ifndef KOLVO_ODBC_ODBCFUNCTIONSHELPER_H
#define KOLVO_ODBC_ODBCFUNCTIONSHELPER_H

#include <cstddef>
#include <cstdint>

namespace Kolvo
{
namespace ODBC
{
    class ODBCFunctionsHelper
    {
    public:
        ODBCFunctionsHelper() = delete;

        static constexpr size_t SUPPORTED_FUNCTION_COUNT = 60;
        static constexpr size_t MAPPED_ODBC2_FUNCTION_COUNT = 14;

        // SQL_API_ALL_FUNCTIONS: 100 elements, 1 for each declared function
        // below 100 and each ODBC 2 function that the driver manager maps.
        static void GetFunctionsODBC2(uint16_t* out_supported);

        // SQL_API_ODBC3_ALL_FUNCTIONS: 250 words, bit (id mod 16) of word
        // (id / 16) for each declared function.
        static void GetFunctionsODBC3(uint16_t* out_supported);

        // 1 for a declared function, and for a mapped ODBC 2 function when
        // the environment's ODBC version is 2; else 0.
        static void FunctionIsSupported(uint16_t in_functionId, uint16_t* out_supported, int32_t in_odbcVersion);
    };
}
}

#endif
