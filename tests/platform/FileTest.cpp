/*
 * Checks the file classes and path helpers against the real file system. BinaryFile and TextFile
 * share one suite, BothFilesTest, which reaches them only through IFile and runs once for each
 * class; what they do differently has tests of its own, followed by those of FileSystemUtils and
 * DirectoryUtil. Failures are compared as a whole list of key and parameters, so an extra or
 * missing parameter fails too. Content is read back by name, past the object, which is why a test
 * flushes or closes first where data may still be buffered. Whatever could block runs in a guarded
 * child process.
 */
#include "ExceptionMatchers.h"
#include "ForkedProcess.h"
#include "OpenDescriptors.h"
#include "TempDirectory.h"

#include "platform/BinaryFile.h"
#include "platform/DirectoryUtil.h"
#include "platform/FileSystemUtils.h"
#include "platform/FileUtils.h"
#include "platform/TextFile.h"
#include "support/AutoPtr.h"
#include "support/ErrorException.h"
#include "support/SystemPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kolvo::Support;

namespace
{
    // A constructor has no address to store in a test parameter, so each class gets a small
    // function that calls it.
    typedef IFile* (*FileFactory)(const kolvo_wstring&, FileOpenMode);

    IFile* MakeBinary(const kolvo_wstring& in_name, FileOpenMode in_mode)
    {
        // The caller owns the object; Open hands it to an AutoPtr at once.
        return new BinaryFile(in_name, in_mode);
    }

    IFile* MakeText(const kolvo_wstring& in_name, FileOpenMode in_mode)
    {
        return new TextFile(in_name, in_mode);
    }

    struct FileKind
    {
        const char* m_name;
        FileFactory m_make;
    };

    // GoogleTest adds this to the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string KindName(const testing::TestParamInfo<FileKind>& in_info)
    {
        return in_info.param.m_name;
    }

    bool Exists(const std::string& in_path)
    {
        // stat follows links, so a link to nothing counts as not existing.
        struct stat status;
        return stat(in_path.c_str(), &status) == 0;
    }

    // GoogleTest builds a new fixture for each test and parameter, so the two classes never meet
    // each other's files.
    class BothFilesTest : public testing::TestWithParam<FileKind>
    {
    protected:
        AutoPtr<IFile> Open(const std::string& in_path, FileOpenMode in_mode)
        {
            // The path goes in as bytes and ToText makes the wide name of it, so names that are
            // not valid UTF-8 can be tested as well. An exception of the constructor passes
            // through to the test.
            return AutoPtr<IFile>(GetParam().m_make(SystemPath::ToText(in_path), in_mode));
        }

        TempDirectory m_dir;
    };
}

TEST(FileUtilsTest, ModeStringsAndUnknownModes)
{
    const struct
    {
        int m_mode;
        const char* m_string;
    } cases[] = { { 1, "rb" }, { 2, "wb" }, { 3, "ab" }, { 4, "r+b" }, { 5, "w+b" }, { 6, "a+b" } };
    for (const auto& c : cases)
    {
        // Filled with 'x' so that the comparison holds only if the terminating NUL is written too.
        // "r+b" with its NUL takes all four places.
        char mode[4] = { 'x', 'x', 'x', 'x' };
        FileUtils::GetModeString(static_cast<FileOpenMode>(c.m_mode), mode);
        EXPECT_STREQ(c.m_string, mode) << c.m_mode;
    }
    // The values next to the valid range 1 to 6, and a negative one.
    for (int bad : { 0, 7, -1 })
    {
        char mode[4];
        EXPECT_EQ(std::vector<std::string>{ "UnrecognizedOpenMode" },
            RaisedKeyAndParams([&] { FileUtils::GetModeString(static_cast<FileOpenMode>(bad), mode); }))
            << bad;
    }
}

TEST_P(BothFilesTest, UnknownModeIsRefusedAndCreatesNothing)
{
    // Opening for writing would create "sub", so its absence afterwards shows that the mode is
    // checked before the directory is made.
    std::string path = m_dir / "sub/file";
    EXPECT_EQ(std::vector<std::string>{ "UnrecognizedOpenMode" },
        RaisedKeyAndParams([&] { Open(path, static_cast<FileOpenMode>(7)); }));
    EXPECT_FALSE(Exists(m_dir / "sub"));
}

