// VornEvaluator: the evaluator of one project. It owns the frames of variables,
// the user-defined functions and the current position in the token stream, runs
// token streams (statements, expressions, loops, function calls) and answers the
// generators' questions about the evaluated variables.
//
// The frame stack is never empty; values are looked up from the top frame down
// and every write lands in the top frame. The collaborators (globals, parser, file
// layer, handler) and the files on fileStack are not owned. Statics shared by all
// evaluators (keys, built-in function tables, deprecated names) are filled by the
// first construction.
#ifndef VORNEVALUATOR_H
#define VORNEVALUATOR_H

#include "profunctiondef.h"
#include "provalue.h"
#include "provaluemapstack.h"
#include "vornhandler.h"
#include "vornprintfformat.h"
#include "zhash.h"
#include "zlist.h"
#include "zstack.h"
#include "zstring.h"
#include "zstringlist.h"
#include "zstringref.h"
#include "zvector.h"

class VornFeatureSearch;
class ZRegExp;
class VornGlobals;
class VornParser;
class VornVfs;

// The argument lists of a user-function call, one list per argument.
typedef ZList<ProStringList> ProFunctionArgs;

class VornEvaluator
{
public:
    enum VisitReturn {
        ReturnFalse = 0,
        ReturnTrue = 1,
        ReturnError = 2,
        ReturnBreak = 3,
        ReturnNext = 4,
        ReturnReturn = 5
    };

    enum LoadFlag {
        LoadProOnly = 0,
        LoadPreFiles = 0x1,
        LoadPostFiles = 0x2,
        LoadAll = LoadPreFiles | LoadPostFiles,
        LoadSilent = 0x10,
        LoadHidden = 0x20
    };
    typedef int LoadFlags;

    struct Location
    {
        Location() : parsedFile(nullptr), line(0) { }
        Location(ProFile *file, ushort lineNo) : parsedFile(file), line(lineNo) { }
        void clear()
        {
            parsedFile = nullptr;
            line = 0;
        }

        ProFile *parsedFile;
        ushort line;
    };

    VornEvaluator(VornGlobals *globals, VornParser *parser, VornVfs *vfs, VornHandler *handler);
    ~VornEvaluator();

    static void initStatics();
    // Starts from another evaluator's prepared state (functions, frames, spec).
    void initFrom(const VornEvaluator *other);

    // --- Variables ---
    ProStringList values(const ProKey &variableName) const;
    ProStringList &valuesRef(const ProKey &variableName);
    ProString first(const ProKey &variableName) const;
    bool isActiveConfig(const ZStringRef &config, bool regex = false);
    ProKey mapVariableName(const ProKey &name);
    int currentFileId() const;
    // The directory of the file being visited; null when none is.
    ZString currentDirectory() const;
    ProStringList splitValueList(const ZStringRef &text, int source = 0);
    void setTemplate();

    // --- Messages and traces ---
    // Sends the text with the current file and line.
    void message(int type, const ZString &msg) const;
    void evalError(const ZString &msg) const { message(VornHandler::EvalError, msg); }
    void debugMessage(int level, const char *fmt, ...) const VORN_PRINTF_FORMAT(3, 4);
    void traceMessage(const char *fmt, ...) const VORN_PRINTF_FORMAT(2, 3);
    static ZString formatValue(const ProString &value, bool forceQuote = false);
    static ZString formatValueList(const ProStringList &values, bool commas = false);
    static ZString formatArgumentLists(const ProFunctionArgs &lists);

    // --- Expressions ---
    VisitReturn evaluateExpression(const ushort *&tokPtr, ProStringList *ret, bool joined);
    VisitReturn expandVariableReferences(
        const ushort *&tokPtr, int sizeHint, ProStringList *ret, bool joined);
    void skipExpression(const ushort *&tokPtr);
    VisitReturn evaluateReplaceCall(const ProKey &func, const ushort *&tokPtr, ProStringList *ret);
    ProString propertyValue(const ProKey &name) const;

