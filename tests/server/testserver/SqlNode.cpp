/*
 * Splits a statement into tokens and nests them by parentheses, and writes such a tree back as
 * text. parseSql goes through the text once, keeping a stack of open groups, and appends each
 * finished token or group to the innermost one. Quoted tokens and comments are taken whole, so a
 * parenthesis or keyword inside them does not count as structure. sqlText is the way back, and the
 * other functions help the rewrites with space and names.
 */
#include "SqlNode.h"

#include "TextTools.h"

namespace PelloxTest {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isWordChar(char c)
{
    // Digits count, so a number is a word too: 1.5 becomes the word 1, the symbol "." and the word
    // 5. Bytes from 0x80 up count as well, which keeps a UTF-8 name in one token.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           (static_cast<unsigned char>(c) & 0x80) != 0;
}

// The end of a quoted token opened at `start`: past the closing quote, a
// doubled closing quote being part of it; the end of the text when open.
std::size_t quotedEnd(const std::string& sql, std::size_t start, char close)
{
    std::size_t i = start + 1;
    while (i < sql.size()) {
        if (sql[i] == close) {
            // In 'it''s' the second quote is followed by another, so both are skipped and the
            // token ends at the last one. A bracket has no doubled form and closes at the first
            // "]".
            if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return sql.size();
}

// The end of blanks and comments from `start`; `start` when there are none.
std::size_t spaceEnd(const std::string& sql, std::size_t start)
{
    std::size_t i = start;
    while (i < sql.size()) {
        if (isBlank(sql[i])) {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0) {
            const std::size_t end = sql.find('\n', i);
            i = end == std::string::npos ? sql.size() : end + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? sql.size() : end + 2;
        } else {
            break;
        }
    }
    return i;
}

const char* const kTwoCharSymbols[] = {"<=", ">=", "<>", "!=", "==", "||", "<<", ">>", "->"};

} // namespace

// Text is a kind of its own, so isWord, isSymbol and isName do not match it and the rewrites pass
// over it.
SqlNode SqlNode::generated(std::string text)
{
    SqlNode node;
    node.kind = Kind::Text;
    node.text = std::move(text);
    return node;
}

SqlNode SqlNode::group(std::vector<SqlNode> children)
{
    SqlNode node;
    node.kind = Kind::Group;
    node.children = std::move(children);
    return node;
}

// The keyword has to be given in capitals, as just the node's text is converted.
bool SqlNode::isWord(const char* keyword) const
{
    return kind == Kind::Word && toUpper(text) == keyword;
}

bool SqlNode::isSymbol(const char* symbol) const
{
    return kind == Kind::Symbol && text == symbol;
}

std::optional<SqlNodes> parseSql(const std::string& sql)
{
    // The open groups, innermost last; the bottom one is the statement.
    std::vector<SqlNodes> open(1);
    std::size_t i = 0;
    while (i < sql.size()) {
        SqlNode node;
        std::size_t end = spaceEnd(sql, i);
        const char c = sql[i];
        if (end > i) {
            node.kind = SqlNode::Kind::Space;
        } else if (c == '(') {
            open.emplace_back();
            ++i;
            continue;
        } else if (c == ')') {
            // With only the statement open, this parenthesis has no partner.
            if (open.size() == 1) {
                return std::nullopt;
            }
            // The content is moved out before pop_back destroys it; the finished group then goes
            // to the level around it.
            SqlNode group = SqlNode::group(std::move(open.back()));
            open.pop_back();
            open.back().push_back(std::move(group));
            ++i;
            continue;
        } else if (c == '\'') {
            node.kind = SqlNode::Kind::Literal;
            end = quotedEnd(sql, i, '\'');
        } else if (c == '"' || c == '`' || c == '[') {
            node.kind = SqlNode::Kind::Quoted;
            end = quotedEnd(sql, i, c == '[' ? ']' : c);
        } else if (isWordChar(c)) {
            node.kind = SqlNode::Kind::Word;
            end = i;
            while (end < sql.size() && isWordChar(sql[end])) {
                ++end;
            }
        } else {
            node.kind = SqlNode::Kind::Symbol;
            end = i + 1;
            // A symbol is one character long unless it begins one of the pairs, so "<=" does not
            // fall apart into "<" and "=".
            for (const char* symbol : kTwoCharSymbols) {
                if (sql.compare(i, 2, symbol) == 0) {
                    end = i + 2;
                }
            }
        }
        node.text = sql.substr(i, end - i);
        open.back().push_back(std::move(node));
        i = end;
    }
    // A group still open at the end lacks its closing parenthesis.
    if (open.size() != 1) {
        return std::nullopt;
    }
    return std::move(open.back());
}

std::string sqlText(const SqlNode& node)
{
    // The parentheses are not stored in the tree, so they are put back here.
    return node.isGroup() ? "(" + sqlText(node.children) + ")" : node.text;
}

std::string sqlText(const SqlNodes& nodes)
{
    std::string text;
    for (const SqlNode& node : nodes) {
        text += sqlText(node);
    }
    return text;
}

std::size_t nextNonSpace(const SqlNodes& nodes, std::size_t from)
{
    while (from < nodes.size() && nodes[from].isSpace()) {
        ++from;
    }
    return from;
}

SqlNodes trimSpace(const SqlNodes& nodes)
{
    std::size_t begin = nextNonSpace(nodes, 0);
    std::size_t end = nodes.size();
    // Stopping at begin makes the result empty when the nodes are nothing but space.
    while (end > begin && nodes[end - 1].isSpace()) {
        --end;
    }
    return SqlNodes(nodes.begin() + static_cast<std::ptrdiff_t>(begin), nodes.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string nameOf(const SqlNode& node)
{
    if (node.kind != SqlNode::Kind::Quoted || node.text.size() < 2) {
        return node.text;
    }
    const char close = node.text.back();
    std::string name;
    for (std::size_t i = 1; i + 1 < node.text.size(); ++i) {
        name += node.text[i];
        // Takes a doubled quote as one, turning "a""b" into a"b. The bound keeps the closing quote
        // itself from being read as the second of a pair.
        if (node.text[i] == close && close != ']' && i + 2 < node.text.size() && node.text[i + 1] == close) {
            ++i;
        }
    }
    return name;
}

std::string quoteName(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

} // namespace PelloxTest
