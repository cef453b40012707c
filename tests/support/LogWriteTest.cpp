// The pending set a log write reads from a thread's status text: the
// "SigPnd:" line wherever it lies, however the reads cut the text.
#include "support/LogWrite.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <string>

using Kolvo::Support::LogWrite;

namespace
{
    // The set read from the text in a file, "none" when not found.
    std::string PendingOf(const std::string& in_text)
    {
        char name[] = "/tmp/kolvo_status_XXXXXX";
        const int file = mkstemp(name);
        if (file < 0)
        {
            return "no file";
        }
        unlink(name);
        const bool written = write(file, in_text.data(), in_text.size()) == static_cast<ssize_t>(in_text.size());
        lseek(file, 0, SEEK_SET);
        unsigned long long pending = 0;
        const bool found = LogWrite::PendingOfStatus(file, pending);
        close(file);
        if (!written)
        {
            return "not written";
        }
        return found ? std::to_string(pending) : "none";
    }

    const std::string REST = "ShdPnd:\t0000000000000000\nSigBlk:\t0000000000001000\n";
}

// A status whose groups line is of every length from 0 to past two reads:
// the key and the line then meet every cut between two reads, before,
// inside and after them; the set of the line is found each time.
TEST(LogWrite, ThePendingSetIsFoundWhereverTheReadsCutTheStatus)
{
    for (size_t groups = 0; groups < 2200; ++groups)
    {
        const std::string status = "Name:\tx\nGroups:\t" + std::string(groups, '7') + "\nSigPnd:\t0000000000001001\n" + REST;
        ASSERT_EQ("4097", PendingOf(status)) << "groups line of " << groups;
    }
}

// Texts that hold no whole SigPnd line, or hold the key elsewhere than at the
// start of a line; and the line first or last.
TEST(LogWrite, OnlyAWholeSigPndLineGivesThePendingSet)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* pending;
    } cases[] = {
        { "empty", "", "none" },
        { "the process's set alone", "Name:\tx\n" + REST, "none" },
        { "the line cut before its end", "Name:\tx\nSigPnd:\t000000000000100", "none" },
        { "the key inside another line", "Name:\tSigPnd:\t0000000000000001\n" + REST, "none" },
        { "the first line", "SigPnd:\t0000000000000002\n" + REST, "2" },
        { "the last line", "Name:\tx\n" + REST + "SigPnd:\t0000000000000003\n", "3" },
        { "after a line longer than every read", "Groups:\t" + std::string(100000, '1') + "\nSigPnd:\t0000000000004000\n", "16384" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.pending, PendingOf(c.text)) << c.name;
    }
}
