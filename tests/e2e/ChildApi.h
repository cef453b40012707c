// The API through which a child process loads the driver, once it has set
// what the driver takes from the process at its start (a locale, a limit, a
// descriptor closed): the driver manager of KOLVO_E2E_DM, or without one
// the driver itself, loaded as an application linked with the installer
// library (through which the driver reads a data source) loads it.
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
    using Api = DriverManager;

    // The settings file and data sources the test set kept: binding the
    // manager points them at the test environment's. Null when the manager
    // does not load.
    inline Api* LoadApi()
    {
        const char* const settings = getenv("KOLVOINI");
        const char* const dataSources = getenv("ODBCINI");
        const std::string keptSettings = (settings != nullptr) ? settings : "";
        const std::string keptDataSources = (dataSources != nullptr) ? dataSources : "";
        DriverManager& manager = DriverManager::Get();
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
    using Api = DirectDriver;

    // Null, with dlerror() telling why, when the library does not load.
    inline Api* LoadApi()
    {
        static DirectDriver driver;
        return (dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_GLOBAL) != nullptr && driver.Load()) ? &driver : nullptr;
    }
#endif
}

#endif
