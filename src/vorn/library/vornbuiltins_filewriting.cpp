// The file-writing test functions of the language: write_file, mkpath, touch and
// parseJson, with the file write that cache() shares and the JSON import.
#include "vornbuiltins.h"

#include "ioutils.h"
#include "latin1text.h"
#include "vornevaluator.h"
#include "vornevaluator_p.h"
#include "vornlimits.h"
#include "vornparser.h"
#include "vornvfs.h"
#include "zdir.h"
#include "zjsonarray.h"
#include "zjsondocument.h"
#include "zjsonobject.h"
#include "zjsonparseerror.h"
#include "zjsonvalue.h"

namespace {

// Inserting replaces whatever list the name already had. Each string becomes one list element and
// is not split into words, so a JSON string "a b" stays a single value.
void storeJsonStrings(const ZString &name, const ZStringList &strings, ProValueMap *frame)
{
    frame->insert(ProKey(name), ProStringList(strings));
}

// Declared ahead because arrays and objects call it for their elements, and it calls them back for
// nested containers.
void importJsonValue(const ZJsonValue &value, const ZString &name, ProValueMap *frame);

// The prefix already ends in a dot, and the elements are named by their index from 0. With prefix
// "x.", the array ["a","b"] gives x.0 = a, x.1 = b and x._KEYS_ = 0 1. An empty array still stores
// an empty key list.
void importJsonArray(const ZJsonArray &array, const ZString &prefix, ProValueMap *frame)
{
    ZStringList keys;
    keys.reserve(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const ZString key = ZString::number(i);
        keys.append(key);
        importJsonValue(array.at(i), prefix + key, frame);
    }
    storeJsonStrings(prefix + latin1("_KEYS_"), keys, frame);
}

// Works as for arrays, with the member names in place of indexes: with prefix "x.", {"a":{"b":1}}
// gives x.a.b = 1, x.a._KEYS_ = b and x._KEYS_ = a.
void importJsonObject(const ZJsonObject &object, const ZString &prefix, ProValueMap *frame)
{
    ZStringList keys;
    keys.reserve(object.size());
    for (int i = 0; i < object.size(); ++i) {
        const ZString key = object.keyAt(i);
        keys.append(key);
        importJsonValue(object.valueAt(i), prefix + key, frame);
    }
    // Stored after the members, so this list replaces the value of a member that is itself called
    // _KEYS_.
    storeJsonStrings(prefix + latin1("_KEYS_"), keys, frame);
}

// The name comes without a trailing dot. Scalars are stored under it directly; a container stores
// nothing under the bare name, only entries below name plus a dot.
void importJsonValue(const ZJsonValue &value, const ZString &name, ProValueMap *frame)
{
    switch (value.type()) {
    case ZJsonValue::Bool:
        storeJsonStrings(name, ZStringList(latin1(value.toBool() ? "true" : "false")), frame);
        break;
    case ZJsonValue::Double:
        // Keeps six significant digits: 0.5 is stored as 0.5, but 1234567 as 1.23457e+06.
        storeJsonStrings(name, ZStringList(ZString::number(value.toDouble(), 'g', 6)), frame);
        break;
    case ZJsonValue::String:
        storeJsonStrings(name, ZStringList(value.toString()), frame);
        break;
    case ZJsonValue::Array:
        importJsonArray(value.toArray(), name + ZChar('.'), frame);
        break;
    case ZJsonValue::Object:
        importJsonObject(value.toObject(), name + ZChar('.'), frame);
        break;
    default:
        // Null and undefined store nothing; the parent still lists the key.
        break;
    }
}

// The place of a parse error as line and column from 1, counted over the bytes
// before offset - 1: a tab moves to the next multiple of 8, a carriage return
// does not count.
void errorPosition(const ZByteArray &json, int offset, int *line, int *column)
{
    int row = 0;
    int col = 0;
    // An offset of 0 or 1 skips the loop and gives 1:1; the size test stops an offset beyond the
    // text from reading past its end. Counting bytes means a multi-byte UTF-8 character takes
    // several columns.
    for (int i = 0; i < offset - 1 && i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '\n') {
            ++row;
            col = 0;
        } else if (c == '\t') {
            // The column counts from 0 here, so a tab at 3 moves to 8 and one at 8 moves to 16.
            col = (col + 8) & ~7;
        } else if (c != '\r') {
            ++col;
        }
    }
    *line = row + 1;
    *column = col + 1;
}

} // namespace

VornEvaluator::VisitReturn VornEvaluator::writeTextFile(
    const ZString &context, const ZString &path, int openMode, int vfsFlags, const ZString &text)
{
    // Looked up before the plain lookup below, so that the answer reflects only what was accessed
    // earlier. Zero means there is no such file, and then no cached parse is dropped.
    const int oldId = fileLayer->idForFileName(path, vfsFlags | VornVfs::VfsAccessedOnly);
    const int id = fileLayer->idForFileName(path, vfsFlags);
    ZString errStr;
    if (!fileLayer->writeFile(id, openMode, vfsFlags, text, &errStr)) {
        // The file the project asked for is not there as asked: the project is
        // not read whole, whatever the caller makes of the false.
        evalError(latin1("Cannot write %1file %2: %3").arg(context, path, errStr));
        markIncomplete();
        return ReturnFalse;
    }
    // A file read before is parsed again when it is next included.
    if (oldId)
        parser->discardFileFromCache(oldId);
    return ReturnTrue;
}

