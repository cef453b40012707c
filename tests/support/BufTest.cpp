/*
 * Checks the growable byte buffer: formatted appending, packing, resizing, filling, file input and
 * output, and the debug dump. Bytes are appended at put and consumed at get, so the valid content
 * is the range between the two offsets, and the tests compare it through one helper. Buffers that
 * own their memory grow in powers of two and have to be freed, while mapped ones keep the fixed
 * storage they were given.
 */
#include "support/tools/buf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
    // An unmapped, empty buffer freed at the end of the scope.
    struct OwnBuf
    {
        BUF m_buf = {0, 0, 0, nullptr};
        ~OwnBuf() { buf_free(&m_buf); }
        std::string Valid() const
        {
            // With "abcdef" stored, get 2 and put 6, this gives "cdef".
            return std::string(reinterpret_cast<const char*>(m_buf.data) + m_buf.get, m_buf.put - m_buf.get);
        }
    };

    // A file name in the temporary directory, removed at the end of the scope.
    struct TempFile
    {
        std::string m_path;
        TempFile()
        {
            // mkstemp writes the final name over the X's, so the array must be writable. It also
            // creates the file; just the name is kept.
            char path[] = "/tmp/kolvo_buf_XXXXXX";
            int fd = mkstemp(path);
            close(fd);
            m_path = path;
        }
        ~TempFile() { unlink(m_path.c_str()); }
    };

    // Sets the process-wide dump limit for one call and restores it afterwards. The stream must be
    // closed before text and size are read, since open_memstream brings them up to date on a flush
    // or close; the caller then frees the text.
    std::string Dump(BUF* in_buf, int in_max)
    {
        int saved = buf_dump_max;
        buf_dump_max = in_max;
        char* text = nullptr;
        size_t size = 0;
        FILE* stream = open_memstream(&text, &size);
        buf_dump(in_buf, stream);
        fclose(stream);
        buf_dump_max = saved;
        std::string result(text, size);
        free(text);
        return result;
    }
}

TEST(BufTest, PrintfGrowsToAPowerOfTwoAndKeepsTheTerminatorOutside)
{
    OwnBuf b;
    EXPECT_EQ(20, buf_printf(&b.m_buf, "%s", "abcdefghijklmnopqrst"));
    // 20 characters and the terminator need 21 bytes, which rounds up to 32. The terminator is not
    // counted in put, so the next append overwrites it.
    EXPECT_EQ(32u, buf_capacity(&b.m_buf));
    EXPECT_EQ(20u, b.m_buf.put);
    EXPECT_EQ('\0', b.m_buf.data[20]);
    EXPECT_EQ(3, buf_printf(&b.m_buf, "%d", 123));
    EXPECT_EQ("abcdefghijklmnopqrst123", b.Valid());

    // Consumed bytes are packed away before growing.
    b.m_buf.get = 20;
    // Without packing, 23 stored bytes plus 10 and a terminator would need 34. Dropping the 20
    // consumed ones leaves 3 + 10 + 1 = 14, so the capacity stays 32.
    EXPECT_EQ(10, buf_printf(&b.m_buf, "%s", "0123456789"));
    EXPECT_EQ(0u, b.m_buf.get);
    EXPECT_EQ("1230123456789", b.Valid());
    EXPECT_EQ(32u, buf_capacity(&b.m_buf));
}

