// Runs a case of the driver's start-up in a child process of its own (the
// driver and the process singletons start once per process), with a
// settings file of the given text, and hands back the child's report.
#ifndef KOLVO_TESTS_ODBC_DRIVERPROCESS_H
#define KOLVO_TESTS_ODBC_DRIVERPROCESS_H

#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace KolvoTest
{
    inline std::string RunDriverCase(const std::string& in_settings, const std::function<std::string()>& in_body)
    {
        TempDirectory directory;
        const std::string settings = directory.Write("PelloxODBC.ini", in_settings);
        return RunInChild([&] {
            setenv("KOLVOINI", settings.c_str(), 1);
            unsetenv("KOLVO_APP_ANSI_ENCODING");
            return in_body();
        });
    }

    // What the body writes to standard error, after its own result.
    inline std::string CaptureStandardError(const std::function<std::string()>& in_body, std::string& out_stderr)
    {
        TempDirectory directory;
        const std::string path = directory / "stderr";
        const int saved = dup(2);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, 2);
        close(file);
        std::string result = in_body();
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        out_stderr = TempDirectory::Read(path);
        return result;
    }
}

#endif
