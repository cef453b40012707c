/*
 * Reduces C++ source text to a flat list of tokens and picks out the string literals used as
 * message keys, each with a component number and a file:line position. ScanTree walks a directory
 * and hands the text of each source file to ScanSource, which has Tokenize drop comments and join
 * literals. At a raise site or table row, Arguments splits the call, ComponentConstant and
 * LiteralOf look at each argument and IsKeyShaped has the last word. Nothing is preprocessed or
 * parsed, so names and punctuation alone decide. Only the name of the latest #define is carried
 * from token to token.
 */
#include "MessageKeyScanner.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace KolvoTest
{
    namespace
    {
        struct Token
        {
            enum Kind
            {
                IDENT,
                STRING,
                PUNCT,
                // Numbers and character literals. They keep their place in an argument, so that it
                // is not taken for a lone literal, but their text is a mere placeholder.
                OTHER
            };
            Kind m_kind;
            std::string m_text; // a string literal's content without quotes
            int m_line;
        };

        // The cast matters: the <cctype> functions are undefined for negative values, which a
        // plain char holding a non-ASCII byte can have.
        bool IsIdentStart(char c)
        {
            return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
        }

        bool IsIdentChar(char c)
        {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        }

        // Reads a quoted literal from the opening quote; a literal cut by the
        // end of the line (a quote inside a lexer pattern) ends there.
        std::string ReadQuoted(const std::string& in_text, size_t& io_pos, int& io_line, char in_quote)
        {
            std::string content;
            ++io_pos;
            while (io_pos < in_text.size())
            {
                const char c = in_text[io_pos];
                // The character after a backslash is taken along with it, so an escaped quote does
                // not close the literal. An escaped line break keeps the literal open but must
                // still be counted, or all later positions would be one line short.
                if (c == '\\' && io_pos + 1 < in_text.size())
                {
                    if (in_text[io_pos + 1] == '\n')
                    {
                        ++io_line;
                    }
                    // Escapes are kept undecoded, backslash included, so a literal with an escape
                    // in it can never pass IsKeyShaped.
                    content += c;
                    content += in_text[io_pos + 1];
                    io_pos += 2;
                    continue;
                }
                if (c == in_quote)
                {
                    ++io_pos;
                    return content;
                }
                // The line break is left unread for Tokenize, which counts it; consuming it here
                // would make the line numbers drift.
                if (c == '\n')
                {
                    return content;
                }
                content += c;
                ++io_pos;
            }
            return content;
        }

        // Walks the text once; each branch moves pos past what it recognises. Comments must be
        // tried before punctuation, and encoding prefixes and raw literals are caught in the
        // identifier branch because they begin with a letter. Blanks and comments leave no token,
        // so tokens parted only by them count as neighbours.
        std::vector<Token> Tokenize(const std::string& in_text)
        {
            std::vector<Token> tokens;
            size_t pos = 0;
            int line = 1;
            while (pos < in_text.size())
            {
                const char c = in_text[pos];
                if (c == '\n')
                {
                    ++line;
                    ++pos;
                }
                else if (std::isspace(static_cast<unsigned char>(c)) || (c == '\\' && pos + 1 < in_text.size() && in_text[pos + 1] == '\n'))
                {
                    ++pos;
                }
                else if (c == '/' && pos + 1 < in_text.size() && in_text[pos + 1] == '/')
                {
                    while (pos < in_text.size() && in_text[pos] != '\n')
                    {
                        ++pos;
                    }
                }
                else if (c == '/' && pos + 1 < in_text.size() && in_text[pos + 1] == '*')
                {
                    pos += 2;
                    while (pos + 1 < in_text.size() && !(in_text[pos] == '*' && in_text[pos + 1] == '/'))
                    {
                        line += (in_text[pos] == '\n') ? 1 : 0;
                        ++pos;
                    }
                    pos += 2;
                }
                else if (IsIdentStart(c))
                {
                    const size_t start = pos;
                    while (pos < in_text.size() && IsIdentChar(in_text[pos]))
                    {
                        ++pos;
                    }
                    const std::string word = in_text.substr(start, pos - start);
                    // An encoding prefix is dropped without a token, pos already standing on the
                    // quote. So L"BadKey" and "BadKey" give the same token, and L"Bad" L"Key" can
                    // still be joined.
                    const bool prefix = word == "L" || word == "u8" || word == "u" || word == "U";
                    if (prefix && pos < in_text.size() && in_text[pos] == '"')
                    {
                        continue; // the literal follows
                    }
                    if ((word == "R" || word == "LR" || word == "u8R") && pos < in_text.size() && in_text[pos] == '"')
                    {
                        // A raw literal: R"delim( ... )delim".
                        const size_t open = in_text.find('(', pos);
                        // The closing sequence is a parenthesis, the delimiter and a quote. For
                        // R"x(ab)x" the delimiter is x, the text searched for is )x" and the
                        // content is ab. Read as an ordinary literal, quotes and line breaks
                        // inside would upset the tokens that follow.
                        const std::string delimiter = ")" + in_text.substr(pos + 1, open - pos - 1) + "\"";
                        const size_t close = in_text.find(delimiter, open);
                        const size_t end = (close == std::string::npos) ? in_text.size() : close;
                        const std::string content = in_text.substr(open + 1, end - open - 1);
                        tokens.push_back({ Token::STRING, content, line });
                        line += static_cast<int>(std::count(content.begin(), content.end(), '\n'));
                        pos = (close == std::string::npos) ? in_text.size() : close + delimiter.size();
                        continue;
                    }
                    tokens.push_back({ Token::IDENT, word, line });
                }
                else if (c == '"')
                {
                    const int startLine = line;
                    std::string content = ReadQuoted(in_text, pos, line, '"');
                    // Adjacent literals are one literal.
                    if (!tokens.empty() && tokens.back().m_kind == Token::STRING)
                    {
                        // Comments and line breaks between the pieces have left no token, so
                        // "Invalid" on one line and "Argument" on the next become InvalidArgument,
                        // placed on the first line.
                        tokens.back().m_text += content;
                    }
                    else
                    {
                        tokens.push_back({ Token::STRING, content, startLine });
                    }
                }
                else if (c == '\'')
                {
                    // The content is thrown away: a quoted ',' or ')' must not reach Arguments as
                    // punctuation.
                    ReadQuoted(in_text, pos, line, '\'');
                    tokens.push_back({ Token::OTHER, "'", line });
                }
                else if (std::isdigit(static_cast<unsigned char>(c)))
                {
                    while (pos < in_text.size() && (IsIdentChar(in_text[pos]) || in_text[pos] == '.'))
                    {
                        ++pos;
                    }
                    tokens.push_back({ Token::OTHER, "0", line });
                }
                else
                {
                    // One token per character, so a scope operator arrives as two ':' tokens.
                    tokens.push_back({ Token::PUNCT, std::string(1, c), line });
                    ++pos;
                }
            }
            return tokens;
        }

        typedef std::pair<size_t, size_t> Range; // [first, last)

        bool IsPunct(const Token& in_token, char in_c)
        {
            return in_token.m_kind == Token::PUNCT && in_token.m_text[0] == in_c;
        }

        // The top-level arguments of the call whose '(' is at in_open; the
        // index after its ')' in out_end.
        std::vector<Range> Arguments(const std::vector<Token>& in_tokens, size_t in_open, size_t& out_end)
        {
            std::vector<Range> arguments;
            // Counts the brackets of all three kinds opened since in_open; only at depth 0 does a
            // comma separate arguments. PostError(a, f(b, c), "Key") therefore gives three ranges:
            // a, f(b, c) and "Key".
            int depth = 0;
            size_t start = in_open + 1;
            for (size_t i = in_open + 1; i < in_tokens.size(); ++i)
            {
                const Token& token = in_tokens[i];
                if (IsPunct(token, '(') || IsPunct(token, '[') || IsPunct(token, '{'))
                {
                    ++depth;
                }
                else if (IsPunct(token, ')') || IsPunct(token, ']') || IsPunct(token, '}'))
                {
                    if (depth == 0)
                    {
                        // An empty list gives no argument, and neither does a trailing comma.
                        if (i > start)
                        {
                            arguments.push_back(Range(start, i));
                        }
                        out_end = i + 1;
                        return arguments;
                    }
                    --depth;
                }
                else if (depth == 0 && IsPunct(token, ','))
                {
                    arguments.push_back(Range(start, i));
                    start = i + 1;
                }
                else if (depth == 0 && IsPunct(token, ';'))
                {
                    break; // not a call after all
                }
            }
            // Reached on a semicolon at depth 0 or at the end of the tokens; arguments collected
            // so far are dropped, so half a call yields no key.
            out_end = in_open + 1;
            return std::vector<Range>();
        }

        // A qualified name: identifiers joined by "::" only.
        bool IsQualifiedName(const std::vector<Token>& in_tokens, size_t in_first, size_t in_last)
        {
            for (size_t i = in_first; i < in_last; ++i)
            {
                if (in_tokens[i].m_kind != Token::IDENT && !IsPunct(in_tokens[i], ':'))
                {
                    return false;
                }
            }
            // An empty range or a trailing ':' is no name: the last token has to be an identifier.
            // DSI::DSI_ERROR is four tokens and passes.
            return in_last > in_first && in_tokens[in_last - 1].m_kind == Token::IDENT;
        }

        // The literal an argument is: "x", or a one-argument call of one, such
        // as kolvo_wstring(L"x"). Null otherwise.
        const Token* LiteralOf(const std::vector<Token>& in_tokens, const Range& in_argument)
        {
            const size_t first = in_argument.first;
            const size_t last = in_argument.second;
            if (last - first == 1 && in_tokens[first].m_kind == Token::STRING)
            {
                return &in_tokens[first];
            }
            // A wrapped literal needs at least four tokens: name, '(', literal, ')'.
            // Support::kolvo_wstring(L"BadKey") has seven, of which the first four form the name.
            // A call with a second argument fails, since the literal must stand directly between
            // the parentheses.
            if (last - first >= 4 && IsPunct(in_tokens[last - 1], ')') && in_tokens[last - 2].m_kind == Token::STRING &&
                IsPunct(in_tokens[last - 3], '(') && IsQualifiedName(in_tokens, first, last - 3))
            {
                return &in_tokens[last - 2];
            }
            return nullptr;
        }

        // Only the last identifier is looked up, so DSI_ERROR and DSI::DSI_ERROR both give 2. An
        // expression or a literal gives -1.
        int ComponentConstant(const std::vector<Token>& in_tokens, const Range& in_argument)
        {
            static const std::map<std::string, int> constants = {
                { "ODBC_ERROR", 1 }, { "DSI_ERROR", 2 }, { "SUPPORT_ERROR", 3 }, { "SQLENGINE_ERROR", 4 }, { "DATASTORE_ERROR", 101 },
            };
            if (!IsQualifiedName(in_tokens, in_argument.first, in_argument.second))
            {
                return -1;
            }
            std::map<std::string, int>::const_iterator it = constants.find(in_tokens[in_argument.second - 1].m_text);
            return (it == constants.end()) ? -1 : it->second;
        }

        bool EndsWith(const std::string& in_text, const std::string& in_suffix)
        {
            return in_text.size() >= in_suffix.size() &&
                in_text.compare(in_text.size() - in_suffix.size(), in_suffix.size(), in_suffix) == 0;
        }

        // An exception class, not a helper that handles the current
        // exception (LogCurrentException, GetCurrentExceptionMessage ...).
        bool IsExceptionClassName(const std::string& in_name)
        {
            static const char* const verbs[] = { "Log", "Get", "Keep", "Handle", "Catch", "Rethrow", "Throw", "Report", "Post", "On" };
            if (!EndsWith(in_name, "Exception"))
            {
                return false;
            }
            for (const char* verb : verbs)
            {
                const std::string prefix(verb);
                // A verb counts only when a capital follows it: LogCurrentException is turned
                // away, while LogicException, with an 'i' after Log, is still a class.
                if (in_name.size() > prefix.size() && in_name.compare(0, prefix.size(), prefix) == 0 &&
                    std::isupper(static_cast<unsigned char>(in_name[prefix.size()])))
                {
                    return false;
                }
            }
            return true;
        }

        std::string Where(const std::string& in_fileName, int in_line)
        {
            return in_fileName + ":" + std::to_string(in_line);
        }
    }

    const std::set<std::string>& RaiseHelpers()
    {
        static const std::set<std::string> helpers = {
            "PostError", "PostWarning", "ConversionResult", "DataWarningOrError", "LogErrorMessage",
            "SetErrorMessageId", "SetErrorMessageIdAndParams", "ThrowBadNumber",
        };
        return helpers;
    }

    // Besides classes the table holds a posting helper and the names of two X-macro tables, since
    // ScanSource asks with the macro name for rows and with the called name otherwise. The match
    // is exact: a derived class needs an entry of its own, or its keys get -1 unless the call
    // names a component.
    int ComponentOfClass(const std::string& in_name)
    {
        static const std::map<std::string, int> components = {
            { "SupportException", 3 }, { "ProductException", 3 }, { "NumberConversionException", 3 },
            { "NumberConversionInvalidDataException", 3 }, { "NumberConversionOutOfRangeException", 3 },
            { "InvalidArgumentException", 3 }, { "InvalidOperationException", 3 }, { "BadTypeMetadataException", 3 },
            { "BadPrecisionException", 3 }, { "BadScaleException", 3 }, { "InvalidTypeConversionException", 3 },
            { "SEInvalidArgumentException", 3 }, { "SEInvalidOperationException", 3 },
            { "DSIException", 2 }, { "BadColumnException", 2 },
            { "SESqlEngineException", 4 }, { "SESqlErrorException", 4 }, { "SEInvalidParseTreeException", 4 },
            { "PSParserException", 4 }, { "PSParserLogicException", 4 },
            { "ODBCInternalException", 1 }, { "NoDataException", 1 }, { "InvalidTypeException", 1 },
            { "InvalidCTypeException", 1 }, { "InvalidSQLTypeException", 1 }, { "DataWarningOrError", 1 },
            { "KOLVO_SUPPORT_ERRORS", 3 }, { "KOLVO_SE_SQL_ERRORS", 4 },
        };
        std::map<std::string, int>::const_iterator it = components.find(in_name);
        return (it == components.end()) ? -1 : it->second;
    }

    // Tells keys from other literals in the same position: BadKey passes, HY000 fails for want of
    // a lower-case letter, name for want of a capital, and "No such table" at its first blank.
    bool IsKeyShaped(const std::string& in_text)
    {
        if (in_text.empty() || !std::isalpha(static_cast<unsigned char>(in_text[0])))
        {
            return false;
        }
        bool upper = false;
        bool lower = false;
        for (const char c : in_text)
        {
            if (!IsIdentChar(c))
            {
                return false;
            }
            upper = upper || std::isupper(static_cast<unsigned char>(c));
            lower = lower || std::islower(static_cast<unsigned char>(c));
        }
        return upper && lower;
    }

    // One pass with three kinds of match, tried in order: #define, named constant, call. The index
    // moves on by a single token even after a call, so calls nested in the arguments are examined
    // as well. PostError(SupportException("BadKey")) is reported twice: with -1 for the helper,
    // which sees a wrapped literal, and with 3 for the inner class.
    std::vector<RaisedKey> ScanSource(const std::string& in_text, const std::string& in_fileName)
    {
        std::vector<RaisedKey> keys;
        const std::vector<Token> tokens = Tokenize(in_text);
        std::string tableName;
        for (size_t i = 0; i < tokens.size(); ++i)
        {
            const Token& token = tokens[i];
            if (token.m_kind != Token::IDENT)
            {
                continue;
            }
            // Rows of an X-macro table belong to the last #define.
            if (token.m_text == "define" && i > 0 && IsPunct(tokens[i - 1], '#') && i + 1 < tokens.size())
            {
                // For #define KOLVO_SE_SQL_ERRORS(X) this is the token after define, and the rows
                // that follow get component 4. The X in the parameter list is no row because ')'
                // follows it, not '('.
                tableName = tokens[i + 1].m_text;
                continue;
            }
            // A named key constant.
            if (token.m_text.find("_EK_") != std::string::npos)
            {
                // Steps over the empty brackets of an array declaration, so that j lands on the
                // token that opens the initialiser.
                size_t j = i + 1;
                if (j + 1 < tokens.size() && IsPunct(tokens[j], '[') && IsPunct(tokens[j + 1], ']'))
                {
                    j += 2;
                }
                if (j < tokens.size() && (IsPunct(tokens[j], '=') || IsPunct(tokens[j], '(') || IsPunct(tokens[j], '{')))
                {
                    size_t end = j + 1;
                    // Looks at no more than five tokens, enough for a literal wrapped in a call
                    // and the constructor's own ')'.
                    while (end < tokens.size() && end < j + 6 && !IsPunct(tokens[end], ';') && !IsPunct(tokens[end], ','))
                    {
                        ++end;
                    }
                    const Token* literal = LiteralOf(tokens, Range(j + 1, end));
                    if (literal == nullptr && end > j + 1 && IsPunct(tokens[end - 1], ')'))
                    {
                        // In NAME("BadKey"); the range is the literal and the ')' that belongs to
                        // the declaration, which LiteralOf rejects. One token less leaves the
                        // literal alone.
                        literal = LiteralOf(tokens, Range(j + 1, end - 1));
                    }
                    if (literal != nullptr && IsKeyShaped(literal->m_text))
                    {
                        keys.push_back({ literal->m_text, -1, Where(in_fileName, literal->m_line) });
                    }
                }
                continue;
            }
            if (i + 1 >= tokens.size() || !IsPunct(tokens[i + 1], '('))
            {
                continue;
            }
            const bool isTableRow = token.m_text == "X";
            const bool isRaise = IsExceptionClassName(token.m_text) || RaiseHelpers().count(token.m_text) != 0;
            if (!isTableRow && !isRaise)
            {
                continue;
            }
            size_t end = 0;
            const std::vector<Range> arguments = Arguments(tokens, i + 1, end);
            if (isTableRow)
            {
                // Other macros named X end here. In #define X(id, key) the definition itself has
                // the form of a row, but no argument starts with DIAG_.
                const bool hasState = std::any_of(arguments.begin(), arguments.end(), [&](const Range& a) {
                    return tokens[a.first].m_kind == Token::IDENT && tokens[a.first].m_text.compare(0, 5, "DIAG_") == 0;
                });
                if (!hasState)
                {
                    continue;
                }
            }
            // The default, which a component constant in the call replaces.
            // DSIException(SUPPORT_ERROR, "BadKey") starts with 2 and ends with 3, whichever side
            // of the key the constant stands on.
            int component = isTableRow ? ComponentOfClass(tableName) : ComponentOfClass(token.m_text);
            const Token* key = nullptr;
            for (const Range& argument : arguments)
            {
                const int constant = ComponentConstant(tokens, argument);
                if (constant != -1)
                {
                    component = constant;
                }
                const Token* literal = LiteralOf(tokens, argument);
                // The first literal settles the matter, key-shaped or not: for PostError("No such
                // table", "Name") key is the text, the shape test below fails and Name, a
                // parameter, is not reported.
                if (key == nullptr && literal != nullptr)
                {
                    key = literal;
                }
            }
            if (key != nullptr && IsKeyShaped(key->m_text))
            {
                keys.push_back({ key->m_text, component, Where(in_fileName, key->m_line) });
            }
        }
        return keys;
    }

    std::vector<RaisedKey> ScanTree(const std::string& in_root, const std::set<std::string>& in_skipped)
    {
        std::vector<RaisedKey> keys;
        DIR* directory = opendir(in_root.c_str());
        if (directory == nullptr)
        {
            // A directory that cannot be opened yields an empty list, not an error.
            return keys;
        }
        std::vector<std::string> names;
        while (struct dirent* entry = readdir(directory))
        {
            names.push_back(entry->d_name);
        }
        // Closed before the recursion, so this function holds only one directory open however deep
        // the tree is.
        closedir(directory);
        // readdir promises no order; sorting makes the order of the keys repeatable.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names)
        {
            // Without the first two tests the recursion would re-enter the same directory or its
            // parent. Skipped names apply to files as well, as the kind is not yet known here.
            if (name == "." || name == ".." || in_skipped.count(name) != 0)
            {
                continue;
            }
            const std::string path = in_root + "/" + name;
            struct stat status;
            if (stat(path.c_str(), &status) != 0)
            {
                continue;
            }
            if (S_ISDIR(status.st_mode))
            {
                const std::vector<RaisedKey> inner = ScanTree(path, in_skipped);
                keys.insert(keys.end(), inner.begin(), inner.end());
            }
            else if (EndsWith(name, ".cpp") || EndsWith(name, ".c") || EndsWith(name, ".h") || EndsWith(name, ".y") ||
                EndsWith(name, ".l"))
            {
                std::ifstream file(path);
                std::stringstream text;
                text << file.rdbuf();
                const std::vector<RaisedKey> inner = ScanSource(text.str(), path);
                keys.insert(keys.end(), inner.begin(), inner.end());
            }
        }
        return keys;
    }
}
