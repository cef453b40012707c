// What a body of code writes to the process's standard error (file
// descriptor 2), which goes to a file meanwhile.
#ifndef KOLVO_TESTS_PLATFORM_CAPTURESTDERR_H
#define KOLVO_TESTS_PLATFORM_CAPTURESTDERR_H

#include "platform/TempDirectory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

template <typename Body>
std::string CaptureStdErr(Body in_body)
{
    TempDirectory directory;
    const std::string path = directory / "stderr";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
    in_body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    return TempDirectory::Read(path);
}

#endif
