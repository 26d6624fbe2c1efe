// The evaluator's state: construction, the shared statics, the frame lookups,
// configuration tests, deprecated names, value splitting and the trace output.
#include "vornevaluator.h"

#include "latin1text.h"
#include "vornbuiltins.h"
#include "vornevaluator_p.h"
#include "vornfeaturesearch.h"
#include "vornglobals.h"
#include "vornlimits.h"
#include "zregexp.h"

#include <limits.h>
#include <stdarg.h>
#include <stdio.h>

// Variables live in a stack of frames: a read searches from the top frame down, and a write first
// brings a value found below into the top frame, where a marker list stands for a variable that
// was unset. The first evaluator constructed fills the tables that the lookups rely on, and
// initFrom() can then replace its frames and functions with those of a prepared evaluator. A
// passed limit takes one route out: a message at the current position, markIncomplete() on this
// evaluator and its callers, and a result that stops the caller. Nesting is counted process-wide
// by objects that open a level when constructed and close it when destroyed. The remaining code
// splits text into words, picks the template and prints values for traces.
VornEvaluatorStatics vornEvaluatorStatics;

namespace {

struct DeprecatedName
{
    const char *oldName;
    const char *currentName;
};

// mapVariableName() looks a name up once and does not follow chains, so the right-hand name must
// be the final one and must not itself stand on the left. Several old names may share one current
// name.
const DeprecatedName deprecatedNameTable[] = {
    { "INTERFACES", "FORMS" },
    { "VORN_POST_BUILD", "VORN_POST_LINK" },
    { "TARGETDEPS", "POST_TARGETDEPS" },
    { "LIBPATH", "VORN_LIBDIR" },
    { "VORN_EXT_REFLC", "VORN_EXT_CPP_REFLC" },
    { "VORN_MOD_REFLC", "VORN_H_MOD_REFLC" },
    { "VORN_LFLAGS_SHAPP", "VORN_LFLAGS_APP" },
    { "PRECOMPH", "PRECOMPILED_HEADER" },
    { "PRECOMPCPP", "PRECOMPILED_SOURCE" },
    { "INCPATH", "INCLUDEPATH" },
    { "VORN_EXTRA_WIN_COMPILERS", "VORN_EXTRA_COMPILERS" },
    { "VORN_EXTRA_UNIX_COMPILERS", "VORN_EXTRA_COMPILERS" },
    { "VORN_EXTRA_WIN_TARGETS", "VORN_EXTRA_TARGETS" },
    { "VORN_EXTRA_UNIX_TARGETS", "VORN_EXTRA_TARGETS" },
    { "VORN_EXTRA_UNIX_INCLUDES", "VORN_EXTRA_INCLUDES" },
    { "VORN_EXTRA_UNIX_VARIABLES", "VORN_EXTRA_VARIABLES" },
    { "VORN_RPATH", "VORN_LFLAGS_RPATH" },
    { "VORN_FRAMEWORKDIR", "VORN_FRAMEWORKPATH" },
    { "VORN_FRAMEWORKDIR_FLAGS", "VORN_FRAMEWORKPATH_FLAGS" },
    { "IN_PWD", "PWD" },
    { "DEPLOYMENT", "INSTALLS" },
};

// Uses up ap, so a caller can print with it only once and still has to call va_end itself. The
// newline is added here, so formats come without one.
void writeFormatted(const char *fmt, va_list ap)
{
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
}

} // namespace

VornEvaluator::VornEvaluator(
    VornGlobals *globals, VornParser *parser, VornVfs *vfs, VornHandler *handler)
    : callerEvaluator(nullptr),
      traceLevel(globals->debugLevel),
      listCounter(0),
      tmpToggle(0),
      valuesInitialised(false),
      forHost(false),
      incompleteEvaluation(false),
      restrictedEvaluation(false),
      featureSearch(nullptr),
      globals(globals),
      parser(parser),
      handler(handler),
      fileLayer(vfs),
      bypassedFrames(0)
{
    // The keys and tables must exist before any lookup through this evaluator. The frame pushed
    // next gives valuesRef() a top frame to write to from the start.
    initStatics();
    frames.push(ProValueMap());
}

