// The ODBC functions of a test program that runs each case in a child which
// binds them itself, after it has set up what the case needs (a locale, its
// descriptors): the driver manager of KOLVO_E2E_DM, or without one the
// driver loaded directly (KOLVO_E2E_DRIVER), as an application linked with
// the installer library loads it. The child's settings file and data sources
// (KOLVOINI, ODBCINI) stay those it names.
#ifndef KOLVO_TESTS_E2E_CHILDAPI_H
#define KOLVO_TESTS_E2E_CHILDAPI_H

#ifdef KOLVO_E2E_DM
#include "DriverManager.h"
#else
#include "DirectDriver.h"
#endif

#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace KolvoE2E
{
#ifdef KOLVO_E2E_DM
    using ChildApi = DriverManager;

    // Null, with dlerror() telling why, when it does not load.
    inline ChildApi* LoadChildApi()
    {
        const char* settings = getenv("KOLVOINI");
        const char* dataSources = getenv("ODBCINI");
        const std::string keptSettings = (settings != nullptr) ? settings : "";
        const std::string keptDataSources = (dataSources != nullptr) ? dataSources : "";
        DriverManager& manager = DriverManager::Get();
        // Binding points them at the test environment's.
        if (settings != nullptr)
        {
            setenv("KOLVOINI", keptSettings.c_str(), 1);
        }
        if (dataSources != nullptr)
        {
            setenv("ODBCINI", keptDataSources.c_str(), 1);
        }
        return (manager.m_library != nullptr) ? &manager : nullptr;
    }
#else
    using ChildApi = DirectDriver;

    inline ChildApi* LoadChildApi()
    {
        static DirectDriver driver;
        return (dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL) != nullptr && driver.Load()) ? &driver : nullptr;
    }
#endif
}

#endif