TEST_P(BothFilesTest, WritingCreatesOnlyTheLastMissingDirectory)
{
    // An existing directory.
    EXPECT_TRUE(Open(m_dir / "a.log", OPENMODE_WRITEONLY)->IsOpen());
    // A missing directory whose parent exists is created first.
    EXPECT_TRUE(Open(m_dir / "new/a.log", OPENMODE_APPEND)->IsOpen());
    EXPECT_TRUE(Exists(m_dir / "new/a.log"));
    // With the parent missing too, the failure names the path and errno.
    std::string deep = m_dir / "missing/deeper/a.log";
    // Only one level is ever made: "missing" is absent as well, so creating "deeper" fails and the
    // open ends in ENOENT.
    EXPECT_EQ((std::vector<std::string>{ "CannotOpenFile", deep, std::to_string(ENOENT) }),
        RaisedKeyAndParams([&] { Open(deep, OPENMODE_READWRITE_NEW); }));
}

TEST_P(BothFilesTest, ReadingNeverCreatesADirectory)
{
    std::string path = m_dir / "none/a.ini";
    EXPECT_EQ((std::vector<std::string>{ "CannotOpenFile", path, std::to_string(ENOENT) }),
        RaisedKeyAndParams([&] { Open(path, OPENMODE_READONLY); }));
    EXPECT_FALSE(Exists(m_dir / "none"));
}

TEST_P(BothFilesTest, WriteReadAndPositions)
{
    AutoPtr<IFile> file = Open(m_dir / "data", OPENMODE_READWRITE_NEW);
    EXPECT_EQ(10, file->Write("0123456789", 10));
    EXPECT_EQ(10, file->GetPosition());
    // Seek returns the new position from the start. Forward and backward count from the current
    // one: 2 + 3 = 5, then 5 - 4 = 1; from the end, 10 - 3 = 7.
    EXPECT_EQ(10, file->Seek(0, IFile::SEEKDIR_FROM_END));
    EXPECT_EQ(2, file->Seek(2, IFile::SEEKDIR_FROM_START));
    EXPECT_EQ(5, file->Seek(3, IFile::SEEKDIR_FORWARD));
    EXPECT_EQ(5, file->GetPosition());
    EXPECT_EQ(1, file->Seek(4, IFile::SEEKDIR_BACKWARD));
    EXPECT_EQ(7, file->Seek(-3, IFile::SEEKDIR_FROM_END));
    // An unknown direction or a move before the start leaves the position.
    EXPECT_EQ(-1, file->Seek(1, static_cast<IFile::SeekDirection>(5)));
    EXPECT_EQ(-1, file->Seek(100, IFile::SEEKDIR_BACKWARD));
    EXPECT_EQ(7, file->GetPosition());

    char buffer[8] = {};
    // Eight bytes are asked for, but only three are left after position 7. The buffer starts
    // zeroed, so the text read is terminated.
    EXPECT_EQ(3, file->Read(buffer, 8));
    EXPECT_STREQ("789", buffer);
    EXPECT_EQ(0, file->Read(buffer, 8));
    // A negative length moves nothing and returns 0; it must not turn into a huge unsigned size.
    EXPECT_EQ(0, file->Read(buffer, -1));
    EXPECT_EQ(0, file->Write(buffer, -1));
    EXPECT_EQ(m_dir / "data", Utf8(file->GetName()));
}

TEST_P(BothFilesTest, ClearEmptiesAWritableFileThatStaysUsable)
{
    std::string path = m_dir / "clear";
    AutoPtr<IFile> file = Open(path, OPENMODE_READWRITE_NEW);
    file->Write("some text", 9);
    file->Clear();
    EXPECT_EQ(0, file->GetPosition());
    // Read without a Flush: the truncation acts on the file itself, not on buffered data.
    EXPECT_EQ("", TempDirectory::Read(path));
    file->Write("ok", 2);
    // The two bytes may still be in the stream's buffer, where a reader by name would not see
    // them.
    file->Flush();
    EXPECT_EQ("ok", TempDirectory::Read(path));
}

