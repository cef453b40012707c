/*
 * Exercises FileHandler against real files: opening at the first write, appending, rotation by
 * size and count, failures, several threads, a pending cancel, and the parsing of its two limits
 * from text. The rotation tests write numbered lines of a fixed 100 bytes, so a size limit
 * translates directly into a number of lines, and read the numbers back to see which file a line
 * ended in. Files are often read by name while the handler is still open, so a line has to reach
 * its file by the time the write returns.
 */
#include "ExceptionMatchers.h"
#include "ForkedProcess.h"
#include "TempDirectory.h"

#include "platform/FileHandler.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <pthread.h>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Declared apart from its body because GCC does not take this attribute on a definition.
    // Parameters count from 1: 2 is the format, 3 the first value checked against it.
    void Write(FileHandler& io_handler, const char* in_format, ...) __attribute__((format(printf, 2, 3)));
    void Write(FileHandler& io_handler, const char* in_format, ...)
    {
        va_list args;
        va_start(args, in_format);
        io_handler.WriteFormattedLine(in_format, args);
        va_end(args);
    }

    // A line of exactly 100 bytes with its line feed, numbered.
    void WriteNumbered(FileHandler& io_handler, int in_number)
    {
        // "line " (5), four digits, a space and 89 zeros make 99 characters, and the line feed the
        // handler adds makes 100. The number sits at index 5 and is four wide only below 10000;
        // the readers cut it out there.
        Write(io_handler, "line %04d %089d", in_number, 0);
    }

    bool Exists(const std::string& in_path)
    {
        return std::filesystem::exists(in_path);
    }

    std::vector<std::string> Lines(const std::string& in_path)
    {
        // getline drops the line feeds, so a 100-byte line comes back as 99 characters and an
        // empty file gives no lines.
        std::istringstream in(TempDirectory::Read(in_path));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
        {
            lines.push_back(line);
        }
        return lines;
    }

    std::string FirstNumber(const std::string& in_path)
    {
        std::vector<std::string> lines = Lines(in_path);
        // An empty file gives "", which shows up as a plain mismatch, where front() of an empty
        // vector would be undefined.
        return lines.empty() ? "" : lines.front().substr(5, 4);
    }
}

TEST(FileHandler, RotatesBySizeThroughTheNumberedNames)
{
    TempDirectory dir;
    // The count of 3 includes the file being written: driver.log, driver.1.log and driver.2.log.
    FileHandler handler(kolvo_wstring(dir / "driver.log"), 1000, 3);
    EXPECT_FALSE(Exists(dir / "driver.log")); // nothing opened yet
    for (int i = 0; i < 9; ++i)
    {
        WriteNumbered(handler, i);
    }
    EXPECT_EQ(900u, std::filesystem::file_size(dir / "driver.log"));
    WriteNumbered(handler, 9); // reaches 1000 bytes: written whole, then rotated
    // file_size throws for a missing file, so this also checks that the rotation itself creates
    // the new driver.log, not the next write.
    EXPECT_EQ(0u, std::filesystem::file_size(dir / "driver.log"));
    EXPECT_EQ(1000u, std::filesystem::file_size(dir / "driver.1.log"));
    EXPECT_EQ("0009", Lines(dir / "driver.1.log").back().substr(5, 4));

    for (int i = 10; i < 30; ++i)
    {
        WriteNumbered(handler, i);
    }
    EXPECT_EQ("0010", FirstNumber(dir / "driver.2.log"));
    EXPECT_EQ("0020", FirstNumber(dir / "driver.1.log"));
    WriteNumbered(handler, 30);
    EXPECT_EQ("0030", FirstNumber(dir / "driver.log"));
    for (int i = 31; i < 40; ++i)
    {
        WriteNumbered(handler, i);
    }
    // The oldest file was dropped.
    EXPECT_EQ("0020", FirstNumber(dir / "driver.2.log"));
    EXPECT_EQ("0030", FirstNumber(dir / "driver.1.log"));
    EXPECT_FALSE(Exists(dir / "driver.3.log"));
}

