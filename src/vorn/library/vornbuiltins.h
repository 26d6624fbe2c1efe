// The built-in functions of the language: their identifiers, the two name tables
// the evaluator looks calls up in, and the quoting that turns a value back into
// project text. The dispatch itself is VornEvaluator::evaluateBuiltinReplace and
// VornEvaluator::evaluateBuiltinTest (vornbuiltins.cpp).
//
// Identifiers are fixed: replace functions 1 to 47 and test functions 1 to 33 in
// two separate ranges; 0 means "not built in".
#ifndef VORNBUILTINS_H
#define VORNBUILTINS_H

#include "prostring.h"
#include "zstring.h"

#include <limits.h>

enum VornReplaceFunction {
    ReplaceMember = 1,
    ReplaceStrMember,
    ReplaceFirst,
    ReplaceTakeFirst,
    ReplaceLast,
    ReplaceTakeLast,
    ReplaceSize,
    ReplaceStrSize,
    ReplaceCat,
    ReplaceFromFile,
    ReplaceEval,
    ReplaceList,
    ReplaceSprintf,
    ReplaceFormatNumber,
    ReplaceNumAdd,
    ReplaceJoin,
    ReplaceSplit,
    ReplaceBasename,
    ReplaceDirname,
    ReplaceSection,
    ReplaceFind,
    ReplaceSystem,
    ReplaceUnique,
    ReplaceSorted,
    ReplaceReverse,
    ReplaceQuote,
    ReplaceEscapeExpand,
    ReplaceUpper,
    ReplaceLower,
    ReplaceTitle,
    ReplaceFiles,
    ReplacePrompt,
    ReplaceReEscape,
    ReplaceValEscape,
    ReplaceReplace,
    ReplaceSortDepends,
    ReplaceResolveDepends,
    ReplaceEnumerateVars,
    ReplaceShadowed,
    ReplaceAbsolutePath,
    ReplaceRelativePath,
    ReplaceCleanPath,
    ReplaceSystemPath,
    ReplaceShellPath,
    ReplaceSystemQuote,
    ReplaceShellQuote,
    ReplaceGetenv
};
static_assert(ReplaceGetenv == 47, "the replace functions are numbered 1 to 47");

enum VornTestFunction {
    TestRequires = 1,
    TestGreaterThan,
    TestLessThan,
    TestEquals,
    TestVersionAtLeast,
    TestVersionAtMost,
    TestExists,
    TestExport,
    TestClear,
    TestUnset,
    TestEval,
    TestIfConfig,
    TestSystem,
    TestDefined,
    TestDiscardFrom,
    TestContains,
    TestInfile,
    TestCount,
    TestIsEmpty,
    TestParseJson,
    TestInclude,
    TestLoad,
    TestDebug,
    TestLog,
    TestMessage,
    TestWarning,
    TestError,
    TestIf,
    TestMkpath,
    TestWriteFile,
    TestTouch,
    TestCache,
    TestReloadProperties
};
static_assert(TestReloadProperties == 33, "the test functions are numbered 1 to 33");

// The numbers that the built-ins take from the project as the size of what they
// make. Each is checked against its largest value in one table
// (VornEvaluator::sizeArgumentFits). The indices of member(), str_member() and
// section() only pick from what exists, and a loop over a range counts its
// numbers one at a time (break() may end it early): they need no bound of their
// own.
enum VornSizeArgument {
    SizeFormatNumberWidth // format_number(): width=, the characters of the result
};

// Fills the statics' two name tables (47 replace names, 35 test names); called
// once by VornEvaluator::initStatics.
void initBuiltinFunctionTables();
// The identifier of a built-in function's name, 0 when there is none; valid once
// the first evaluator was constructed.
int builtinReplaceFunctionId(const ProKey &name);
int builtinTestFunctionId(const ProKey &name);

// Project text that evaluates back to exactly this one value; a null string when
// it would be longer than maxSize units.
ZString quoteValue(const ProString &value, int maxSize = INT_MAX);

#endif // VORNBUILTINS_H