TEST_P(BothFilesTest, ClearOfAReadOnlyStreamReopensForWriting)
{
    // Truncation through a read-only descriptor fails, so the name is reopened.
    std::string path = m_dir.Write("ro", "content");
    AutoPtr<IFile> file = Open(path, OPENMODE_READONLY);
    file->Clear();
    EXPECT_TRUE(file->IsOpen());
    EXPECT_EQ("", TempDirectory::Read(path));
    // The stream that replaced the read-only one can be written, although the object was opened
    // for reading.
    EXPECT_EQ(1, file->Write("x", 1));
}

TEST_P(BothFilesTest, ClearFailsWhenTheNameCannotBeReopened)
{
    std::string path = m_dir.Write("gone", "content");
    AutoPtr<IFile> file = Open(path, OPENMODE_READONLY);
    // The whole directory goes, not only the file: were it still there, opening for writing would
    // just create the name again.
    std::filesystem::remove_all(m_dir.Path());
    // Starts with a key no failure has. The exception is copied out because RaisedKeyAndParams
    // would drop the state key and component checked below.
    ErrorException raised(DIAG_GENERAL_ERROR, 0, L"none");
    try
    {
        file->Clear();
        // FAIL returns from the test, so the checks below do not run on the placeholder.
        FAIL() << "Clear succeeded";
    }
    catch (const ErrorException& e)
    {
        raised = e;
    }
    EXPECT_EQ("CannotClearFile", Utf8(raised.GetMessageKeyOrText()));
    EXPECT_EQ(DIAG_GENERAL_ERROR, raised.GetStateKey());
    EXPECT_EQ(SUPPORT_ERROR, raised.GetComponentId());
    // The old stream is given up before the new one is known to work, so after a failure the
    // object holds none.
    EXPECT_FALSE(file->IsOpen());
}

TEST_P(BothFilesTest, ReOpenSwitchesModeAndAFailureLeavesNoStream)
{
    std::string path = m_dir.Write("re", "abc");
    AutoPtr<IFile> file = Open(path, OPENMODE_READONLY);
    EXPECT_TRUE(file->ReOpen(OPENMODE_APPEND));
    EXPECT_EQ(3, file->Write("def", 3));
    file->Flush();
    EXPECT_EQ("abcdef", TempDirectory::Read(path));

    // The old descriptor could still read the unlinked file. The failure below shows that ReOpen
    // opens by name and keeps nothing of the earlier stream.
    unlink(path.c_str());
    EXPECT_FALSE(file->ReOpen(OPENMODE_READONLY));
    EXPECT_FALSE(file->IsOpen());
    // Closing an object without a stream, even twice, must do no harm.
    file->Close();
    file->Close();
}

namespace
{
    // How the descriptors open on the path are flagged: "cloexec" or "kept"
    // each, in descriptor order.
    std::string DescriptorsOn(const std::string& in_path)
    {
        std::string flags;
        for (const auto& [fd, open] : OpenDescriptors())
        {
            if (open.Target == in_path)
            {
                // Two descriptors would give "cloexec cloexec", so comparing with a single
                // "cloexec" also proves that just one is open.
                flags += std::string(flags.empty() ? "" : " ") + (open.CloseOnExec ? "cloexec" : "kept");
            }
        }
        return flags;
    }
}

// A program the application starts inherits no file of the driver's (the
// message files among them), however the file was opened or reopened.
TEST_P(BothFilesTest, DescriptorsAreClosedOnExec)
{
    const std::string path = m_dir.Write("exec", "abc");
    for (FileOpenMode mode : { OPENMODE_READONLY, OPENMODE_WRITEONLY, OPENMODE_APPEND, OPENMODE_READWRITE_EXISTING,
             OPENMODE_READWRITE_NEW, OPENMODE_APPEND_UPDATE })
    {
        SCOPED_TRACE(mode);
        AutoPtr<IFile> file = Open(path, mode);
        EXPECT_EQ("cloexec", DescriptorsOn(path));
        // Were the earlier descriptor left open, the next check would find two words.
        EXPECT_TRUE(file->ReOpen(OPENMODE_READONLY));
        EXPECT_EQ("cloexec", DescriptorsOn(path));
    }
}

namespace
{
    // Puts a raised key and its parameters on one line, such as "CannotOpenFile", the path and the
    // error number with spaces between.
    std::string Joined(const std::vector<std::string>& in_parts)
    {
        std::string text;
        for (const std::string& part : in_parts)
        {
            text += (text.empty() ? "" : " ") + part;
        }
        return text;
    }
}

