// The token codes of the token stream: the parser's output and the evaluator's
// input, a flat string of 16-bit units (see VornParser for the writer).
//
// A token is one code unit: the low byte is the code, the high byte the flags,
// which only expression tokens (TokLiteral ... TokFuncName) carry. 32-bit values
// (hashes, block and expression lengths) take two units, low half first; a line
// takes one unit; literal text is a length unit followed by that many units; a
// hashed name is the hash, then a literal. A block is a 32-bit length counting the
// units after it, its tokens and a TokTerminator; length 0 means no block at all.
#ifndef PROTOKEN_H
#define PROTOKEN_H

enum ProToken {
    TokTerminator = 0,       // ends a block
    TokLine = 1,             // line number of what follows
    TokAssign = 2,           // "=": size hint, value expression, TokValueTerminator
    TokAppend = 3,           // "+=", same layout
    TokAppendUnique = 4,     // "*=", same layout
    TokRemove = 5,           // "-=", same layout
    TokReplace = 6,          // "~=", same layout
    TokValueTerminator = 7,  // ends a value expression
    TokLiteral = 8,          // literal word part: length, text
    TokHashLiteral = 9,      // literal word part with its hash: hash, length, text
    TokVariable = 10,        // variable expansion: hashed name
    TokProperty = 11,        // property expansion: hashed name
    TokEnvVar = 12,          // environment expansion: length, name
    TokFuncName = 13,        // replace call: hashed name, arguments, TokFuncTerminator
    TokArgSeparator = 14,    // between two arguments of a call
    TokFuncTerminator = 15,  // ends the arguments of a call
    TokCondition = 16,       // the expression before it is a condition
    TokTestCall = 17,        // the expression before it names a test; arguments follow
    TokReturn = 18,          // return, with the expression before it as the value
    TokBreak = 19,           // leave the innermost loop
    TokNext = 20,            // next loop iteration
    TokNot = 21,             // invert the next condition or test call
    TokAnd = 22,             // the next condition joins with AND
    TokOr = 23,              // the next condition joins with OR
    TokBranch = 24,          // then-block, else-block
    TokForLoop = 25,         // hashed variable, expression length, expression, body
    TokTestDef = 26,         // hashed function name, body
    TokReplaceDef = 27,      // hashed function name, body
    TokBypassNesting = 28,   // block evaluated at the outermost frame
    TokMask = 0xff,
    TokQuoted = 0x100,       // the expansion stood inside quotes
    TokNewStr = 0x200        // the token begins a new word
};

#endif // PROTOKEN_H
