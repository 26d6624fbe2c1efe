// The list replace functions of the language: member and friends, list building,
// joining and splitting, ordering and dependency sorting.
#include "vornbuiltins.h"

#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "zmap.h"
#include "zregexp.h"
#include "zset.h"

#include <algorithm>

namespace {

// The working state of one sort_depends() or resolve_depends() call.
struct DependencyGraph
{
    // An item's dependencies are read from the variable named prefix, item and suffix run
    // together. With an empty prefix and the default suffix, those of core come from core.depends.
    ProString prefix;
    ProStringList suffixes;
    // Goes in the place of the suffix to name the variable that holds an item's priority,
    // core.priority by default.
    ProString prioritySuffix;
    // For each item met, the items it still waits for.
    ZHash<ProKey, ZSet<ProKey>> dependencies;
    // For each item, the items that named it, in order, repeats included.
    ZHash<ProKey, ProStringList> dependees;
    // Items with nothing left to wait for, by ascending priority; insertMulti puts an
    // item before the ones of equal priority already there.
    ZMap<int, ProString> ready;
};

ProKey joinedKey(const ProString &prefix, const ProString &item, const ProString &suffix)
{
    ZString name;
    name.reserve(prefix.size() + item.size() + suffix.size());
    name.append(prefix.constData(), prefix.size());
    name.append(item.constData(), item.size());
    name.append(suffix.constData(), suffix.size());
    return ProKey(name);
}

// The priority is the first value of the item's priority variable. No ok flag is asked for, so a
// text that is not a number counts as 0 and raises no error.
int itemPriority(
    const VornEvaluator &evaluator, const DependencyGraph &graph, const ProString &item)
{
    ZString scratch;
    const ProString value = evaluator.first(joinedKey(graph.prefix, item, graph.prioritySuffix));
    return ZStringRef(&value.toZString(scratch)).toInt();
}

// Visits the items and, depth first, the dependencies of each before the next
// item: every item gets its dependency set once, and an item without
// dependencies goes straight into the ready set. The walk keeps its own stack,
// so a long dependency chain cannot exhaust the call stack.
void collectDependencies(
    const VornEvaluator &evaluator, const ProStringList &items, DependencyGraph &graph)
{
    // One list under walk and the index of its next unvisited item; the stack holds the path from
    // the caller's list down to the current dependencies.
    struct Level
    {
        ProStringList items;
        int next;
    };
    ZVector<Level> stack;
    stack.append(Level { items, 0 });
    while (!stack.isEmpty()) {
        Level &level = stack.last();
        // A finished list is dropped and the one below it resumes at its own next index.
        if (level.next == level.items.size()) {
            stack.removeLast();
            continue;
        }
        // The index moves on before any deeper level is pushed, so the walk resumes behind this
        // item. The item is copied because that push can move the list it came from.
        const ProString item = level.items.at(level.next++);
        const ProKey itemKey(item);
        // Covers repeated items and cycles alike. The entry is made before the item's dependencies
        // are walked, so with a waiting for b and b for a, the second meeting with a ends here.
        if (graph.dependencies.contains(itemKey))
            continue;
        // This reference points into the hash, so nothing may be inserted into graph.dependencies
        // until the loop that fills it is done.
        ZSet<ProKey> &waitsFor = graph.dependencies[itemKey];
        ProStringList itemDependencies;
        for (const ProString &suffix : graph.suffixes)
            itemDependencies += evaluator.values(joinedKey(graph.prefix, item, suffix));
        if (itemDependencies.isEmpty()) {
            graph.ready.insertMulti(itemPriority(evaluator, graph, item), item);
            continue;
        }
        // If a names b twice, a waits for the set {b} while dependees of b holds a, a. The release
        // loop in replaceSortDepends() copes with that repeat.
        for (const ProString &dependency : itemDependencies) {
            const ProKey dependencyKey(dependency);
            waitsFor.insert(dependencyKey);
            graph.dependees[dependencyKey].append(item);
        }
        // May move the levels: level is not used past this point.
        stack.append(Level { itemDependencies, 0 });
    }
}

// The pieces that splitting the text at the separator gives.
zint64 pieceCount(const ZString &text, const ZString &separator)
{
    // Splitting at an empty separator gives every character plus an empty piece at each end: abc
    // makes 5 pieces.
    if (separator.isEmpty())
        return zint64(text.size()) + 2;
    if (separator.size() == 1)
        return zint64(text.count(separator.at(0))) + 1;
    // The search resumes behind the whole separator, so matches never overlap: aaa cut at aa has
    // one match and two pieces. The count has to agree with what split() makes, empty pieces
    // included.
    zint64 pieces = 1;
    for (int at = text.indexOf(separator); at >= 0;
         at = text.indexOf(separator, at + separator.size()))
        ++pieces;
    return pieces;
}

} // namespace