// Read alone, only a regular file opens, and at once: a folder, a FIFO that
// no process writes, a device (an endless one too) are refused without a
// wait or a read, with EISDIR for the folder and EINVAL for the others; a
// link is followed; a reopening for reading follows the same rule. In a
// guarded child: a wait for a FIFO's writer would hold it.
TEST_P(BothFilesTest, ReadingOpensOnlyARegularFileAndNeverWaits)
{
    const std::string regular = m_dir.Write("regular", "x");
    const std::string fifo = m_dir / "fifo";
    // An ordinary open of a FIFO for reading waits until a writer comes, and none ever does here.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, symlink(regular.c_str(), (m_dir / "to-regular").c_str()));
    ASSERT_EQ(0, symlink(fifo.c_str(), (m_dir / "to-fifo").c_str()));
    // An m_error of 0 stands for a file that opens; the others are the errno expected as last
    // parameter.
    const struct
    {
        const char* m_name;
        std::string m_path;
        int m_error;
    } cases[] = {
        { "a regular file", regular, 0 },
        { "a link to a regular file", m_dir / "to-regular", 0 },
        { "a folder", m_dir.Path(), EISDIR },
        { "a FIFO without a writer", fifo, EINVAL },
        { "a link to that FIFO", m_dir / "to-fifo", EINVAL },
        { "an endless device", "/dev/zero", EINVAL },
        { "an empty device", "/dev/null", EINVAL },
        { "a missing file", m_dir / "missing", ENOENT },
    };
    // Built in the same form as the child's report. Failed expectations in a child do not reach
    // this process, so the child returns plain text and a single comparison here covers all cases.
    std::string expected;
    for (const auto& c : cases)
    {
        expected += std::string(c.m_name) + ": " +
            ((c.m_error == 0) ? std::string("<no exception>") : "CannotOpenFile " + c.m_path + " " + std::to_string(c.m_error)) + "\n";
    }
    expected += "reopened on a FIFO: 0 0\n";
    const std::string outcome = RunGuardedInChild(
        [&]() -> std::string {
            std::string text;
            for (const auto& c : cases)
            {
                text += std::string(c.m_name) + ": " + Joined(RaisedKeyAndParams([&] { Open(c.m_path, OPENMODE_READONLY); })) + "\n";
            }
            const std::string replaced = m_dir.Write("replaced", "x");
            AutoPtr<IFile> file = Open(replaced, OPENMODE_READONLY);
            // The object was opened on a regular file and now finds a FIFO under the same name, so
            // the rule has to be applied again at the reopening. Both results are expected false:
            // not reopened, and no stream left.
            unlink(replaced.c_str());
            mkfifo(replaced.c_str(), 0600);
            const bool reopened = file->ReOpen(OPENMODE_READONLY);
            return text + "reopened on a FIFO: " + std::to_string(reopened) + " " + std::to_string(file->IsOpen()) + "\n";
        },
        std::chrono::seconds(30));
    EXPECT_EQ(expected, outcome);
}