VornEvaluator::~VornEvaluator()
{
    // Passing null gives back the reference this evaluator holds and takes no new one.
    setFeatureSearch(nullptr);
}

void VornEvaluator::initStatics()
{
    VornEvaluatorStatics &s = vornEvaluatorStatics;
    // The blank string doubles as the "already filled" flag, so it must be given a non-null text.
    // There is no lock: the first construction has to be over before another thread constructs an
    // evaluator.
    if (!s.blank.isNull())
        return;
    s.blank = latin1(" ");
    s.trueText = latin1("true");
    s.falseText = latin1("false");
    s.configKey = ProKey("CONFIG");
    s.argsKey = ProKey("ARGS");
    s.argcKey = ProKey("ARGC");
    s.dot = latin1(".");
    s.dotDot = latin1("..");
    s.ever = latin1("ever");
    s.forever = latin1("forever");
    s.hostBuild = latin1("host_build");
    s.templateKey = ProKey("TEMPLATE");
    s.platformKey = ProKey("VORN_PLATFORM");
    s.dirSepKey = ProKey("VORN_DIR_SEP");
    s.specKey = ProKey("VORNSPEC");
    s.requiresKey = ProKey("REQUIRES");

    // Runs once per process, under the same guard as the keys above.
    initBuiltinFunctionTables();

    s.deprecatedNames.reserve(int(sizeof deprecatedNameTable / sizeof deprecatedNameTable[0]));
    for (const DeprecatedName &entry : deprecatedNameTable)
        s.deprecatedNames.insert(ProKey(entry.oldName), ProKey(entry.currentName));

    // Stored as a variable's value to record that it was unset. A name merely missing from the top
    // frame would let a lower frame's value show through; the marker stops the search there.
    s.unsetMarker.append(ProString("_FAKE_"));
}

// Replaces the frame that the constructor pushed along with the functions and spec. The position,
// the file stack, the caller link and the collaborators stay this evaluator's own.
void VornEvaluator::initFrom(const VornEvaluator *other)
{
    Z_ASSERT_X(other, "VornEvaluator::visitProFile", "Project not prepared");
    userTestFunctions = other->userTestFunctions;
    userReplaceFunctions = other->userReplaceFunctions;
    frames = other->frames;
    valuesInitialised = true;
    specDir = other->specDir;
    specName = other->specName;
    specDirs = other->specDirs;
    // Goes through the setter so that both evaluators hold a counted reference to the one search
    // object.
    setFeatureSearch(other->featureSearch);
    targetDirSeparator = other->targetDirSeparator;
    // Or-ed in, not assigned, so that a loss already noted on this evaluator is not wiped out by a
    // complete base.
    incompleteEvaluation |= other->incompleteEvaluation;
}

void VornEvaluator::markIncomplete()
{
    for (VornEvaluator *ev = this; ev; ev = ev->callerEvaluator)
        ev->incompleteEvaluation = true;
}

// --- Patterns ---