// Turns the optional start and end arguments into two inclusive indexes below length. False means
// there is nothing to return: a malformed number has been reported by then, while a range outside
// the list fails without a message. A length of 0 therefore fails for every range.
bool VornEvaluator::memberRangeArguments(
    const ProKey &func, int length, const ProStringList &args, int *start, int *end)
{
    *start = 0;
    *end = 0;
    // With no range given both indexes stay 0, which selects the first element.
    if (args.size() >= 2) {
        bool ok = true;
        const ProString &startArg = args.at(1);
        *start = ZStringRef(&startArg.toZString(scratch1)).toInt(&ok);
        if (ok) {
            *end = *start;
            // A start without an end selects that single element.
            if (args.size() == 3) {
                *end = ZStringRef(&args.at(2).toZString(scratch2)).toInt(&ok);
                if (!ok) {
                    evalError(latin1("%1() argument 3 (end) '%2' invalid.")
                                  .arg(func.toZString(), args.at(2).toZString()));
                    return false;
                }
            }
        } else if (args.size() == 2) {
            // A lone second argument that is not a number may hold both ends. For 1..3 the dots
            // are at 1, so start reads the text before them and end the one character from
            // position 3.
            const ZString &text = startArg.toZString(scratch1);
            const int dots = text.indexOf(vornEvaluatorStatics.dotDot);
            if (dots >= 0) {
                *start = ZStringRef(&text, 0, dots).toInt(&ok);
                if (ok)
                    *end = ZStringRef(&text, dots + 2, text.size() - dots - 2).toInt(&ok);
            }
        }
        // Reached with ok false when the text has no dots or either side of them is not a number,
        // and also when the two-dot form comes with a separate end argument.
        if (!ok) {
            evalError(latin1("%1() argument 2 (start) '%2' invalid.")
                          .arg(func.toZString(), startArg.toZString()));
            return false;
        }
    }
    // Negative indexes count from the back: with length 5, -1 becomes 4, while -6 becomes -1 and
    // fails the test below.
    if (*start < 0)
        *start += length;
    if (*end < 0)
        *end += length;
    return *start >= 0 && *start < length && *end >= 0 && *end < length;
}