    // --- Statements ---
    VisitReturn visitProBlock(const ushort *tokPtr);
    VisitReturn visitProBlock(ProFile *pro, const ushort *tokPtr);
    VisitReturn evaluateTestCall(const ProKey &func, const ushort *&tokPtr);
    VisitReturn visitAssignment(ushort op, const ProStringList &lhs, const ushort *&tokPtr);
    VisitReturn visitLoop(const ProKey &variable, const ushort *exprPtr, const ushort *bodyPtr);
    // One pass of a loop's body, with the loop variable (when there is one) set to
    // value: false when the loop ends with this pass (break(), an error, a return),
    // with *ret what the loop returns; next() only ends the pass.
    bool visitLoopBody(const ushort *bodyPtr, const ProKey *loopVariable, const ProString &value,
        VisitReturn *ret);
    void visitFunctionDefinition(ushort tok, const ProKey &name, const ushort *bodyPtr);

    // --- User-defined functions and conditions ---
    VisitReturn collectFunctionArgs(const ushort *&tokPtr, ProFunctionArgs *args);
    VisitReturn callUserFunction(
        const ProFunctionDef &func, const ProFunctionArgs &args, ProStringList &ret);
    VisitReturn userTestResult(
        const ProFunctionDef &func, const ProFunctionArgs &args, const ProKey &name);
    VisitReturn evaluateConditional(const ZStringRef &cond, const ZString &where, int line);
    VisitReturn checkRequirements(const ProStringList &deps);
    // The frame that holds the variable (made private to this evaluator), with it
    // pointing at the entry; null when it is unset or set nowhere.
    ProValueMap *findValues(const ProKey &variableName, ProValueMap::iterator *it);

