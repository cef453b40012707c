// Finds the message keys that the sources raise, for the test that every
// raised key has a text in the message files.
//
// What counts as a raised key (string literals are narrow or wide; a literal
// may be wrapped in a one-argument call such as kolvo_wstring("...")):
//
// 1. Raise sites: a call of a function or constructor whose name ends in
//    "Exception" (not one that begins with a verb such as Log, Get or Keep:
//    those handle the current exception), or of one of the posting helpers in RaiseHelpers() (listener
//    posts, conversion results, the ODBC layer's error reporting). The key is
//    the first literal among the call's top-level arguments, when it is shaped
//    like a key: a letter, then letters, digits and '_', with both an upper-
//    and a lower-case letter. Literals nested in further calls (message
//    parameters) and finished texts (with blanks or punctuation) are not keys.
// 2. Table rows: a call X(...) (the row of an X-macro table) with a DIAG_
//    state among its arguments; the key is its first key-shaped literal.
// 3. Named key constants: a declaration of a name containing "_EK_" (error
//    key) initialised from a key-shaped literal.
//
// The component whose package must hold the key: a component constant among
// the call's top-level arguments (ODBC_ERROR, DSI_ERROR, SUPPORT_ERROR,
// SQLENGINE_ERROR, DATASTORE_ERROR), else the fixed component of a known
// exception class or table (ComponentOfClass), else any package (-1).
//
// The server client library and the protocol messages (src/client,
// src/protocol) are a world of their own, with exceptions that carry texts,
// not message keys; the test does not scan them.
//
// Comments are skipped; line continuations and preprocessor lines are read
// like code, so tables inside #define work.
#ifndef KOLVO_TESTS_DSI_MESSAGEKEYSCANNER_H
#define KOLVO_TESTS_DSI_MESSAGEKEYSCANNER_H

#include <map>
#include <set>
#include <string>
#include <vector>

namespace KolvoTest
{
    struct RaisedKey
    {
        std::string m_key;
        int m_component; // -1: any package
        std::string m_where; // file:line
    };

    // The helper functions besides exception constructors whose first
    // key-shaped literal argument is a message key.
    const std::set<std::string>& RaiseHelpers();

    // The component that an exception class or a key table fixes, or -1.
    int ComponentOfClass(const std::string& in_name);

    // The keys raised in one source text.
    std::vector<RaisedKey> ScanSource(const std::string& in_text, const std::string& in_fileName);

    // The keys raised in every .cpp, .c, .h, .y and .l file below a
    // directory, except in the subdirectories named (by name, at any depth).
    std::vector<RaisedKey> ScanTree(const std::string& in_root, const std::set<std::string>& in_skipped = {});

    bool IsKeyShaped(const std::string& in_text);
}

#endif