// Results are appended to ret, which may already hold values. A wrong number of arguments is
// reported and still returns ReturnTrue with nothing added; a pattern that fails its check returns
// ReturnError.
VornEvaluator::VisitReturn VornEvaluator::evaluateListReplace(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    switch (id) {
    case ReplaceMember:
    case ReplaceStrMember: {
        if (args.size() < 1 || args.size() > 3) {
            evalError(id == ReplaceMember
                    ? latin1("member(var, start, end) requires one to three arguments.")
                    : latin1("str_member(str, start, end) requires one to three arguments."));
            return ReturnTrue;
        }
        // member() indexes the values of the variable named by the argument, str_member() the
        // characters of the argument itself.
        const bool ofList = id == ReplaceMember;
        const ProStringList items
            = ofList ? values(mapVariableName(ProKey(args.at(0)))) : ProStringList();
        const ProString text = ofList ? ProString() : args.at(0);
        int start;
        int end;
        if (!memberRangeArguments(func, ofList ? items.size() : text.size(), args, &start, &end))
            return ReturnTrue;
        // Both ends are included and the range may run backwards: start 3 and end 1 give a count
        // of 3 and a step of -1, so elements 3, 2, 1.
        const int count = (start <= end ? end - start : start - end) + 1;
        const int step = start <= end ? 1 : -1;
        if (ofList) {
            ret.reserve(ret.size() + count);
            // The end test sits behind the append because end itself belongs to the result and the
            // direction varies. The step always leads towards end, so the loop stops.
            for (int i = start;; i += step) {
                ret.append(items.at(i));
                if (i == end)
                    break;
            }
        } else {
            // The buffer starts uninitialized; the loop writes exactly count characters, filling
            // it.
            ZString units(count, Zu::Uninitialized);
            ZChar *out = units.data();
            for (int i = start;; i += step) {
                *out++ = text.at(i);
                if (i == end)
                    break;
            }
            ret.append(ProString(units));
        }
        return ReturnTrue;
    }
    case ReplaceFirst:
    case ReplaceLast:
    case ReplaceTakeFirst:
    case ReplaceTakeLast: {
        if (args.size() != 1) {
            evalError(latin1("%1(var) requires one argument.").arg(func.toZString()));
            return ReturnTrue;
        }
        const ProKey name = mapVariableName(ProKey(args.at(0)));
        const bool fromFront = id == ReplaceFirst || id == ReplaceTakeFirst;
        if (id == ReplaceFirst || id == ReplaceLast) {
            const ProStringList items = values(name);
            if (!items.isEmpty())
                ret.append(fromFront ? items.first() : items.last());
            return ReturnTrue;
        }
        // The take functions need a reference to the stored list, since they remove the element
        // they return; first() and last() only read.
        ProStringList &items = valuesRef(name);
        if (items.isEmpty())
            return ReturnTrue;
        if (fromFront) {
            ret.append(items.first());
            items.removeFirst();
        } else {
            ret.append(items.last());
            items.removeLast();
        }
        return ReturnTrue;
    }
    case ReplaceSize:
        if (args.size() != 1) {
            evalError(latin1("size(var) requires one argument."));
            return ReturnTrue;
        }
        ret.append(ProString(ZString::number(values(mapVariableName(ProKey(args.at(0)))).size())));
        return ReturnTrue;
    case ReplaceEval:
        if (args.size() != 1) {
            evalError(latin1("eval(variable) requires one argument."));
            return ReturnTrue;
        }
        ret += values(mapVariableName(ProKey(args.at(0))));
        return ReturnTrue;
    case ReplaceList: {
        // The counter gives each call a name of its own. The caller gets this name, not the words,
        // so the list can be passed to functions that expect a variable.
        const ProKey name(latin1(".VORN_INTERNAL_TMP_variableName_%1").arg(listCounter++));
        ProStringList words;
        ResultBound bound;
        for (const ProString &arg : args) {
            const ProStringList split
                = splitValueList(ZStringRef(&arg.toZString(scratch1)), arg.sourceFile());
            // Checked before the words are added, and the variable is stored only after the loop,
            // so a list past the bound leaves no variable behind.
            if (!bound.take(split.size(), arg.size()))
                return boundPassed(latin1("list()"), bound.passed());
            words += split;
        }
        frames.top()[name] = words;
        ret.append(name);
        return ReturnTrue;
    }
    case ReplaceUnique:
    case ReplaceSorted: {
        if (args.size() != 1) {
            evalError(id == ReplaceUnique ? latin1("unique(var) requires one argument.")
                                          : latin1("sorted(var) requires one argument."));
            return ReturnTrue;
        }
        // A working copy: sorting or removing duplicates leaves the variable as it was.
        ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        if (id == ReplaceUnique)
            items.removeDuplicates();
        else
            std::sort(items.begin(), items.end());
        ret += items;
        return ReturnTrue;
    }
    case ReplaceReverse: {
        if (args.size() != 1) {
            evalError(latin1("reverse(var) requires one argument."));
            return ReturnTrue;
        }
        const ProStringList items = values(ProKey(args.at(0)));
        ret.reserve(ret.size() + items.size());
        for (int i = items.size() - 1; i >= 0; --i)
            ret.append(items.at(i));
        return ReturnTrue;
    }
    case ReplaceQuote:
        ret += args;
        return ReturnTrue;
    case ReplaceEnumerateVars: {
        // A name set in several frames is collected once, and the bound below applies to the
        // distinct names. The order of the result is that of the set.
        ZSet<ProKey> names;
        const ProValueMapStack &stack = frames;
        for (const ProValueMap &frame : stack) {
            for (ProValueMap::const_iterator it = frame.constBegin(); it != frame.constEnd(); ++it)
                names.insert(it.key());
        }
        if (names.size() > VornLimits::MaxListSize)
            return boundPassed(latin1("enumerate_vars()"), ListBound);
        ret.reserve(ret.size() + names.size());
        for (const ProKey &name : names)
            ret.append(name);
        return ReturnTrue;
    }
    case ReplaceJoin:
        return replaceJoin(args, ret);
    case ReplaceSplit: {
        if (args.size() < 1 || args.size() > 2) {
            evalError(latin1("split(var, sep) requires one or two arguments."));
            return ReturnTrue;
        }
        const ZString separator
            = args.size() > 1 ? args.at(1).toZString() : vornEvaluatorStatics.blank;
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        // Counted before they are made: the pieces share the value's text, only
        // their number can grow.
        ResultBound bound;
        for (const ProString &value : items) {
            const ZString &text = value.toZString(scratch1);
            if (!bound.take(pieceCount(text, separator), 0))
                return boundPassed(latin1("split()"), bound.passed());
            // The pieces refer into text, which may live in scratch1, so scratch1 must not be
            // reused before they are consumed. Their positions hold for value as well, which is
            // why mid() can cut it directly.
            const ZVector<ZStringRef> pieces = ZStringRef(&text).split(separator);
            for (const ZStringRef &piece : pieces)
                ret.append(value.mid(piece.position(), piece.size()));
        }
        return ReturnTrue;
    }
    case ReplaceFind: {
        if (args.size() != 2) {
            evalError(latin1("find(var, str) requires two arguments."));
            return ReturnTrue;
        }
        const ZRegExp pattern(args.at(1).toZString());
        if (checkPattern("find()", pattern) == ReturnError)
            return ReturnError;
        const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
        if (fuzzingBudgetSpentOnMatch(items, args.at(1).size(), true))
            return ReturnTrue;
        for (const ProString &value : items) {
            // A match anywhere in the value is enough; the pattern is not anchored.
            const bool found = pattern.indexIn(value.toZString(scratch1)) >= 0;
            if (checkSearch("find()", pattern, value.size()) == ReturnError)
                return ReturnError;
            if (found)
                ret.append(value);
        }
        return ReturnTrue;
    }
    case ReplaceSortDepends:
    case ReplaceResolveDepends:
        return replaceSortDepends(id, func, args, ret);
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnTrue;
    }
}

