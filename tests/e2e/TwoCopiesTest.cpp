// Two copies of the built driver, each in a folder of its own with its
// message files, as two installed versions of the driver are: one process
// connects through the driver manager to each by the library's path and
// queries through both, the first connection's open result read on and the
// first connection used again after the second is made.
#include "ApiSession.h"
#include "DriverManager.h"
#include "Endpoints.h"
#include "platform/ForkedProcess.h"
#include "platform/TempDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
    using namespace KolvoE2E;

    // A copy of the built driver with its message folder in the directory;
    // the copy's path. Copies, not links: the loader takes a link to a
    // loaded file for that file.
    std::string CopyDriver(const TempDirectory& in_folder)
    {
        namespace fs = std::filesystem;
        const fs::path built(KOLVO_E2E_DRIVER);
        const std::string copy = in_folder / built.filename().string();
        fs::copy_file(built, copy);
        fs::copy(built.parent_path() / "en-US", in_folder / "en-US", fs::copy_options::recursive);
        return copy;
    }

    // Named by its path, without braces, which iODBC would take for part of
    // the path.
    std::string ConnectionTo(const std::string& in_copy)
    {
        return "DRIVER=" + in_copy + ";SERVER=" + Endpoint(0) + ";DATABASE=pellox;UID=pellox;PWD=pellox";
    }

    bool Mapped(const std::string& in_path)
    {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
        {
            if (line.size() >= in_path.size() && line.compare(line.size() - in_path.size(), std::string::npos, in_path) == 0)
            {
                return true;
            }
        }
        return false;
    }

    // The answers in order, each copy's connection and the open result
    // interleaved; or what failed.
    std::string QueryThroughBoth(const std::string& in_first, const std::string& in_second)
    {
        DriverManager& dm = DriverManager::Get();
        ApiSession<DriverManager> one(dm);
        ApiSession<DriverManager> two(dm);
        const std::string firstFailed = one.Open(ConnectionTo(in_first));
        if (!firstFailed.empty())
        {
            return "first copy: " + firstFailed;
        }
        std::string answers = one.FirstValue(Sql::COUNT_REGIONS);
        const SQLHSTMT open = one.Statement();
        one.Execute(open, "SELECT region_id FROM regions ORDER BY region_id");
        answers += " " + one.NextValue(open);
        const std::string secondFailed = two.Open(ConnectionTo(in_second));
        if (!secondFailed.empty())
        {
            return answers + " second copy: " + secondFailed;
        }
        answers += " " + two.FirstValue(Sql::COUNT_REGIONS);
        answers += " " + one.NextValue(open);
        answers += " " + one.FirstValue(Sql::COUNT_REGIONS);
        answers += " " + two.FirstValue(Sql::COUNT_REGIONS);
        answers += (Mapped(in_first) && Mapped(in_second)) ? " both mapped" : " not both mapped";
        dm.SQLFreeHandle(SQL_HANDLE_STMT, open);
        one.Close();
        two.Close();
        return answers;
    }
}

TEST(TwoCopies, EachCopyAnswersBesideTheOther)
{
    const TempDirectory first;
    const TempDirectory second;
    const std::string copies[] = { CopyDriver(first), CopyDriver(second) };
    // In a child: what a failed load throws through the manager ends it.
    const std::string outcome = RunGuardedInChild(
        [&copies]() -> std::string {
            try
            {
                return QueryThroughBoth(copies[0], copies[1]);
            }
            catch (const std::exception& in_error)
            {
                return std::string("exception: ") + in_error.what();
            }
        },
        std::chrono::seconds(120));
    EXPECT_EQ("8 1 8 2 8 8 both mapped", outcome);
}