TEST(FileHandler, RotationNames)
{
    struct Case
    {
        const char* name;
        const char* first;
        const char* second;
    };
    // The number goes before the last dot when that dot is at index 2 or later of the file name,
    // else at the end. In "abc.d.txt" the last dot is at index 5, which gives "abc.d.1.txt"; the
    // directory in front of the name does not count.
    const Case cases[] = {
        { "log", "log.1", "log.2" },
        { ".log", ".log.1", ".log.2" },          // a dot at index 0
        { "a.b", "a.b.1", "a.b.2" },            // a dot at index 1
        { "abc.d.txt", "abc.d.1.txt", "abc.d.2.txt" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        // With a limit of 100 each line reaches it alone, so two lines make two rotations and fill
        // both numbered names.
        FileHandler handler(kolvo_wstring(dir / c.name), 100, 3);
        for (int i = 0; i < 2; ++i)
        {
            WriteNumbered(handler, i);
        }
        EXPECT_TRUE(Exists(dir / c.first));
        EXPECT_TRUE(Exists(dir / c.second));
        EXPECT_EQ(0u, std::filesystem::file_size(dir / c.name));
    }
}

TEST(FileHandler, SizeZeroNeverRotatesAndCountOneStartsAgainEmpty)
{
    TempDirectory dir;
    FileHandler unlimited(kolvo_wstring(dir / "big.log"), 0, 3);
    for (int i = 0; i < 50; ++i)
    {
        WriteNumbered(unlimited, i);
    }
    EXPECT_EQ(5000u, std::filesystem::file_size(dir / "big.log"));
    EXPECT_FALSE(Exists(dir / "big.1.log"));

    FileHandler single(kolvo_wstring(dir / "one.log"), 150, 1);
    WriteNumbered(single, 0);
    WriteNumbered(single, 1);
    EXPECT_EQ(0u, std::filesystem::file_size(dir / "one.log"));
    WriteNumbered(single, 2);
    EXPECT_EQ("0002", FirstNumber(dir / "one.log"));
    EXPECT_FALSE(Exists(dir / "one.1.log"));
}

TEST(FileHandler, AppendsAndSwitchesPathAtTheNextWrite)
{
    TempDirectory dir;
    dir.Write("a.log", "old\n");
    FileHandler handler(kolvo_wstring(dir / "a.log"), 0, 2);
    EXPECT_TRUE(handler.CanWrite());
    Write(handler, "%s %d", "first", 1);
    // The new path only takes effect when something is written: no file appears before that, and
    // the missing "sub" is made then.
    handler.SetFilepath(kolvo_wstring(dir / "sub/b.log"));
    EXPECT_FALSE(Exists(dir / "sub/b.log"));
    Write(handler, "second");
    EXPECT_EQ((std::vector<std::string>{ "old", "first 1" }), Lines(dir / "a.log"));
    EXPECT_EQ(std::vector<std::string>{ "second" }, Lines(dir / "sub/b.log"));

    handler.CloseFile();
    EXPECT_FALSE(handler.IsOpen());
    // This mode empties the file, unlike the opening a write does by itself, so "second" is gone
    // below.
    handler.OpenFile(OPENMODE_WRITEONLY);
    EXPECT_TRUE(handler.IsOpen());
    Write(handler, "third");
    EXPECT_EQ(std::vector<std::string>{ "third" }, Lines(dir / "sub/b.log"));

    // Lines longer than the room the writer has for most lines, one longer
    // than the room it keeps, each followed by a short one.
    const std::string longLine(5000, 'x');
    const std::string longerThanKept(1024 * 1024 + 1, 'y');
    Write(handler, "%s", longLine.c_str());
    Write(handler, "%d", 4);
    Write(handler, "%s", longerThanKept.c_str());
    Write(handler, "%s %d", "fifth", 5);
    // The short lines after the long ones would show leftover bytes, or a buffer not set right
    // again after growing.
    EXPECT_EQ((std::vector<std::string>{ "third", longLine, "4", longerThanKept, "fifth 5" }), Lines(dir / "sub/b.log"));
}

TEST(FileHandler, UnopenableFile)
{
    TempDirectory dir;
    const std::string path = dir / "missing/deeper/x.log"; // only the last level would be made
    FileHandler handler(kolvo_wstring(path), 0, 2);
    EXPECT_FALSE(handler.CanWrite());
    EXPECT_EQ("CannotOpenFile", RaisedKeyAndParams([&] { Write(handler, "lost"); })[0]);
    EXPECT_FALSE(Exists(path));

    // The handler makes one missing level itself, so with "missing" there it can create "deeper".
    // The earlier failure is not remembered, and "lost" is not written late.
    std::filesystem::create_directory(dir / "missing");
    EXPECT_TRUE(handler.CanWrite()); // tried again
    Write(handler, "kept");
    EXPECT_EQ(std::vector<std::string>{ "kept" }, Lines(path));
}

TEST(FileHandler, CountZeroIsRefused)
{
    std::vector<std::string> raised =
        RaisedKeyAndParams([] { FileHandler handler(kolvo_wstring("/nowhere/x.log"), 10, 0); });
    // Stops here if nothing was raised: the list then has one element, and the indexes below would
    // run past it.
    ASSERT_EQ(3u, raised.size());
    EXPECT_EQ("InvalidArgument", raised[0]);
    EXPECT_EQ("platform/FileHandler", raised[1]);
}

// Lines of several threads never mix, and a rotation never splits one.
TEST(FileHandler, ConcurrentLinesStayWhole)
{
    TempDirectory dir;
    const int threads = 4;
    const int perThread = 150;
    {
        // 600 lines at ten to a file fill 60 files, far below the count of 1000, so no rotation
        // drops a line that is looked for below. The block ends the handler before the files are
        // read.
        FileHandler handler(kolvo_wstring(dir / "c.log"), 1000, 1000);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
        {
            // The handler is shared by reference, but t is copied, since the loop changes it while
            // the threads run.
            workers.emplace_back([&handler, t] {
                for (int i = 0; i < perThread; ++i)
                {
                    // Gives each thread its own range, such as 3000 to 3149 for the last, so that
                    // no number comes twice.
                    WriteNumbered(handler, t * 1000 + i);
                }
            });
        }
        for (std::thread& w : workers)
        {
            w.join();
        }
    }
    std::set<std::string> seen;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    {
        for (const std::string& line : Lines(entry.path().string()))
        {
            // Two lines mixed, or one split by a rotation, would give a piece of another length.
            ASSERT_EQ(99u, line.size()) << line;
            seen.insert(line.substr(5, 4));
        }
        EXPECT_LE(std::filesystem::file_size(entry.path()), 1000u);
    }
    EXPECT_EQ(static_cast<size_t>(threads * perThread), seen.size());
}

// In a child, a thread whose cancel is pending (deferred, as by default)
// writes a line that opens the file (its first) and a line that rotates it,
// closing the old one: the line is written, and the thread ends cancelled at
// its next cancellation point after it, the process going on.
TEST(FileHandler, ALineIsNoCancellationPoint)
{
    const struct
    {
        const char* name;
        // Lines written before the cancel.
        int before;
        // What the files hold once the line is written.
        std::vector<std::string> files;
    } cases[] = {
        { "the first line, which opens the file", 0, { "driver.log:line 0000" } },
        { "a line that rotates", 1, { "driver.log:", "driver.1.log:line 0000,line 0001" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempDirectory dir;
        const std::string outcome = RunGuardedInChild(
            [&]() -> std::string {
                struct Run
                {
                    FileHandler handler;
                    int before;
                    bool written;
                } run = { FileHandler(kolvo_wstring(dir / "driver.log"), 200, 2), c.before, false };
                // Without captures the lambda converts to the plain function pointer
                // pthread_create takes; its state comes through the argument.
                const auto body = [](void* in_run) -> void* {
                    Run& run = *static_cast<Run*>(in_run);
                    for (int line = 0; line < run.before; ++line)
                    {
                        WriteNumbered(run.handler, line);
                    }
                    // A deferred cancel only becomes pending here. POSIX makes open, write and
                    // close cancellation points, so the next line passes only if the handler holds
                    // the cancel off meanwhile.
                    pthread_cancel(pthread_self());
                    WriteNumbered(run.handler, run.before);
                    // Stays false if the cancel ended the thread inside the write. Reading it
                    // after the join needs no lock.
                    run.written = true;
                    pthread_testcancel();
                    // Reached only if the pending cancel was lost, which the join reports as "not
                    // cancelled".
                    return nullptr;
                };
                pthread_t thread;
                if (pthread_create(&thread, nullptr, body, &run) != 0)
                {
                    return "no thread";
                }
                void* result = nullptr;
                pthread_join(thread, &result);
                return std::string(run.written ? "written" : "not written") + ((result == PTHREAD_CANCELED) ? ", cancelled" : ", not cancelled");
            },
            std::chrono::seconds(60));
        EXPECT_EQ("written, cancelled", outcome);
        for (const std::string& file : c.files)
        {
            // Each entry is a file name, a colon and the expected lines cut to nine characters and
            // joined by commas; nothing after the colon means an empty file.
            const size_t colon = file.find(':');
            std::string numbers;
            for (const std::string& line : Lines(dir / file.substr(0, colon)))
            {
                numbers += (numbers.empty() ? "" : ",") + line.substr(0, 9);
            }
            EXPECT_EQ(file.substr(colon + 1), numbers) << file;
        }
    }
}

TEST(FileHandler, CountSetting)
{
    // The whole text must be a positive number that fits 32 bits, else the default of 50 applies.
    // 4294967296 is one more than fits, and "7x" is not read as 7.
    const std::pair<const char*, uint32_t> cases[] = {
        { "", 50 }, { "0", 50 }, { "abc", 50 }, { "7", 7 }, { "-3", 50 }, { "7x", 50 }, { "4294967296", 50 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, FileHandler::ConvertStringToMaxFileCount(c.first, 50)) << c.first;
    }
}

TEST(FileHandler, SizeSetting)
{
    const uint64_t D = 20971520;
    const uint64_t ALL = UINT64_MAX;
    // Units are powers of 1024 in either case, with blanks allowed around them: "1.5K" is 1.5 *
    // 1024 = 1536. Fractions of a byte are cut off, text that does not parse whole gives the
    // default, and 17179869184G, which is 2^64, is held at the largest value. "0" stays 0, the
    // size that never rotates.
    const std::pair<const char*, uint64_t> cases[] = {
        { "", D },           { "1.5K", 1536 },        { "10 MB", 10485760 }, { "20M", 20971520 },
        { "0", 0 },          { "-5", D },             { "5KiB", D },         { "MB", D },
        { "  ", D },         { "7", 7 },              { "7b", 7 },           { "2g", 2147483648ull },
        { "3 k \t", 3072 },  { "1e3", 1000 },         { "nan", D },          { "12abc", D },
        { "17179869184G", ALL }, { "18446744073709551615", ALL }, { "2.9", 2 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.second, FileHandler::ConvertStringToMaxFileSize(c.first, D)) << '"' << c.first << '"';
    }
}