    // --- Built-in functions: the frame of both dispatchers (vornbuiltins.cpp) ---
    VisitReturn evaluateBuiltinReplace(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
    VisitReturn evaluateBuiltinTest(int id, const ProKey &func, const ProStringList &args);
    // Each family of built-ins has its own dispatcher over the ids it owns:
    // list replace functions (vornbuiltins_lists.cpp),
    VisitReturn evaluateListReplace(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
    // string replace functions (vornbuiltins_strings.cpp),
    VisitReturn evaluateStringReplace(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
    // file, path, command and environment replace functions (vornbuiltins_files.cpp),
    VisitReturn evaluateFileReplace(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
    // condition tests (vornbuiltins_conditions.cpp),
    VisitReturn evaluateConditionTest(int id, const ProKey &func, const ProStringList &args);
    // variable, control and message tests (vornbuiltins_control.cpp),
    VisitReturn evaluateControlTest(int id, const ProKey &func, const ProStringList &args);
    // file-writing tests (vornbuiltins_filewriting.cpp) and cache() (vornbuiltins_cache.cpp).
    VisitReturn evaluateFileWritingTest(int id, const ProKey &func, const ProStringList &args);
    VisitReturn testCache(const ProKey &func, const ProStringList &args);

    // --- Project loading: built-in and project variables (vornevaluator_builtinvars.cpp) ---
    void loadDefaults();
    void setupProject();

    // --- Project loading: specs and features (vornevaluator_features.cpp) ---
    bool loadSpec();
    bool loadSpecFiles();
    void updateMkspecPaths();
    void updateFeaturePaths();
    VisitReturn evaluateFeatureFile(const ZString &fileName, bool silent = false);
    VisitReturn evaluateConfigFeatures();

    // --- Project loading: discovery, base environments, the load sequence
    //     (vornevaluator_loading.cpp) ---
    bool discoverConfigFiles(const ZString &sourceDir);
    VisitReturn visitProFile(ProFile *pro, EvalFileType type, LoadFlags flags);
    VisitReturn evaluateFile(const ZString &fileName, EvalFileType type, LoadFlags flags);
    VisitReturn evaluateFileChecked(const ZString &fileName, EvalFileType type, LoadFlags flags);
    VisitReturn evaluateFileInto(const ZString &fileName, ProValueMap *values, LoadFlags flags);
    void evaluateCommand(const ZString &cmds, const ZString &where);
    void applyExtraConfigs();
    // Built-ins include() and load() in their one-argument forms.
    VisitReturn testInclude(const ProStringList &args);
    VisitReturn testLoad(const ProStringList &args);
    // Past the end of a project's load sequence: every variable's words hold at
    // most the text of one list (VornLimits::MaxListText); else boundPassed().
    VisitReturn checkListTexts(ProFile *pro);
    // Deepest nesting of file visits in one evaluator chain.
    enum { MaxFileNesting = 100 };
    // Deepest recursion of the evaluation, counted in levels: every block visited
    // (a file, a branch, a loop or function body, a text given to eval()) and
    // every replace-function call is one; a condition that if() or REQUIRES reads
    // and a text that eval() runs take one more, as their way in costs about
    // twice the stack of a block. The levels are counted for the whole process,
    // as every evaluator of a run (the nested ones of include() into a variable
    // and $$fromfile(), the base environments) works on the one stack; a level
    // past the limit is an error, and every level entered after that fails too
    // until the outermost one has returned.
    // Measured at the limit with the costliest mixes (loops nested in a function
    // called from nested if(), conditions in conditions, eval() in eval(), a
    // recursive replace function of nested calls), the evaluation takes at most
    // about 0.7 MiB of stack in a release build on x86_64, 0.5 MiB on i386 and
    // 0.4 MiB on ARM, 2.2 MiB with AddressSanitizer and UndefinedBehaviorSanitizer
    // and 2.9 MiB in the fuzzing build (clang, the sanitizers and coverage), of
    // the main thread's 8 MiB. The parser's own
    // limit (VornParser::MaxNesting) is half of this, so that a text at the
    // parser's limit still evaluates inside files and calls.
    enum { MaxEvaluationNesting = 1000 };

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Fuzzing builds only: the work that the evaluations of the process may still
    // do, counted in words produced (and their text), loop iterations and function
    // and test calls; the fuzz targets set it before each input, and it starts
    // unlimited.
    // Within the language's own limits a short file can still ask for hours of
    // work or gigabytes of values (endless loops nested in each other, recursion
    // that fans out, values that double at every step), which a fuzzer reports as
    // a hang or a crash. Once the budget is spent every evaluation fails at once.
    static long long fuzzingBudget;
#endif

    // The bounds of VornLimits, checked where values and lists grow.
    enum Bound { ValueBound, ListBound, ListTextBound };
    // A value or list that what (a variable, a function, a file) would make past
    // the bound: an error at the file and line, the evaluation marked incomplete
    // (the read fails) and ReturnError, so that the evaluation stops.
    VisitReturn boundPassed(const ZString &what, Bound bound);
    // Whether the number that a built-in takes as a size or count (a
    // VornSizeArgument) is within its bound; past it an error at the file and
    // line, and the evaluation marked incomplete.
    bool sizeArgumentFits(int argument, zint64 number);

    // Notes that the evaluation lost something without failing: a file was read
    // with syntax errors (its include() only gives false), or the nesting limit
    // was passed where eval() or a command-line text goes on after an error. The
    // note goes to every caller evaluator too; a project read fails with it.
    void markIncomplete();

    // The current file's name, or an empty string.
    ZString currentFileName() const;
    // Drops the shared feature search state; the next lookup builds a new one.
    void setFeatureSearch(VornFeatureSearch *search);

    VornEvaluator *callerEvaluator;
    int traceLevel;
    Location currentLocation;
    ZStack<Location> savedLocations;
    ZVector<ProFile *> fileStack;
    ProValueMap callerVariables;
    ProStringList callerConfigs;
    ZString outputDirectory;
    int listCounter;
    int tmpToggle;
    bool valuesInitialised;
    bool forHost;
    // Set by markIncomplete(); copied from the base environment by initFrom().
    bool incompleteEvaluation;
    // Restricted evaluation, for files nobody vouches for (the meta files found
    // in library directories): the built-ins that run commands, write or touch
    // files or prompt are refused at the call with a warning at the file and
    // line; a refused replace function yields nothing, a refused test is false.
    // Evaluators nested for include() into a variable inherit it and read that
    // file alone. Only the evaluator's own files are restricted: read them with
    // LoadProOnly, since the spec and cache files of LoadPreFiles are evaluated
    // by the shared base environments, unrestricted.
    bool restrictedEvaluation;
    ZString specDir;
    ZString specName;
    ZString superCachePath;
    ZString confPath;
    ZString cachePath;
    ZString stashPath;
    ZString projectSourceRoot;
    ZString projectBuildRoot;
    ZStringList pathEntries;
    ZStringList featureEntries;
    ZStringList specDirs;
    VornFeatureSearch *featureSearch;
    ProString targetDirSeparator;
    ZHash<ProKey, ProFunctionDef> userTestFunctions;
    ZHash<ProKey, ProFunctionDef> userReplaceFunctions;
    ProStringList returnedWords;
    ProValueMapStack frames;
    ZString scratch1;
    ZString scratch2;
    ZString scratch3;
    ZString scratchPair[2];
    VornGlobals *globals;
    VornParser *parser;
    VornHandler *handler;
    VornVfs *fileLayer;

private:
    Z_DISABLE_COPY(VornEvaluator)

    // Frames of enclosing calls hidden by nesting bypasses; they count towards the
    // recursion limit, so that a recursion through bypass blocks still ends.
    int bypassedFrames;
    // The current line as a message or parse sends it (0xffff is -1).
    int currentLine() const
    {
        return currentLocation.line == 0xffff ? -1 : int(currentLocation.line);
    }

    // True once the fuzzing budget (above) is spent, after taking the cost of the
    // words, an iteration or a call from it; the first time with an error message.
    // Always false outside fuzzing builds.
    bool fuzzingBudgetSpent(long long cost) const
    {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        return spendFuzzingBudget(cost);
#else
        Z_UNUSED(cost);
        return false;
#endif
    }
    bool fuzzingBudgetSpent(const ProStringList &words) const
    {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        return spendFuzzingBudget(fuzzingCost(words));
#else
        Z_UNUSED(words);
        return false;
#endif
    }
    // A built-in call: its arguments, and the value of every variable one of them
    // names, which the function may walk.
    bool fuzzingBudgetSpentOnCall(const ProStringList &args) const
    {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        return spendFuzzingBudget(fuzzingCallCost(args));
#else
        Z_UNUSED(args);
        return false;
#endif
    }
    // Pattern work: matching a pattern of patternSize units against every value
    // (whole values with exactMatch, or every match searched for with search).
    // The matcher walks up to about patternSize squared transitions for every unit
    // it reads, and a search starts it again at each position, so a search costs
    // up to the square of a value's length; the fuzzing build's instrumentation
    // makes that work the slowest there is.
    bool fuzzingBudgetSpentOnMatch(const ProStringList &values, int patternSize, bool search) const
    {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        return spendFuzzingBudget(fuzzingMatchCost(values, patternSize, search));
#else
        Z_UNUSED(values);
        Z_UNUSED(patternSize);
        Z_UNUSED(search);
        return false;
#endif
    }
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    bool spendFuzzingBudget(long long cost) const;
    static long long fuzzingMatchCost(const ProStringList &values, int patternSize, bool search);
    static long long fuzzingCost(const ProStringList &words);
    long long fuzzingCallCost(const ProStringList &args) const;
#endif

    friend class EvaluationNestingLevel;
    // The error of the first level past MaxEvaluationNesting, at the innermost
    // place that has a line.
    void reportNestingTooDeep() const;

    VisitReturn visitBypassBlock(const ushort *blockPtr);
    // The ~= operator: ReturnFalse when the expression was refused (and reported),
    // ReturnError when its pattern fails the read or past a bound.
    VisitReturn replaceInVariable(const ProKey &variable, const ProString &expression);

    // A pattern given to `function` ("contains()", ...), checked once it is built:
    // one past the engine's limits is an error that fails the read (ReturnError);
    // an invalid one, or one read leniently, is a warning and the call goes on
    // (an invalid pattern matches nothing, as before; with equalTextMatches the
    // function still takes a value equal to the pattern's text).
    VisitReturn checkPattern(
        const char *function, const ZRegExp &pattern, bool equalTextMatches = false);
    // After a search with the pattern: one that gave up (see ZRegExp::searchGaveUp)
    // is an error that fails the read.
    VisitReturn checkSearch(const char *function, const ZRegExp &pattern, int valueSize);
    VisitReturn applyAssignmentEffects(const ProKey &variable);
    // The next of the two alternating scratch strings.
    ZString &nextScratch()
    {
        tmpToggle ^= 1;
        return scratchPair[tmpToggle];
    }

    // List and string replace functions (vornbuiltins_lists.cpp, vornbuiltins_strings.cpp).
    // The range of member() and str_member(): false, with a message for a malformed
    // argument and without one for a range outside the length.
    bool memberRangeArguments(
        const ProKey &func, int length, const ProStringList &args, int *start, int *end);
    VisitReturn replaceJoin(const ProStringList &args, ProStringList &ret);
    VisitReturn replaceSortDepends(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
    VisitReturn replaceFormatNumber(const ProStringList &args, ProStringList &ret);
    VisitReturn replaceNumAdd(const ProStringList &args, ProStringList &ret);

    // Built-in functions that subsystem 7 extends.
    VisitReturn testContains(const ProKey &func, const ProStringList &args);
    VisitReturn testClearOrUnset(int id, const ProKey &func, const ProStringList &args);
    VisitReturn testShowMessage(int id, const ProKey &func, const ProStringList &args);

    // The file write shared by write_file() and cache(), and the JSON import of
    // parseJson() (vornbuiltins_filewriting.cpp). openMode is ZIODevice::Truncate or
    // ZIODevice::Append, vfsFlags those of VornVfs::writeFile.
    VisitReturn writeTextFile(const ZString &context, const ZString &path, int openMode,
        int vfsFlags, const ZString &text);
    bool importJson(const ZByteArray &json, const ProString &into, ProValueMap *frame);

    // --- Paths and commands of the built-ins (vornbuiltins_files.cpp). Every family
    //     that opens a path or runs a command goes through these, so that all of
    //     them start from the same directory. ---
    // The directory of the file being evaluated; the process's working directory
    // when no file is (a generator calling a function through the facade).
    ZString builtinBaseDirectory() const;
    // The path made absolute against builtinBaseDirectory() and cleaned; an empty
    // path stays empty.
    ZString absoluteFilePath(const ZString &path) const;
    // The shell text that runs the command in builtinBaseDirectory(), in Latin-1.
    ZByteArray commandInBaseDirectory(const ZString &command) const;
    // Runs the command in builtinBaseDirectory() through the shell with its
    // standard output read from a pipe (IoUtils::commandOutput); the output bytes.
    // exitStatus gets the exit code (0 to 255), or -1 when the command was ended by
    // a signal, could not be started or not be reaped.
    // A command printing more than a value holds is ended, and tooLarge set.
    ZByteArray captureCommandOutput(
        const ZString &command, int *exitStatus, bool *tooLarge = nullptr) const;
    // Runs the command through the shell with the program's own standard output
    // and error, and waits for it: the system() test function. Yields the C
    // library's raw wait status (-1 when no shell could be started).
    int runCommand(const ZString &command) const;
    VisitReturn replaceSystem(const ProKey &func, const ProStringList &args, ProStringList &ret);
    VisitReturn replacePrompt(const ProKey &func, const ProStringList &args, ProStringList &ret);
    VisitReturn replacePathFunction(
        int id, const ProKey &func, const ProStringList &args, ProStringList &ret);
};

#endif // VORNEVALUATOR_H