// A name reaches the system byte for byte: a folder and a file named in
// Latin-1 are created, opened, measured, renamed and removed under the very
// bytes the name carries. A name that holds U+0000 is refused whole
// (EINVAL) and creates nothing, in every mode: never cut at the NUL.
TEST_P(BothFilesTest, ANameReachesTheSystemByteForByte)
{
    // The literals are split because a hex escape takes every hex digit that follows: "\xFC"
    // directly before "c" would be read as one longer number. The bytes are not valid UTF-8, so a
    // conversion through it would not bring them back.
    const std::string folder = m_dir / "s\xFC" "r\xFC" "c\xFC";
    const std::string name = folder + "/d\xE9j\xE0";
    {
        // Creates the folder too, the last missing level. The block closes the file, so its
        // content is written before it is read.
        AutoPtr<IFile> file = Open(name, OPENMODE_WRITEONLY);
        EXPECT_EQ(2, file->Write("ok", 2));
    }
    EXPECT_EQ("ok", TempDirectory::Read(name));
    // The reopening uses the name the object keeps, so that copy must have the bytes unchanged as
    // well.
    EXPECT_TRUE(Open(name, OPENMODE_READONLY)->ReOpen(OPENMODE_APPEND));
    EXPECT_EQ(0, FileSystemUtils::RenameFile(SystemPath::ToText(name), SystemPath::ToText(name + "\xFF")));
    EXPECT_EQ("ok", TempDirectory::Read(name + "\xFF"));
    EXPECT_EQ(0, FileSystemUtils::RemoveFile(SystemPath::ToText(name + "\xFF")));
    EXPECT_FALSE(Exists(name + "\xFF"));

    // The NUL is added as a wide string of length 1, since a literal would end at it. Cut there,
    // the name would be victim.txt, which the writing modes would create.
    const kolvo_wstring cut = SystemPath::ToText(m_dir / "victim.txt") + kolvo_wstring(std::wstring(1, L'\0')) + kolvo_wstring(L"/x");
    for (FileOpenMode mode : { OPENMODE_READONLY, OPENMODE_WRITEONLY, OPENMODE_APPEND, OPENMODE_READWRITE_NEW })
    {
        SCOPED_TRACE(mode);
        // Calls the factory directly, since the wide name is already made and Open would convert
        // one from bytes.
        const std::vector<std::string> raised = RaisedKeyAndParams([&] { AutoPtr<IFile>(GetParam().m_make(cut, mode)); });
        ASSERT_EQ(3u, raised.size());
        EXPECT_EQ("CannotOpenFile", raised[0]);
        EXPECT_EQ(std::to_string(EINVAL), raised[2]);
        EXPECT_FALSE(Exists(m_dir / "victim.txt"));
    }
    EXPECT_EQ(-1, FileSystemUtils::RemoveFile(cut));
    // The source now exists. With the target cut at the NUL this would rename the file to itself,
    // which succeeds, so -1 shows that the name was refused.
    EXPECT_EQ(-1, FileSystemUtils::RenameFile(SystemPath::ToText(m_dir.Write("victim.txt", "")), cut));
    EXPECT_TRUE(Exists(m_dir / "victim.txt"));
}

// Runs each TEST_P above twice, under names that end in /Binary and /Text.
INSTANTIATE_TEST_SUITE_P(Files, BothFilesTest,
    testing::Values(FileKind{ "Binary", &MakeBinary }, FileKind{ "Text", &MakeText }), KindName);

TEST(BinaryFileTest, EmptyNameIsRefused)
{
    EXPECT_EQ(std::vector<std::string>{ "InvalidFileName" },
        RaisedKeyAndParams([] { BinaryFile file(kolvo_wstring(""), OPENMODE_WRITEONLY); }));
    EXPECT_EQ(std::vector<std::string>{ "InvalidFileName" },
        RaisedKeyAndParams([] { BinaryFile file(kolvo_wstring(), OPENMODE_WRITEONLY); }));
}

TEST(BinaryFileTest, ExtendOnlyGrowsWithZerosAndRewinds)
{
    TempDirectory dir;
    std::string path = dir.Write("swap", "abcd");
    BinaryFile file(kolvo_wstring(path), OPENMODE_READWRITE_EXISTING);
    // Moves off the start so that the position of 0 after the refused Extend is seen to come from
    // a rewind.
    file.Seek(2, IFile::SEEKDIR_FROM_START);
    // Three is less than the present four bytes, so nothing is cut and -1 is returned; the
    // position still goes back to the start.
    EXPECT_EQ(-1, file.Extend(3));
    EXPECT_EQ(0, file.GetPosition());
    EXPECT_EQ("abcd", TempDirectory::Read(path));

    file.Seek(0, IFile::SEEKDIR_FROM_END);
    // The present size is accepted and changes nothing. The call returns the resulting size, as
    // does the growth to 7 below.
    EXPECT_EQ(4, file.Extend(4));
    EXPECT_EQ(7, file.Extend(7));
    EXPECT_EQ(0, file.GetPosition());
    // The length is given because the literal holds NULs and would otherwise end after "abcd".
    EXPECT_EQ(std::string("abcd\0\0\0", 7), TempDirectory::Read(path));
}

TEST(BinaryFileTest, DeleteClosesAndRemoves)
{
    TempDirectory dir;
    std::string path = dir / "del";
    BinaryFile file(kolvo_wstring(path), OPENMODE_WRITEONLY);
    file.Delete();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(Exists(path));
    // A second Delete, with neither stream nor file left, must not raise.
    file.Delete();
}

