// QXException: identifier text, display text, causes (copied, wrapped,
// moved), category walks; message formatting; stack-trace lines.

#include "client/QXClientException.h"
#include "client/tools/QXException.h"
#include "client/tools/StackTrace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

using namespace PelloxData;

namespace {

// Checks how exceptions carry their texts and causes, how messages are formatted and how
// stack-trace lines are rewritten. The exception tests build chains from the inside out, because
// an outer exception receives a pointer to its cause and keeps its own copy or wrapper of it. That
// copy takes over the cause's own cause, so the order of copies decides which object still holds
// the rest of the chain. The message and stack-trace tests stand apart and need no chain.
QXException make(const std::string& user, PelloxLog::Category_E category = PelloxLog::CATEGORY_NONE,
                 std::exception* cause = nullptr, const std::string& tech = "tech")
{
    // An empty user text selects the default UserMessage, whose text is empty, so a test can reach
    // the fallback to the technical text.
    return QXException(user.empty() ? UserMessage() : UserMessage::plain(user),
                       TechMessage::plain(PelloxLog::SEVERITY_ERROR, category, tech), "f", "file", 1, cause);
}

} // namespace

// The user text does not show in what(), so a handler that catches std::exception has to call
// getDisplayMessage to get it.
TEST(QXException, WhatIsAlwaysTheClassIdentifier)
{
    QXException e = make("shown to users");
    EXPECT_STREQ(e.what(), "PELLOX");
    EXPECT_EQ(e.what(), QXException::QX_EXCEPTION_CLASS_ID);
    EXPECT_EQ(e.getLoggingSeverity(), PelloxLog::SEVERITY_ERROR);
}

TEST(QXException, DisplayMessage)
{
    std::runtime_error plain("plain text");
    EXPECT_EQ(QXException::getDisplayMessage(plain), "plain text");
    // Default user message: the user stack is a lone newline, so the technical text shows.
    EXPECT_EQ(QXException::getDisplayMessage(make("", PelloxLog::CATEGORY_NONE, nullptr, "technical")), "technical");

    // The display text runs from the outermost exception to the innermost, with a newline after
    // each text.
    QXException inner = make("B");
    QXException outer = make("A", PelloxLog::CATEGORY_NONE, &inner);
    EXPECT_EQ(QXException::getDisplayMessage(outer), "A\nB\n");
    EXPECT_EQ(outer.getUserExceptionStack(), "A\nB\n");
}

TEST(QXException, ForeignCauseIsWrappedWithItsTextUnchanged)
{
    // The percent signs show that the text is not used as a format; "%s" and "%d" would otherwise
    // read arguments that were never passed.
    std::runtime_error cause("100%s of %d");
    QXException e = make("outer", PelloxLog::CATEGORY_NONE, &cause);
    auto* wrapper = dynamic_cast<const QXException*>(e.getCause());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getUserMessage().getText(), "100%s of %d");
    EXPECT_EQ(wrapper->getUserMessage().getFormat(), "100%s of %d");
    EXPECT_EQ(wrapper->getTechMessage().getText(), "100%s of %d");
    EXPECT_EQ(wrapper->getTechMessage().getCategory(), PelloxLog::CATEGORY_NONE);
    // A std::runtime_error does not record where it was thrown, so the wrapper carries a fixed
    // file and line of its own.
    EXPECT_EQ(wrapper->getFile(), "./source/Tools/QXException");
    EXPECT_EQ(wrapper->getLine(), 96);
    EXPECT_EQ(wrapper->getCause(), nullptr);
}

TEST(QXException, CopiesTakeTheCauseAway)
{
    QXException innermost = make("C");
    QXException inner = make("B", PelloxLog::CATEGORY_NONE, &innermost);
    // The copy made for `outer` takes over inner's own cause.
    QXException outer = make("A", PelloxLog::CATEGORY_NONE, &inner);
    // Copying moves the cause and does not duplicate it, which leaves each cause with a single
    // owner. Read the cause of an exception before copying it, not after.
    EXPECT_EQ(inner.getCause(), nullptr);
    EXPECT_EQ(outer.getUserExceptionStack(), "A\nB\nC\n");

    QXException copy(outer);
    EXPECT_EQ(outer.getCause(), nullptr);
    EXPECT_EQ(copy.getUserExceptionStack(), "A\nB\nC\n");
    // After the second copy, outer keeps its own text but has lost B and C.
    EXPECT_EQ(outer.getUserExceptionStack(), "A\n");
} // each cause is deleted once (the sanitizer checks)

