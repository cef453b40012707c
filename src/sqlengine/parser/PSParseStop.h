// Raised by a grammar action that stops the parser: after reporting a syntax
// error at a chosen column, or without a report ("UknownParsingFailure").
// It never leaves the parser's actions.
#ifndef KOLVO_SQLENGINE_PSPARSESTOP_H
#define KOLVO_SQLENGINE_PSPARSESTOP_H

namespace Kolvo
{
namespace SQLEngine
{
    struct PSParseStop
    {
    };
}
}

#endif