TEST(TextFileTest, ReadLineCases)
{
    // A last piece without a line feed counts as a line, but nothing follows a final line feed.
    // The byte 0xFF tests the end check: held in a signed char it equals EOF, and a reader that
    // narrows too early would stop there.
    const struct
    {
        const char* m_name;
        std::string m_content;
        std::vector<std::string> m_lines;
    } cases[] = {
        { "final line feed", "a\nb\nc\n", { "a", "b", "c" } },
        { "no final line feed", "a\nb\nc", { "a", "b", "c" } },
        { "empty file", "", {} },
        { "empty lines", "\n\n", { "", "" } },
        { "carriage return and 0xFF kept", "x\xFFy\r\nz", { "x\xFFy\r", "z" } },
        { "NUL is data", std::string("a\0b\n", 4), { std::string("a\0b", 3) } },
    };
    TempDirectory dir;
    for (const auto& c : cases)
    {
        TextFile file(kolvo_wstring(dir.Write("lines", c.m_content)), OPENMODE_READONLY);
        std::vector<std::string> lines;
        // Not empty at first, so that the empty file shows ReadLine clears the text even when it
        // finds no line.
        std::string line = "stale";
        while (file.ReadLine(line))
        {
            lines.push_back(line);
        }
        EXPECT_EQ(c.m_lines, lines) << c.m_name;
        EXPECT_EQ("", line) << c.m_name;
        // The end is lasting: asking again gives false again.
        EXPECT_FALSE(file.ReadLine(line)) << c.m_name;
    }
}

namespace
{
    // Lets a test call the va_list method with plain arguments, and passes on its result, the
    // number of bytes written.
    int WriteFormatted(TextFile& io_file, const char* in_format, ...)
    {
        va_list arguments;
        va_start(arguments, in_format);
        int result = io_file.WriteFormattedString(in_format, arguments);
        va_end(arguments);
        return result;
    }
}

TEST(TextFileTest, WritersSizeAndTruncation)
{
    TempDirectory dir;
    std::string path = dir / "log/out.txt";
    TextFile file(kolvo_wstring(path), OPENMODE_APPEND);
    file.WriteLine(kolvo_wstring(L"wide"));
    file.WriteLine(std::string("narrow"));
    file.WriteLine("c-string");
    // The length decides, not the NUL: five of the six characters are written, without the "!".
    file.WriteLine(reinterpret_cast<const unsigned char*>("bytes!"), 5);
    file.WriteString(kolvo_wstring());
    file.WriteString("|");
    // "n=" and 42 padded to five digits, "n=00042", is 7 bytes.
    EXPECT_EQ(7, WriteFormatted(file, "%s=%05d", "n", 42));
    file.WriteLine();
    file.Flush();
    EXPECT_EQ("wide\nnarrow\nc-string\nbytes\n|n=00042\n", TempDirectory::Read(path));
    // 5 + 7 + 9 + 6 bytes for the first four lines with their line feeds, and 9 for the last, make
    // 36.
    EXPECT_EQ(36, file.GetSize());
    // Text files do not grow this way: the call that BinaryFile carries out is refused here.
    EXPECT_EQ(-1, file.Extend(100));

    TextFile reader(kolvo_wstring(path), OPENMODE_READWRITE_EXISTING);
    reader.Seek(4, IFile::SEEKDIR_FROM_START);
    EXPECT_EQ(0, reader.TruncateAtCurrent());
    EXPECT_EQ("wide", TempDirectory::Read(path));
    // Empties the file without moving the stream, so the position stays at 4, past the new end.
    EXPECT_EQ(0, reader.Truncate());
    EXPECT_EQ(4, reader.GetPosition());
    EXPECT_EQ(0, reader.GetSize());

    TextFile missing(kolvo_wstring(path), OPENMODE_READONLY);
    unlink(path.c_str());
    // The object's descriptor is still open and could give a size; -1 shows that the size is
    // looked up by name.
    EXPECT_EQ(-1, missing.GetSize());
}