namespace {

// A pattern as messages quote it; a long one is cut short (one past the limits may
// run to thousands of units).
ZString quotedPattern(const ZRegExp &pattern)
{
    const int shown = 60;
    const ZString text = pattern.pattern();
    const ZString quote(ZChar('"'));
    // A text of exactly 60 units is quoted whole; one of 61 becomes 60 units and three dots, 65
    // with the quotes.
    if (text.size() <= shown)
        return quote + text + quote;
    return quote + text.left(shown) + latin1("...") + quote;
}

// The start of every message about a pattern: the function and the pattern.
ZString aboutPattern(const char *function, const ZRegExp &pattern)
{
    return latin1(function) + latin1(": the pattern ") + quotedPattern(pattern);
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::checkPattern(
    const char *function, const ZRegExp &pattern, bool equalTextMatches)
{
    // The message text is built only when there is something to say: this check
    // runs on every use of a pattern.
    if (pattern.exceedsLimits()) {
        // The three steps do different jobs: the error tells the user, the mark makes the read
        // count as failed even if a caller carries on, and ReturnError stops the current call.
        evalError(aboutPattern(function, pattern) + latin1(" exceeds a limit: ")
            + pattern.errorString() + ZChar('.'));
        markIncomplete();
        return ReturnError;
    }
    // Both branches from here on only warn and fall through to ReturnTrue, so a caller cannot tell
    // from the result that its pattern was invalid.
    if (!pattern.isValid()) {
        message(VornHandler::EvalWarnLogic,
            aboutPattern(function, pattern) + latin1(" is invalid (") + pattern.errorString()
                + latin1(equalTextMatches ? "): only values equal to it as text match."
                                          : "): it matches nothing."));
    } else if (!pattern.remark().isEmpty()) {
        message(VornHandler::EvalWarnLogic,
            aboutPattern(function, pattern) + latin1(": ") + pattern.remark() + ZChar('.'));
    }
    return ReturnTrue;
}

VornEvaluator::VisitReturn VornEvaluator::checkSearch(
    const char *function, const ZRegExp &pattern, int valueSize)
{
    // The pattern object itself carries the outcome, so this has to be asked of the same object
    // that searched, before it is used again. The value's size serves the message alone.
    if (!pattern.searchGaveUp())
        return ReturnTrue;
    evalError(aboutPattern(function, pattern) + latin1(" takes too long on a value of ")
        + ZString::number(valueSize) + latin1(" characters: the search stopped."));
    markIncomplete();
    return ReturnError;
}

// --- Nesting ---

namespace {

// The levels in progress in the process, and whether one of them went past the
// limit.
int evaluationDepth = 0;
// Stays set while the stack unwinds. Without it, a loop near the limit could enter and fail a
// too-deep level again on each pass, with a message every time.
bool evaluationTooDeep = false;

} // namespace

EvaluationNestingLevel::EvaluationNestingLevel(VornEvaluator *evaluator)
{
    // Counted even when the level is about to be refused, because the destructor takes one off in
    // either case.
    ++evaluationDepth;
    // With the limit of 1000, level 1000 is accepted and level 1001 refused. If the evaluation
    // then returns to level 999 and enters a new one, that is level 1000 again but is refused too,
    // as the flag is still set.
    if (evaluationDepth <= VornEvaluator::MaxEvaluationNesting && !evaluationTooDeep) {
        m_tooDeep = false;
        return;
    }
    m_tooDeep = true;
    if (!evaluationTooDeep) {
        evaluationTooDeep = true;
        evaluator->reportNestingTooDeep();
    }
    // Done for each refused level, not just the reported one: a later one may belong to an
    // evaluator with a different chain of callers, which must learn of the loss as well.
    evaluator->markIncomplete();
}

EvaluationNestingLevel::~EvaluationNestingLevel()
{
    // Only when the count is back at 0 has the outermost level returned; a fresh evaluation then
    // starts with the full depth and may report again.
    if (!--evaluationDepth)
        evaluationTooDeep = false;
}

void VornEvaluator::reportNestingTooDeep() const
{
    // A block just entered has not read its first line yet: the place is then
    // that of the statement that entered it.
    Location where = currentLocation;
    // Goes from the most recently saved place outwards and stops at the first with both a line and
    // a file. If none has both, the message goes out without a place.
    for (int i = savedLocations.size() - 1; (!where.line || !where.parsedFile) && i >= 0; --i)
        where = savedLocations.at(i);
    const ZString msg = latin1("Evaluation nested more than %1 deep.")
                            .arg(ZString::number(int(MaxEvaluationNesting)));
    if (!where.line || !where.parsedFile) {
        handler->message(VornHandler::EvalError, msg, ZString(), 0);
        return;
    }
    handler->message(VornHandler::EvalError, msg, where.parsedFile->fileName(),
        where.line == 0xffff ? -1 : int(where.line));
}

// --- Bounds ---

VornEvaluator::VisitReturn VornEvaluator::boundPassed(const ZString &what, Bound bound)
{
    // Each case only words its error; the mark and ReturnError after the switch are common to all
    // of them, so a new bound needs no more than its text here.
    switch (bound) {
    case ValueBound:
        evalError(latin1("%1: a value would be longer than %2 characters.")
                      .arg(what, ZString::number(int(VornLimits::MaxValueSize))));
        break;
    case ListBound:
        evalError(latin1("%1: a list would hold more than %2 words.")
                      .arg(what, ZString::number(int(VornLimits::MaxListSize))));
        break;
    case ListTextBound:
        evalError(latin1("%1: a list would hold more than %2 characters.")
                      .arg(what, ZString::number(int(VornLimits::MaxListText))));
        break;
    }
    markIncomplete();
    return ReturnError;
}

void VornEvaluator::setFeatureSearch(VornFeatureSearch *search)
{
    // The new reference is taken before the old one is dropped. If search is the object already
    // held and this is its only reference, the count goes from 1 to 2 and back to 1 and never
    // touches 0.
    if (search)
        search->ref();
    if (featureSearch)
        featureSearch->deref();
    featureSearch = search;
}

// --- Variables ---

ProStringList VornEvaluator::values(const ProKey &variableName) const
{
    const int topIndex = frames.size() - 1;
    for (int i = topIndex; i >= 0; --i) {
        const ProValueMap &frame = frames.at(i);
        const ProValueMap::const_iterator it = frame.constFind(variableName);
        if (it != frame.constEnd()) {
            // An unset variable ends the search with an empty list, even when a lower frame still
            // has a value for the name.
            if (isUnsetMarker(it.value()))
                return ProStringList();
            return it.value();
        }
        // A name of digits such as 2 counts in the top frame alone: if it is missing there, the
        // result is empty although a lower frame may hold a 2 of its own.
        if (i == topIndex && isDigitsOnly(variableName))
            return ProStringList();
    }
    return ProStringList();
}

// Gives a list in the top frame that the caller may change in place. It creates the entry when
// there is none, so a plain read should use values(), which leaves the frames alone.
ProStringList &VornEvaluator::valuesRef(const ProKey &variableName)
{
    ProValueMap &top = frames.top();
    ProValueMap::iterator it = top.find(variableName);
    if (it != top.end()) {
        // The marker has to go before the caller sees the list; otherwise an append would add its
        // words behind the marker's own word.
        if (isUnsetMarker(it.value()))
            it.value() = ProStringList();
        return it.value();
    }
    // The same rule for names of digits as in values(): nothing is fetched from below, and the
    // entry starts empty.
    if (!isDigitsOnly(variableName)) {
        for (int i = frames.size() - 2; i >= 0; --i) {
            const ProValueMap &lower = frames.at(i);
            const ProValueMap::const_iterator found = lower.constFind(variableName);
            if (found == lower.constEnd())
                continue;
            // The nearest lower value is copied up, so an append continues from it while the lower
            // frame keeps what it had. With A = x below, adding y leaves x y on top and x below. A
            // marker found below gives an empty list.
            ProStringList &entry = top[variableName];
            if (!isUnsetMarker(found.value()))
                entry = found.value();
            return entry;
        }
    }
    return top[variableName];
}

ProString VornEvaluator::first(const ProKey &variableName) const
{
    const ProStringList items = values(variableName);
    return items.isEmpty() ? ProString() : items.first();
}

// The fixed words are decided first, so a CONFIG that contains false cannot make false active.
// After them the spec name is tried before the values of CONFIG, both in the pattern form and in
// the plain one.
bool VornEvaluator::isActiveConfig(const ZStringRef &config, bool regex)
{
    const VornEvaluatorStatics &s = vornEvaluatorStatics;
    if (config == s.trueText)
        return true;
    if (config == s.falseText)
        return false;
    if (config == s.hostBuild)
        return forHost;

    // Without a * or ? the text is compared as it stands, which spares building a pattern. With
    // regex false those two characters are ordinary ones and must occur literally in the value.
    if (regex && (config.indexOf(ZChar('*')) >= 0 || config.indexOf(ZChar('?')) >= 0)) {
        // A copy of its own: the engine cache keeps the pattern text beyond this
        // call, and config may point straight into a token stream.
        const ZRegExp pattern(
            ZString(config.unicode(), config.size()), Zu::CaseSensitive, ZRegExp::Wildcard);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // The spec name's match costs like a value's below, and a loop repeats it.
        if (fuzzingBudgetSpentOnMatch(
                ProStringList(ProString(specName)), pattern.pattern().size() + 2, false))
            return false;
#endif
        // The pattern must cover the whole name: linux-* matches linux-clang, while linux alone,
        // having no wildcard, takes the plain comparison below and does not.
        if (pattern.exactMatch(specName))
            return true;
        const ProStringList configs = values(s.configKey);
        // Every value costs a match, which a loop repeats.
        if (fuzzingBudgetSpentOnMatch(configs, pattern.pattern().size() + 2, false))
            return false;
        for (const ProString &value : configs) {
            if (pattern.exactMatch(value.toZString(nextScratch())))
                return true;
        }
        return false;
    }

    if (config == specName)
        return true;
    const ProStringList configs = values(s.configKey);
    // A comparison with every value, which a loop repeats (as CONFIG grows).
    if (fuzzingBudgetSpent(configs.size() / 8))
        return false;
    return configs.contains(config);
}

// A current or unknown name comes back unchanged and without a message. A deprecated one warns on
// every call, so map a name once per use and keep the result.
ProKey VornEvaluator::mapVariableName(const ProKey &name)
{
    const ZHash<ProKey, ProKey> &names = vornEvaluatorStatics.deprecatedNames;
    const ZHash<ProKey, ProKey>::const_iterator it = names.constFind(name);
    if (it == names.constEnd())
        return name;
    message(VornHandler::EvalWarnDeprecated,
        latin1("Variable %1 is deprecated; use %2 instead.")
            .arg(name.toZString(), it.value().toZString()));
    return it.value();
}

int VornEvaluator::currentFileId() const
{
    // 0 stands for "no file", also when the top of the stack is a null entry. splitValueList()
    // reads a source of 0 as a request for this id.
    if (fileStack.isEmpty() || !fileStack.last())
        return 0;
    return fileStack.last()->id();
}

ZString VornEvaluator::currentDirectory() const
{
    if (fileStack.isEmpty() || !fileStack.last())
        return ZString();
    return fileStack.last()->directoryName();
}

ZString VornEvaluator::currentFileName() const
{
    // Taken from the position that messages report, not from the top of fileStack as in
    // currentDirectory().
    return currentLocation.parsedFile ? currentLocation.parsedFile->fileName() : ZString();
}

// Splits at spaces and tabs outside quotes and keeps quotes and backslashes in the words: a "b c"
// d gives three words, the second still with its quotes. Each word carries the source id. A quote
// that is never closed takes the rest of the text into one word.
ProStringList VornEvaluator::splitValueList(const ZStringRef &text, int source)
{
    if (!source)
        source = currentFileId();
    ProStringList result;
    ZString word;
    ushort quote = 0;
    const ZChar *units = text.unicode();
    const int count = text.size();
    for (int i = 0; i < count; ++i) {
        const ushort unit = units[i].unicode();
        // Only the kind of quote that opened the section closes it, so an apostrophe between
        // double quotes is plain text.
        if (quote && unit == quote) {
            word += ZChar(unit);
            quote = 0;
            continue;
        }
        if (unit == ' ' || unit == '\t') {
            if (quote) {
                word += ZChar(unit);
            } else if (!word.isEmpty()) {
                // Runs of blanks yield no empty words, since a word is added only when it has
                // text. A quoted empty string is kept, because its two quote characters are text
                // here.
                result.append(ProString(word).setSource(source));
                word = ZString();
            }
            continue;
        }
        if (!quote && (unit == '"' || unit == '\'')) {
            // Only notes the opening quote; the character itself is added by the common line at
            // the end of the loop.
            quote = unit;
        } else if (unit == '\\' && i + 1 < count) {
            const ushort next = units[i + 1].unicode();
            if (next == '"' || next == '\'' || next == '\\') {
                word += ZChar(unit);
                word += ZChar(next);
                ++i;
                continue;
            }
        }
        word += ZChar(unit);
    }
    if (!word.isEmpty())
        result.append(ProString(word).setSource(source));
    return result;
}

void VornEvaluator::setTemplate()
{
    // A reference into the top frame, so the assignments below set the variable itself. Every
    // branch leaves exactly one word, which the calls of first() further down rely on.
    ProStringList &value = valuesRef(vornEvaluatorStatics.templateKey);
    if (!globals->templateOverride.isEmpty()) {
        value = ProStringList(ProString(globals->templateOverride));
    } else if (value.isEmpty()) {
        value = ProStringList(ProString("app"));
    } else {
        while (value.size() > 1)
            value.removeLast();
    }
    const ZString &prefix = globals->templatePrefixOverride;
    // Also applies to a template that came from the override. The test for the prefix makes a
    // repeated call harmless: with the prefix vc, app becomes vcapp, and vcapp stays as it is.
    if (!prefix.isEmpty() && !value.first().toZString(scratch1).startsWith(prefix))
        value = ProStringList(ProString(prefix + value.first().toZString()));
}

// --- Messages and traces ---

void VornEvaluator::message(int type, const ZString &msg) const
{
    const ushort line = currentLocation.line;
    if (!line || !currentLocation.parsedFile) {
        handler->message(type, msg, ZString(), 0);
        return;
    }
    // The line is an unsigned 16-bit number, in which -1 is stored as 0xffff; it is turned back
    // into -1 for the handler.
    handler->message(
        type, msg, currentLocation.parsedFile->fileName(), line == 0xffff ? -1 : int(line));
}

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
long long VornEvaluator::fuzzingBudget = LLONG_MAX;

bool VornEvaluator::spendFuzzingBudget(long long cost) const
{
    // A negative budget means spent, and the early return keeps the error to a single message.
    // With 5 left, a cost of 5 still passes and leaves 0; a further cost of 1 makes it -1, reports
    // and fails.
    if (fuzzingBudget < 0)
        return true;
    fuzzingBudget -= cost;
    if (fuzzingBudget >= 0)
        return false;
    evalError(ZString::fromLatin1("Evaluation stopped: the fuzzing work budget is spent."));
    return true;
}

// A word costs one, and one more for every 32 units of its text.
long long VornEvaluator::fuzzingCost(const ProStringList &words)
{
    // Three words, one of them 64 units long and the others short, cost 3 + 2 = 5.
    long long cost = words.size();
    for (const ProString &word : words)
        cost += word.size() / 32;
    return cost;
}

// A unit read costs 1/64 for every transition the pattern may have, 16 at least;
// a search reads a value's n units again from each start, up to n squared.
long long VornEvaluator::fuzzingMatchCost(const ProStringList &values, int patternSize, bool search)
{
    // Widened before multiplying so that a long pattern cannot overflow int. For a pattern size of
    // 10 this is 116: one value of 63 units counts as n = 64 and costs 1 + 116 = 117 to match, or
    // 1 + 232 = 233 to search.
    const long long perUnit = 16 + static_cast<long long>(patternSize) * patternSize;
    long long units = 0;
    for (const ProString &value : values) {
        const long long n = value.size() + 1;
        units += search ? n * (1 + n / 64) : n;
    }
    return values.size() + units * perUnit / 64;
}

long long VornEvaluator::fuzzingCallCost(const ProStringList &args) const
{
    long long cost = 1 + fuzzingCost(args);
    for (const ProString &arg : args) {
        // An argument is tried as a variable name; if none is set, values() is empty and adds
        // nothing. Texts of 256 units or more are not looked up.
        if (!arg.isEmpty() && arg.size() < 256)
            cost += values(ProKey(arg)).size() / 8;
    }
    return cost;
}
#endif

void VornEvaluator::debugMessage(int level, const char *fmt, ...) const
{
    if (traceLevel < level)
        return;
    fprintf(stderr, "DEBUG %d: ", level);
    va_list ap;
    va_start(ap, fmt);
    writeFormatted(fmt, ap);
    va_end(ap);
}

// Prints whatever traceLevel is, unlike debugMessage(), so the caller has to test the level first.
void VornEvaluator::traceMessage(const char *fmt, ...) const
{
    if (!currentLocation.parsedFile) {
        fputs("DEBUG 1: ", stderr);
    } else {
        // Kept in a local because constData() points into it and must stay valid through the
        // fprintf calls.
        const ZByteArray name = currentLocation.parsedFile->fileName().toLatin1();
        if (!currentLocation.line)
            fprintf(stderr, "DEBUG 1: %s: ", name.constData());
        else
            fprintf(stderr, "DEBUG 1: %s:%d: ", name.constData(), int(currentLocation.line));
    }
    va_list ap;
    va_start(ap, fmt);
    writeFormatted(fmt, ap);
    va_end(ap);
}

ZString VornEvaluator::formatValue(const ProString &value, bool forceQuote)
{
    static const char hexDigits[] = "0123456789abcdef";
    ZString result;
    result.reserve(value.size() + 2);
    // An empty value is quoted so that it shows up as a pair of quotes in a trace instead of
    // vanishing.
    bool quote = forceQuote || value.isEmpty();
    for (int i = 0; i < value.size(); ++i) {
        const ZChar c = value.at(i);
        const ushort unit = c.unicode();
        switch (unit) {
        case '\t':
            result += latin1("\\t");
            break;
        case '\n':
            result += latin1("\\n");
            break;
        case '\r':
            result += latin1("\\r");
            break;
        case '"':
            result += latin1("\\\"");
            break;
        case '\'':
            result += latin1("\\'");
            break;
        case '\\':
            result += latin1("\\\\");
            break;
        // A space is the one character that calls for quotes; a tab needs none, as it is already
        // written as an escape.
        case ' ':
            quote = true;
            result += c;
            break;
        default:
            // The remaining control characters become two hex digits: for 27, 27 >> 4 is 1 and 27
            // & 15 is 11, which gives \x1b.
            if (unit < 32) {
                result += latin1("\\x");
                result += ZChar(hexDigits[unit >> 4]);
                result += ZChar(hexDigits[unit & 15]);
            } else {
                result += c;
            }
            break;
        }
    }
    // Added last, since only the finished scan tells whether a space occurred. The value a b comes
    // out in quotes, ab without them.
    if (quote) {
        result.prepend(ZChar('"'));
        result += ZChar('"');
    }
    return result;
}

// An empty list gives an empty string, while a list of one empty value gives a pair of quotes, so
// the two can be told apart.
ZString VornEvaluator::formatValueList(const ProStringList &values, bool commas)
{
    ZString result;
    for (int i = 0; i < values.size(); ++i) {
        if (i)
            result += commas ? latin1(", ") : latin1(" ");
        result += formatValue(values.at(i));
    }
    return result;
}