// Returns false with the frame untouched when the text does not parse or its top level is neither
// an array nor an object; only a parse error is reported. Existing variables under the prefix are
// not cleared: after a shorter array is imported over a longer one, the old higher indexes remain,
// and _KEYS_ tells which entries are current.
bool VornEvaluator::importJson(const ZByteArray &json, const ProString &into, ProValueMap *frame)
{
    ZJsonParseError error;
    const ZJsonDocument document = ZJsonDocument::fromJson(json, &error);
    if (document.isNull()) {
        if (error.error != ZJsonParseError::NoError) {
            int line = 0;
            int column = 0;
            errorPosition(json, error.offset, &line, &column);
            evalError(
                latin1("Error parsing JSON at %1:%2: %3")
                    .arg(ZString::number(line), ZString::number(column), error.errorString()));
        }
        return false;
    }
    const ZString prefix = into.toZString() + ZChar('.');
    if (document.isArray()) {
        importJsonArray(document.array(), prefix, frame);
        return true;
    }
    if (document.isObject()) {
        importJsonObject(document.object(), prefix, frame);
        return true;
    }
    return false;
}

// Failures to write, create or touch a file also call markIncomplete(), while a wrong write_file()
// flag or JSON that cannot be imported only makes the test false.
VornEvaluator::VisitReturn VornEvaluator::evaluateFileWritingTest(
    int id, const ProKey &func, const ProStringList &args)
{
    switch (id) {
    case TestWriteFile: {
        if (args.size() < 1 || args.size() > 3)
            return usage(*this,
                latin1("write_file(name, [content var, [append] [exe]]) requires one to three "
                       "arguments."));
        ZString contents;
        if (args.size() >= 2) {
            // The second argument is the name of a variable, not the content itself. The extra 1
            // in the size check below covers the final newline.
            const ProStringList lines = values(ProKey(args.at(1)));
            // The file holds at most what a list does.
            if (lines.joinedSize(1) + 1 > VornLimits::MaxListText)
                return boundPassed(latin1("write_file()"), ListTextBound);
            // An empty list leaves the contents empty instead of writing a lone newline; the list
            // a, b becomes "a\nb\n".
            if (!lines.isEmpty())
                contents = lines.join(ZChar('\n')) + ZChar('\n');
        }
        int mode = ZIODevice::Truncate;
        int flags = 0;
        if (args.size() >= 3) {
            const ZString &options = args.at(2).toZString(scratch1);
            // The third argument is itself a word list, so "append exe" sets both options. All
            // words are checked before the write, so an invalid one leaves the file as it was.
            for (const ProString &word : splitValueList(ZStringRef(&options))) {
                if (word == "append") {
                    mode = ZIODevice::Append;
                } else if (word == "exe") {
                    flags |= VornVfs::VfsExecutable;
                } else {
                    evalError(latin1("write_file(): invalid flag %1.").arg(word.toZString()));
                    return ReturnFalse;
                }
            }
        }
        return writeTextFile(
            ZString(), absoluteFilePath(args.at(0).toZString()), mode, flags, contents);
    }
    case TestMkpath: {
        if (args.size() != 1)
            return usage(*this, latin1("mkpath(file) requires one argument."));
        const ZString path = absoluteFilePath(args.at(0).toZString());
        // An empty name names no directory (and would make ZDir complain).
        if (path.isEmpty() || !ZDir().mkpath(path)) {
            evalError(latin1("Cannot create directory %1.").arg(path));
            markIncomplete();
            return ReturnFalse;
        }
        return ReturnTrue;
    }
    case TestTouch: {
        if (args.size() != 2)
            return usage(*this, latin1("touch(file, reffile) requires two arguments."));
        ZString errStr;
        if (!IoUtils::touchFile(absoluteFilePath(args.at(0).toZString()),
                absoluteFilePath(args.at(1).toZString()), &errStr)) {
            evalError(errStr);
            markIncomplete();
            return ReturnFalse;
        }
        return ReturnTrue;
    }
    case TestParseJson: {
        if (args.size() != 2)
            return usage(*this, latin1("parseJson(variable, into) requires two arguments."));
        const ProStringList items = values(ProKey(args.at(0)));
        // Checked before joining, so that an oversized text is never built.
        if (items.joinedSize(1) > VornLimits::MaxListText)
            return boundPassed(latin1("parseJson()"), ListTextBound);
        // Elements are rejoined with single spaces, so the line and column of a parse error refer
        // to this joined text, not to the project file.
        const ZByteArray json = items.join(ZChar(' ')).toUtf8();
        // The values go into the innermost frame, so inside a function they belong to the current
        // call.
        return importJson(json, args.at(1), &frames.top()) ? ReturnTrue : ReturnFalse;
    }
    default:
        evalError(latin1("Function '%1' is not implemented.").arg(func.toZString()));
        return ReturnFalse;
    }
}