TEST(BufTest, PackFitFixAndFill)
{
    OwnBuf b;
    ASSERT_EQ(0, _buf_fit(&b.m_buf, 3));
    // A request for 3 bytes still gives 8.
    EXPECT_EQ(8u, buf_capacity(&b.m_buf));
    memcpy(b.m_buf.data, "abcdef", 6);
    b.m_buf.put = 6;
    b.m_buf.get = 2;
    buf_pack(&b.m_buf);
    EXPECT_EQ("cdef", b.Valid());
    EXPECT_EQ(0u, b.m_buf.get);
    // The request counts on top of the content: 4 + 13 = 17 goes past 16 and gives 32.
    ASSERT_EQ(0, _buf_fit(&b.m_buf, 13));
    EXPECT_EQ(32u, buf_capacity(&b.m_buf));
    buf_fix(&b.m_buf);
    EXPECT_EQ(4u, buf_capacity(&b.m_buf));
    EXPECT_EQ("cdef", b.Valid());
    // Filling covers the whole capacity, which buf_fix has just cut to the 4 valid bytes.
    buf_fill(&b.m_buf, 'x');
    EXPECT_EQ("xxxx", b.Valid());

    // A mapped buffer never grows.
    unsigned char storage[4];
    BUF mapped = buf_map(storage, sizeof(storage));
    EXPECT_EQ(-1, _buf_fit(&mapped, 5));
    EXPECT_EQ(-1, buf_printf(&mapped, "%s", "longer than four"));
    // Exactly the full size still fits, which also shows that the failed print left put at 0.
    EXPECT_EQ(0, _buf_fit(&mapped, 4));
}

TEST(BufTest, SaveAndLoadAFile)
{
    TempFile file;
    OwnBuf out;
    // Saving a buffer without content is an error.
    EXPECT_EQ(-1, buf_save(&out.m_buf, file.m_path.c_str()));
    buf_printf(&out.m_buf, "line one\nline two\n");
    EXPECT_EQ(0, buf_save(&out.m_buf, file.m_path.c_str()));
    // Saving consumes what it wrote: get has moved up to put.
    EXPECT_EQ(out.m_buf.put, out.m_buf.get);

    OwnBuf in;
    buf_printf(&in.m_buf, "head:");
    // Loading appends behind the content already there.
    EXPECT_EQ(0, buf_load(&in.m_buf, file.m_path.c_str()));
    EXPECT_EQ("head:line one\nline two\n", in.Valid());
    EXPECT_EQ(-1, buf_load(&in.m_buf, "/nonexistent/kolvo/file"));

    // A pipe is read in chunks until it ends, then shrunk to fit.
    TempFile fifo;
    // mkfifo fails on an existing name, so the regular file made by TempFile has to go first. Its
    // destructor later removes the pipe.
    unlink(fifo.m_path.c_str());
    ASSERT_EQ(0, mkfifo(fifo.m_path.c_str(), 0600));
    // Opening a pipe for writing blocks until a reader opens it, so the writer needs its own
    // thread beside buf_load.
    std::thread writer([&fifo]() {
        FILE* stream = fopen(fifo.m_path.c_str(), "w");
        for (int i = 0; i < 10000; ++i)
        {
            fputs("0123456789", stream);
        }
        fclose(stream);
    });
    OwnBuf piped;
    EXPECT_EQ(0, buf_load(&piped.m_buf, fifo.m_path.c_str()));
    writer.join();
    EXPECT_EQ(100000u, piped.m_buf.put);
    EXPECT_EQ(100000u, buf_capacity(&piped.m_buf));
    EXPECT_EQ("0123456789012", piped.Valid().substr(0, 13));
}

TEST(BufTest, DumpShowsTheFirstOrTheLastBytes)
{
    unsigned char storage[16] = "0123456789";
    BUF b = buf_map(storage, sizeof(storage));
    // A mapped buffer starts out empty, so put is set by hand to make the ten digits valid.
    b.put = 10;
    const std::string first = Dump(&b, 1024);
    EXPECT_NE(std::string::npos, first.find("size=16 get=0 put=10"));
    EXPECT_NE(std::string::npos, first.find(" mapped "));
    EXPECT_NE(std::string::npos, first.find("0123456789"));
    EXPECT_EQ("}\n", first.substr(first.size() - 2));

    // A negative limit shows that many bytes from the end: -4 gives "6789", in hexadecimal 36 37
    // 38 39.
    const std::string last = Dump(&b, -4);
    EXPECT_NE(std::string::npos, last.find("6789"));
    EXPECT_EQ(std::string::npos, last.find("5678"));
    EXPECT_NE(std::string::npos, last.find(" 36 37 38 39"));

    // With a limit of 0 just the header line remains, so the first line break is the last
    // character.
    const std::string none = Dump(&b, 0);
    EXPECT_EQ(none.size() - 1, none.find('\n'));
}