TEST(QXException, CategoryWalksAndRoot)
{
    // Built first because first needs its address. Its category must be found through the chain,
    // not just on the outermost exception.
    QXException second = make("second", PelloxLog::CATEGORY_SOCKET_BUFFER);
    QXException first = make("first", PelloxLog::CATEGORY_SOCKETS, &second);
    EXPECT_TRUE(first.isPelloxExceptionOfCategory(PelloxLog::CATEGORY_SOCKET_BUFFER));
    EXPECT_EQ(first.getPelloxExceptionOfCategory(PelloxLog::CATEGORY_SOCKETS), &first);
    // The match is the copy held inside first, not the local second, so the test compares its text
    // and not its address.
    QXException* found = first.getPelloxExceptionOfCategory(PelloxLog::CATEGORY_SOCKET_BUFFER);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getUserMessage().getText(), "second");
    EXPECT_FALSE(first.isPelloxExceptionOfCategory(PelloxLog::CATEGORY_CLIENT));
    EXPECT_EQ(first.getPelloxExceptionOfCategory(PelloxLog::CATEGORY_CLIENT), nullptr);

    // A chain that reaches a foreign exception ends there: the wrapper of a
    // foreign cause has no category of its own.
    std::runtime_error foreign("x");
    QXException wrapped = make("w", PelloxLog::CATEGORY_SOCKETS, &foreign);
    EXPECT_FALSE(wrapped.isPelloxExceptionOfCategory(PelloxLog::CATEGORY_SOCKET_BUFFER));

    // An exception without a cause is its own root, and the same object is returned, for a foreign
    // exception too.
    EXPECT_EQ(&QXException::getRootQXException(second), &second);
    EXPECT_EQ(dynamic_cast<const QXException&>(QXException::getRootQXException(first)).getUserMessage().getText(),
              "second");
    EXPECT_EQ(&QXException::getRootQXException(foreign), &foreign);
}

TEST(Messages, DefaultsFormattingAndLimit)
{
    // The default message has a format but an empty text, so the format must not be shown in place
    // of the text.
    UserMessage user;
    EXPECT_EQ(user.getFormat(), "[1] Dummy info.");
    EXPECT_EQ(user.getText(), "");
    TechMessage tech;
    EXPECT_EQ(tech.getFormat(), "[1] Dummy info.");
    EXPECT_EQ(tech.getSeverity(), PelloxLog::SEVERITY_ERROR);
    EXPECT_EQ(tech.getCategory(), PelloxLog::CATEGORY_NONE);

    UserMessage formatted("%s=%d", "n", 42);
    EXPECT_EQ(formatted.getFormat(), "%s=%d");
    EXPECT_EQ(formatted.getText(), "n=42");
    TechMessage technical(PelloxLog::SEVERITY_WARNING, PelloxLog::CATEGORY_CLIENT, "%05d", 7);
    EXPECT_EQ(technical.getText(), "00007");
    EXPECT_EQ(technical.getSeverity(), PelloxLog::SEVERITY_WARNING);
    EXPECT_EQ(technical.getCategory(), PelloxLog::CATEGORY_CLIENT);

    // Text that is too long is cut without an error: 20000 characters come back as 16383.
    const std::string longText(20000, 'x');
    EXPECT_EQ(UserMessage("%s", longText.c_str()).getText().size(), 16383u);
}

// Here what() returns the text itself, unlike QXException, and a copy keeps it.
TEST(QXClientException, CarriesItsText)
{
    QXClientException e("refused");
    EXPECT_STREQ(e.what(), "refused");
    QXClientException copy(e);
    EXPECT_STREQ(copy.what(), "refused");
    EXPECT_STREQ(QXClientException().what(), "");
    EXPECT_EQ(QXException::getDisplayMessage(e), "refused");
}

TEST(StackTrace, FrameLines)
{
    struct Case {
        const char* line;
        const char* expected;
    };
    // Each line has the form program(symbol+offset) [address]. The address is dropped, and a
    // mangled name is turned into its C++ form. A name that cannot be demangled, or an empty one,
    // gets "()" after it. A line without a parenthesis followed by a plus is kept whole, with a
    // newline added.
    const Case cases[] = {
        {"./prog(_Z3fooi+0x1d) [0x400b4d]", "./prog : foo(int)+0x1d\n"},
        {"./prog(not_mangled+0x2) [0x1]", "./prog : not_mangled()+0x2\n"},
        {"./prog(+0x1234) [0x5678]", "./prog : ()+0x1234\n"},
        {"plain line without marks", "plain line without marks\n"},
        {"lib.so [0x1234]", "lib.so [0x1234]\n"},
        {"a+b(c) [0x1]", "a+b(c) [0x1]\n"}, // the plus comes before the parenthesis
    };
    std::size_t size = 256;
    char* buffer = static_cast<char*>(std::malloc(size));
    for (const Case& c : cases) {
        // A fresh string for each case, since appendFrame adds to what is already there. The
        // buffer, in contrast, is shared by the cases.
        std::string out;
        StackTrace::appendFrame(c.line, out, buffer, size);
        EXPECT_EQ(out, c.expected) << c.line;
    }
    std::free(buffer);

    std::string trace = "old";
    StackTrace::GetStacTrace(trace);
    // This shows that the trace changed, not whether the old text was replaced or added to.
    EXPECT_NE(trace, "old");
    EXPECT_EQ(trace.back(), '\n');
}