VornEvaluator::VisitReturn VornEvaluator::replaceJoin(const ProStringList &args, ProStringList &ret)
{
    if (args.size() < 1 || args.size() > 4) {
        evalError(latin1("join(var, glue, before, after) requires one to four arguments."));
        return ReturnTrue;
    }
    const ProStringList items = values(mapVariableName(ProKey(args.at(0))));
    // An empty list gives no value at all, not even before and after put together.
    if (items.isEmpty())
        return ReturnTrue;
    const ProString glue = args.size() > 1 ? args.at(1) : ProString();
    const ProString before = args.size() > 2 ? args.at(2) : ProString();
    const ProString after = args.size() > 3 ? args.at(3) : ProString();
    // The result carries the first nonzero source file among the values, or the current file if
    // none has one.
    int source = 0;
    for (const ProString &value : items) {
        if ((source = value.sourceFile()))
            break;
    }
    // The length is worked out before any text is built. Values a, b, c with a two-character glue
    // take 3 + 4 = 7, and one character each for before and after makes 9.
    if (before.size() + items.joinedSize(glue.size()) + after.size() > VornLimits::MaxValueSize)
        return boundPassed(latin1("join()"), ValueBound);
    ZString text;
    text.append(before.constData(), before.size());
    text += items.join(glue);
    text.append(after.constData(), after.size());
    ret.append(ProString(text).setSource(source ? source : currentFileId()));
    return ReturnTrue;
}

