/*
 * Looks through a parsed statement for its select lists, to rewrite MIN and MAX items or to report
 * which items are COUNT calls. Both public functions pass a visitor to forEachSelectList(), which
 * cuts each list into items, and callOf() decides whether an item is nothing but a call of a given
 * function. Nodes are replaced in place and never inserted or removed, so the item indexes stay
 * valid while a visitor edits the tree.
 */
#include "AggregateColumns.h"

#include "SqlNode.h"

#include <functional>

namespace PelloxTest {

namespace {

// The words that end a select list.
bool endsSelectList(const SqlNode& node)
{
    // Only nodes of one level are compared. The FROM of a subquery sits in the children of a
    // group, so it does not end the outer list.
    static const char* const kWords[] = {"FROM",  "WHERE", "GROUP",  "HAVING",    "ORDER",
                                         "LIMIT", "UNION", "EXCEPT", "INTERSECT", "WINDOW"};
    for (const char* word : kWords) {
        if (node.isWord(word)) {
            return true;
        }
    }
    return node.isSymbol(";");
}

// An item of a select list: its nodes from `begin` to `end`, without the
// space around.
struct Item {
    std::size_t begin;
    std::size_t end;
};

// The items of each select list in the nodes and in their groups, the
// nodes' own first, until `visit` answers false; false then.
bool forEachSelectList(SqlNodes& nodes, const std::function<bool(SqlNodes&, const std::vector<Item>&)>& visit)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isWord("SELECT")) {
            continue;
        }
        std::size_t begin = nextNonSpace(nodes, i + 1);
        if (begin < nodes.size() && (nodes[begin].isWord("DISTINCT") || nodes[begin].isWord("ALL"))) {
            begin = nextNonSpace(nodes, begin + 1);
        }
        std::vector<Item> items;
        std::size_t end = begin;
        for (;; ++end) {
            // The end of the nodes closes an item just as a comma or an ending word does. An item
            // can be empty, with begin equal to end, as in a list with nothing after SELECT;
            // visitors must allow for that.
            if (end == nodes.size() || endsSelectList(nodes[end]) || nodes[end].isSymbol(",")) {
                std::size_t last = end;
                while (last > begin && nodes[last - 1].isSpace()) {
                    --last;
                }
                items.push_back({begin, last});
                if (end == nodes.size() || !nodes[end].isSymbol(",")) {
                    break;
                }
                begin = nextNonSpace(nodes, end + 1);
                // The loop's ++end then lands on begin, the first node of the next item.
                end = begin - 1;
            }
        }
        if (!visit(nodes, items)) {
            return false;
        }
        // The search goes on at the node that ended the list, so the SELECT after a UNION is found
        // as a list of its own.
        i = end - 1;
    }
    // Groups come after the whole level, so the first list visited is the outermost one whenever
    // this level has a SELECT.
    for (SqlNode& node : nodes) {
        if (node.isGroup() && !forEachSelectList(node.children, visit)) {
            return false;
        }
    }
    return true;
}

// The index of the function's argument group when the item is a call of
// one of the functions, bare or with an alias; nodes.size() otherwise.
std::size_t callOf(const SqlNodes& nodes, const Item& item, std::initializer_list<const char*> functions)
{
    bool named = false;
    for (const char* function : functions) {
        named = named || (item.begin < item.end && nodes[item.begin].isWord(function));
    }
    if (!named) {
        return nodes.size();
    }
    const std::size_t arguments = nextNonSpace(nodes, item.begin + 1);
    if (arguments >= item.end || !nodes[arguments].isGroup()) {
        return nodes.size();
    }
    // Then nothing, a name, or AS and a name.
    std::size_t rest = nextNonSpace(nodes, arguments + 1);
    if (rest < item.end && nodes[rest].isWord("AS")) {
        rest = nextNonSpace(nodes, rest + 1);
    }
    if (rest < item.end && nodes[rest].isName()) {
        rest = nextNonSpace(nodes, rest + 1);
    }
    // Anything left over makes the item a larger expression: MAX(a) AS top gives the index of its
    // group, while MAX(a) + 1 stops at the plus and gives nodes.size().
    return rest >= item.end ? arguments : nodes.size();
}

// SQLite's MIN and MAX with two or more arguments are scalar functions over one row, not
// aggregates, so they must not be rewritten. A comma inside a nested group does not count, and an
// empty or blank list answers false.
bool isSingleArgument(const SqlNodes& arguments)
{
    bool any = false;
    for (const SqlNode& node : arguments) {
        if (node.isSymbol(",")) {
            return false;
        }
        any = any || !node.isSpace();
    }
    return any;
}

} // namespace

std::optional<std::string> minMaxAsColumns(const std::string& sql)
{
    std::optional<SqlNodes> tree = parseSql(sql);
    if (!tree) {
        return std::nullopt;
    }
    bool changed = false;
    forEachSelectList(*tree, [&](SqlNodes& nodes, const std::vector<Item>& items) {
        for (const Item& item : items) {
            const std::size_t call = callOf(nodes, item, {"MIN", "MAX"});
            if (call == nodes.size() || !isSingleArgument(nodes[call].children)) {
                continue;
            }
            SqlNodes& argument = nodes[call].children;
            // isSingleArgument() has found a node that is not space, so this index lies inside the
            // argument.
            const std::size_t quantifier = nextNonSpace(argument, 0);
            if (argument[quantifier].isWord("DISTINCT") || argument[quantifier].isWord("ALL")) {
                argument[quantifier] = SqlNode();
            }
            // Only the function name goes; the group and the alias stay, so MIN(x) AS low becomes
            // (x) AS low.
            nodes[item.begin] = SqlNode();
            changed = true;
        }
        return true;
    });
    return changed ? std::optional<std::string>(sqlText(*tree)) : std::nullopt;
}

std::vector<bool> countItems(const std::string& sql)
{
    std::optional<SqlNodes> tree = parseSql(sql);
    std::vector<bool> counts;
    if (!tree) {
        return counts;
    }
    forEachSelectList(*tree, [&](SqlNodes& nodes, const std::vector<Item>& items) {
        for (const Item& item : items) {
            // This matches both * and t.*; the star of COUNT(*) is inside a group and is not the
            // item's last node.
            if (item.end > item.begin && nodes[item.end - 1].isSymbol("*")) {
                counts.clear();
                break;
            }
            counts.push_back(callOf(nodes, item, {"COUNT"}) != nodes.size());
        }
        // Stops the walk after the first list, the one whose items are the result columns.
        return false;
    });
    return counts;
}

} // namespace PelloxTest
