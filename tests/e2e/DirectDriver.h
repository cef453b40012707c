// The built driver library (KOLVO_E2E_DRIVER) loaded by the test program
// itself, without a driver manager, with its ODBC functions bound by name;
// and the calls of a connection, a statement and their diagnostics over it.
#ifndef KOLVO_TESTS_E2E_DIRECTDRIVER_H
#define KOLVO_TESTS_E2E_DIRECTDRIVER_H

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

#include <string>

namespace KolvoE2E
{
    struct DirectDriver
    {
#define KOLVO_E2E_FUNCTION(name) decltype(&::name) name = nullptr;
#define KOLVO_E2E_FUNCTIONS(X) \
    X(SQLAllocHandle) X(SQLFreeHandle) X(SQLSetEnvAttr) X(SQLSetConnectAttr) X(SQLDriverConnect) X(SQLDisconnect) \
    X(SQLGetInfo) X(SQLBindCol) X(SQLGetDiagRec) X(SQLExecDirect) X(SQLFetch) X(SQLGetData)
        KOLVO_E2E_FUNCTIONS(KOLVO_E2E_FUNCTION)
#undef KOLVO_E2E_FUNCTION

        void* m_library = nullptr;

        // False, with dlerror() telling why, when the library does not load.
        bool Load()
        {
            m_library = dlopen(KOLVO_E2E_DRIVER, RTLD_NOW | RTLD_LOCAL);
            if (m_library == nullptr)
            {
                return false;
            }
#define KOLVO_E2E_BIND(name) name = reinterpret_cast<decltype(&::name)>(dlsym(m_library, #name));
            KOLVO_E2E_FUNCTIONS(KOLVO_E2E_BIND)
#undef KOLVO_E2E_BIND
            return true;
        }

        // As an application (or a driver manager) lets the library go.
        int Unload()
        {
            const int result = dlclose(m_library);
            m_library = nullptr;
            return result;
        }

        // "SQLSTATE message" of each record.
        std::string Records(SQLSMALLINT in_type, SQLHANDLE in_handle) const
        {
            std::string text;
            SQLCHAR state[6];
            SQLCHAR message[512];
            for (SQLSMALLINT record = 1;
                 SQLGetDiagRec(in_type, in_handle, record, state, nullptr, message, sizeof(message), nullptr) == SQL_SUCCESS;
                 ++record)
            {
                text += std::string(record == 1 ? "" : "; ") + reinterpret_cast<char*>(state) + " " + reinterpret_cast<char*>(message);
            }
            return text;
        }
    };
#undef KOLVO_E2E_FUNCTIONS
}

#endif