TEST(TextFileTest, WrappedStreamIsNotClosedByTheObject)
{
    TempDirectory dir;
    std::string path = dir / "wrapped";
    FILE* stream = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(nullptr, stream);
    {
        // Given a stream, the object only borrows it. Both objects end here in turn, and the
        // second goes on where the first stopped, which gives "kept!"; the test closes the stream
        // itself.
        TextFile file(kolvo_wstring(path), stream);
        file.WriteString("kept");
    }
    {
        BinaryFile file(kolvo_wstring(path), stream);
        file.Write("!", 1);
    }
    EXPECT_EQ(0, std::fflush(stream));
    EXPECT_EQ("kept!", TempDirectory::Read(path));
    std::fclose(stream);
}

namespace
{
    // The lock another process sees on the whole file: its type and owner.
    std::pair<short, pid_t> LockSeenByAnotherProcess(const std::string& in_path)
    {
        int channel[2];
        if (pipe(channel) != 0)
        {
            return { -1, 0 };
        }
        // A process is never shown its own record locks by F_GETLK, and closing any descriptor of
        // the file would drop them. So a child, which inherits no such locks, opens the file and
        // asks.
        pid_t child = fork();
        if (child == 0)
        {
            struct flock probe;
            std::memset(&probe, 0, sizeof(probe));
            // A write lock conflicts with read and write locks alike, so either kind is reported.
            // The zeroed start and length mean the whole file.
            probe.l_type = F_WRLCK;
            probe.l_whence = SEEK_SET;
            int fd = open(in_path.c_str(), O_RDONLY);
            // F_GETLK overwrites the probe with the lock in the way, or sets only the type to
            // F_UNLCK if there is none.
            if ((fd < 0) || (fcntl(fd, F_GETLK, &probe) != 0))
            {
                probe.l_type = -1;
            }
            std::pair<short, pid_t> seen(probe.l_type, probe.l_pid);
            ssize_t written = write(channel[1], &seen, sizeof(seen));
            // _exit skips the exit handlers and the flushing of stream buffers copied from the
            // parent, which would otherwise be written twice.
            _exit(written == sizeof(seen) ? 0 : 1);
        }
        // Must come before the read: while this end is open here, a child that died without
        // writing would leave the read waiting for ever.
        close(channel[1]);
        std::pair<short, pid_t> seen(-1, 0);
        if (read(channel[0], &seen, sizeof(seen)) != sizeof(seen))
        {
            seen.first = -1;
        }
        close(channel[0]);
        int status = 0;
        // Collects the child so that no zombie stays behind.
        waitpid(child, &status, 0);
        return seen;
    }
}

TEST(TextFileTest, RecordLocksAreSeenByOtherProcesses)
{
    TempDirectory dir;
    std::string path = dir.Write("locked", "x");
    {
        TextFile writer(kolvo_wstring(path), OPENMODE_APPEND);
        EXPECT_EQ(0, writer.LockFile());
        EXPECT_EQ((std::pair<short, pid_t>(F_WRLCK, getpid())), LockSeenByAnotherProcess(path));
        EXPECT_EQ(0, writer.UnlockFile());
        // Only the type is compared, since a free file has no owner to report.
        EXPECT_EQ(F_UNLCK, LockSeenByAnotherProcess(path).first);
        // Taken again and left held, so that the end of the block has a lock to release.
        EXPECT_EQ(0, writer.LockFile());
    }
    // The destructor released the lock it still held.
    EXPECT_EQ(F_UNLCK, LockSeenByAnotherProcess(path).first);

    TextFile reader(kolvo_wstring(path), OPENMODE_READONLY);
    EXPECT_EQ(0, reader.LockFile());
    // The lock follows the mode: a descriptor open only for reading cannot take a write lock, so a
    // read lock is set.
    EXPECT_EQ((std::pair<short, pid_t>(F_RDLCK, getpid())), LockSeenByAnotherProcess(path));
}