// Items with nothing to wait for are taken first, each releasing those that waited for it, and the
// reversed result puts an item ahead of its dependencies: if a depends on b, b is taken before a
// and the output is a, b. Items in a cycle, and those that depend on one, never become ready and
// are left out.
VornEvaluator::VisitReturn VornEvaluator::replaceSortDepends(
    int id, const ProKey &func, const ProStringList &args, ProStringList &ret)
{
    if (args.size() < 1 || args.size() > 4) {
        evalError(latin1("%1(var, [prefix, [suffixes, [prio-suffix]]]) requires one to four "
                         "arguments.")
                      .arg(func.toZString()));
        return ReturnTrue;
    }
    const ProStringList items = values(ProKey(args.at(0)));
    DependencyGraph graph;
    if (args.size() > 1)
        graph.prefix = args.at(1);
    // The third argument can name several suffixes; the dependencies found under each are
    // combined.
    if (args.size() > 2)
        graph.suffixes = splitValueList(ZStringRef(&args.at(2).toZString(scratch1)));
    else
        graph.suffixes.append(ProString(".depends"));
    graph.prioritySuffix = args.size() > 3 ? args.at(3) : ProString(".priority");
    // Needs the prefix and both kinds of suffix in place, since it looks up dependencies and the
    // priorities of the items that are ready at once.
    collectDependencies(*this, items, graph);

    // sort_depends yields only the items of the list; a set keeps that test cheap.
    const bool allItems = id == ReplaceResolveDepends;
    ZSet<ProKey> listed;
    if (!allItems) {
        listed.reserve(items.size());
        for (const ProString &item : items)
            listed.insert(ProKey(item));
    }
    // Each item taken comes before everything taken earlier: collect in taking
    // order, then append reversed.
    ProStringList taken;
    while (!graph.ready.isEmpty()) {
        // The lowest priority is taken first and so ends up last. For independent x and y of equal
        // priority, y is inserted ahead of x and taken first, and the reversal restores the list
        // order x, y.
        const ZMap<int, ProString>::iterator first = graph.ready.begin();
        const ProString item = first.value();
        graph.ready.erase(first);
        const ProKey itemKey(item);
        // An unlisted item is not collected but still releases its dependees below. So if a
        // depends on m and m on b, a list of b and a still comes out as a, b.
        if (allItems || listed.contains(itemKey)) {
            if (taken.size() >= VornLimits::MaxListSize)
                return boundPassed(func.toZString() + latin1("()"), ListBound);
            taken.append(item);
        }
        const ProStringList dependees = graph.dependees.value(itemKey);
        for (const ProString &dependee : dependees) {
            // Every dependee was visited by collectDependencies(), so its entry exists and this
            // lookup adds none.
            ZSet<ProKey> &waitsFor = graph.dependencies[ProKey(dependee)];
            // A dependee that named this item twice is released once, when its
            // last dependency is removed, not again on the repeat.
            if (waitsFor.remove(itemKey) && waitsFor.isEmpty())
                graph.ready.insertMulti(itemPriority(*this, graph, dependee), dependee);
        }
    }
    ret.reserve(ret.size() + taken.size());
    for (int i = taken.size() - 1; i >= 0; --i)
        ret.append(taken.at(i));
    return ReturnTrue;
}
