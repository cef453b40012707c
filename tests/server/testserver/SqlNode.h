// A statement as a tree of its tokens, for rewrites that must see its
// structure: what is between a pair of parentheses is one group node. The
// tokens keep their exact text, blanks and comments included, so a tree
// written back gives the statement unchanged.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace PelloxTest {

struct SqlNode {
    enum class Kind {
        Space,   // blanks and comments
        Word,    // a bare name, keyword or number
        Quoted,  // a name in double quotes, brackets or backquotes
        Literal, // a text in single quotes
        Symbol,  // an operator or punctuation, "<=" and the like as one
        Group,   // parentheses and what is between them
        Text,    // text put in by a rewrite, written as it is
    };

    Kind kind = Kind::Space;
    std::string text;              // empty for a group
    std::vector<SqlNode> children; // a group's content

    static SqlNode generated(std::string text);
    static SqlNode group(std::vector<SqlNode> children);

    bool isSpace() const { return kind == Kind::Space; }
    bool isGroup() const { return kind == Kind::Group; }
    // A bare word equal to the keyword, in any case.
    bool isWord(const char* keyword) const;
    bool isSymbol(const char* symbol) const;
    // A bare or quoted name (a number is none).
    bool isName() const
    {
        return kind == Kind::Quoted || (kind == Kind::Word && !(text[0] >= '0' && text[0] <= '9'));
    }
};

using SqlNodes = std::vector<SqlNode>;

// The tree of a statement; nullopt when its parentheses do not pair up (the
// statement is then left to SQLite's own message).
std::optional<SqlNodes> parseSql(const std::string& sql);

std::string sqlText(const SqlNodes& nodes);
std::string sqlText(const SqlNode& node);

// The index of the first node from `from` on that is not space; size() when none.
std::size_t nextNonSpace(const SqlNodes& nodes, std::size_t from);

// The nodes without the space at both ends.
SqlNodes trimSpace(const SqlNodes& nodes);

// The name a bare or quoted name stands for (quotes removed, doubled quotes single).
std::string nameOf(const SqlNode& node);

// The name in double quotes, its own double quotes doubled.
std::string quoteName(const std::string& name);

} // namespace PelloxTest
