// For the tests of what a process of an unprivileged user meets, which only
// root can set up: the account nobody, a forked child dropped to it for
// good, and folders that it can reach holding what it needs.
#ifndef KOLVO_TESTS_E2E_UNPRIVILEGED_H
#define KOLVO_TESTS_E2E_UNPRIVILEGED_H

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace KolvoE2E
{
    // The skip message of a test run by another user than root.
    constexpr const char* ROOT_ONLY = "runs as root only: it sets up processes of the unprivileged user nobody";

    struct Account
    {
        uid_t m_uid = 0;
        gid_t m_gid = 0;
    };

    // False when the system has no account nobody.
    inline bool Nobody(Account& out_account)
    {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr)
        {
            return false;
        }
        out_account.m_uid = nobody->pw_uid;
        out_account.m_gid = nobody->pw_gid;
        return true;
    }

    // The calling process (a forked child of root, with one thread) becomes
    // nobody for good, without supplementary groups or capabilities: "", or
    // what failed.
    inline std::string BecomeNobody()
    {
        Account nobody;
        if (!Nobody(nobody))
        {
            return "no account nobody";
        }
        if (setgroups(0, nullptr) != 0 || setgid(nobody.m_gid) != 0 || setuid(nobody.m_uid) != 0)
        {
            return "could not become nobody";
        }
        return (geteuid() == nobody.m_uid && setuid(0) != 0) ? std::string() : "still privileged";
    }

    // The folder (and the path up to it, made by the test) open to every
    // user: to read and enter, or also to write.
    inline void OpenToAll(const std::string& in_folder, bool in_writable = false)
    {
        chmod(in_folder.c_str(), in_writable ? 0777 : 0755);
    }

    // A copy of the built driver (KOLVO_E2E_DRIVER) with its message folder
    // in the folder, which the build tree's may not be open to all: the
    // copy's path.
    inline std::string CopyDriverInto(const std::string& in_folder)
    {
        namespace fs = std::filesystem;
        const fs::path built(KOLVO_E2E_DRIVER);
        const std::string copy = in_folder + "/" + built.filename().string();
        fs::copy_file(built, copy);
        fs::copy(built.parent_path() / "en-US", in_folder + "/en-US", fs::copy_options::recursive);
        return copy;
    }
}

#endif