TEST(FileSystemUtilsTest, SplitPathAndExtension)
{
    const struct
    {
        const char* m_path;
        const char* m_directory;
        const char* m_file;
    } paths[] = { { "/a/b/c.log", "/a/b/", "c.log" }, { "c.log", "", "c.log" }, { "/x", "/", "x" }, { "d/", "d/", "" } };
    // The directory keeps its final separator, so directory and file joined give the path again.
    for (const auto& c : paths)
    {
        kolvo_wstring directory(L"stale");
        kolvo_wstring file;
        FileSystemUtils::SplitPath(kolvo_wstring(c.m_path), directory, file);
        EXPECT_EQ(c.m_directory, Utf8(directory)) << c.m_path;
        EXPECT_EQ(c.m_file, Utf8(file)) << c.m_path;
    }
    kolvo_wstring directory(L"stale");
    kolvo_wstring file;
    FileSystemUtils::SplitPath(kolvo_wstring("c.log"), directory, file);
    // Without a separator the directory becomes null, not merely empty, a difference the
    // comparison of texts above would not show.
    EXPECT_TRUE(directory.IsNull());

    // The last dot starts the extension only from index 2 on. "a.ini" has it at 1 and stays whole,
    // as does "../file"; "ab." has it at 2 and gives the extension ".".
    const struct
    {
        const char* m_name;
        const char* m_base;
        const char* m_extension;
    } names[] = { { "a.ini", "a.ini", "" }, { "log.txt", "log", ".txt" }, { "../file", "../file", "" },
        { ".hidden", ".hidden", "" }, { "ab.", "ab", "." }, { "x.tar.gz", "x.tar", ".gz" } };
    for (const auto& c : names)
    {
        kolvo_wstring base;
        kolvo_wstring extension(L"stale");
        FileSystemUtils::SplitFilenameExt(kolvo_wstring(c.m_name), base, extension);
        EXPECT_EQ(c.m_base, Utf8(base)) << c.m_name;
        EXPECT_EQ(c.m_extension, Utf8(extension)) << c.m_name;
    }
}

TEST(FileSystemUtilsTest, SeparatorRemoveRenameAndDirectory)
{
    EXPECT_EQ("/", Utf8(FileSystemUtils::GetFileSeparator()));
    EXPECT_TRUE(FileSystemUtils::IsFileSeparator(L'/'));
    EXPECT_FALSE(FileSystemUtils::IsFileSeparator(L'\\'));

    TempDirectory dir;
    std::string from = dir.Write("from", "1");
    EXPECT_EQ(0, FileSystemUtils::RenameFile(kolvo_wstring(from), kolvo_wstring(dir / "to")));
    EXPECT_TRUE(Exists(dir / "to"));
    EXPECT_EQ(0, FileSystemUtils::RemoveFile(kolvo_wstring(dir / "to")));
    EXPECT_NE(0, FileSystemUtils::RemoveFile(kolvo_wstring(dir / "to")));

    // No separator means no directory to make, and the call must return without raising.
    FileSystemUtils::CreateFileDirectory(kolvo_wstring("relative-file-without-directory"));
    FileSystemUtils::CreateFileDirectory(kolvo_wstring(dir / "made/file"));
    // Repeated on purpose: a directory that is already there is no error.
    FileSystemUtils::CreateFileDirectory(kolvo_wstring(dir / "made/file"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "made"));
}

TEST(DirectoryUtilTest, DirectoryOfTheImageHoldingTheCode)
{
    const kolvo_wstring& first = DirectoryUtil::GetDirectoryPath();
    ASSERT_FALSE(first.IsNull());
    std::string directory = Utf8(first);
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ('/', directory.back());
    // The code is linked into this test program, so the program lies there.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    // The path ends in a separator, so the program's name is added directly.
    EXPECT_TRUE(Exists(directory + program)) << directory;
    // The same address each time: callers get a reference to one kept string, not a new one for
    // each call.
    EXPECT_EQ(&first, &DirectoryUtil::GetDirectoryPath());
    EXPECT_EQ(directory, Utf8(DirectoryUtil::GetDirectoryPath()));
}

TEST(DirectoryUtilTest, IsPathRelative)
{
    const struct
    {
        const char* m_path;
        bool m_relative;
    } cases[] = { { "", false }, { "/etc", false }, { "etc", true }, { "./x", true } };
    for (const auto& c : cases)
    {
        // Both overloads must agree. An empty path counts as not relative, and so does the null
        // string below.
        EXPECT_EQ(c.m_relative, DirectoryUtil::IsPathRelative(std::string(c.m_path))) << c.m_path;
        EXPECT_EQ(c.m_relative, DirectoryUtil::IsPathRelative(kolvo_wstring(c.m_path))) << c.m_path;
    }
    EXPECT_FALSE(DirectoryUtil::IsPathRelative(kolvo_wstring()));
}
