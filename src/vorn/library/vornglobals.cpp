/*
 * Gathers what one run takes from its arguments and its environment into the settings that
 * evaluation reads. The argument parser can be run over several lists with one VornCmdLineState,
 * so that a placement chosen in one list still holds in the next; the commit step then joins the
 * collected words into one text per placement. Reading the environment belongs after the commit,
 * because it fills just the specs that are still empty. The path functions at the end depend on
 * setDirectories, which finds the two roots that shadowedPath exchanges.
 */
#include "vornglobals.h"

#include "ioutils.h"
#include "vornbuiltins.h"
#include "vornevaluator.h"
#include "zdir.h"

#include <limits.h>
#include <unistd.h>

namespace {

// The options of the evaluator, in the order they are compared.
enum Option {
    // The order matters: takesValue() tests ranges of these values, so an option that is followed
    // by a value has to stand between OptConfig and OptUnix's neighbour OptWin32.
    OptNone,
    OptEndOfArguments,
    OptEarly,
    OptBefore,
    OptAfter,
    OptLate,
    OptConfig,
    OptNoCache,
    OptCache,
    OptZuConf,
    OptSpec,
    OptXSpec,
    OptTemplate,
    OptTemplatePrefix,
    OptWin32,
    OptUnix
};

struct OptionName
{
    const char *name;
    Option option;
};

// Several words may map to one option, as "-spec" and "-platform" do. Words are compared whole, so
// no entry can hide a longer one such as "-template_prefix" behind "-t".
const OptionName optionNames[] = {
    { "--", OptEndOfArguments },
    { "-early", OptEarly },
    { "-before", OptBefore },
    { "-after", OptAfter },
    { "-late", OptLate },
    { "-config", OptConfig },
    { "-nocache", OptNoCache },
    { "-cache", OptCache },
    { "-zuconf", OptZuConf },
    { "-platform", OptSpec },
    { "-spec", OptSpec },
    { "-xplatform", OptXSpec },
    { "-xspec", OptXSpec },
    { "-template", OptTemplate },
    { "-t", OptTemplate },
    { "-template_prefix", OptTemplatePrefix },
    { "-tp", OptTemplatePrefix },
    { "-win32", OptWin32 },
    { "-unix", OptUnix },
};

Option optionFor(const ZString &arg)
{
    for (const OptionName &entry : optionNames) {
        if (arg == ZLatin1String(entry.name))
            return entry.option;
    }
    return OptNone;
}

bool takesValue(Option option)
{
    // The range runs from OptConfig up to OptTemplatePrefix; OptNoCache lies inside it but is a
    // plain switch and has to be excluded by name.
    return option >= OptConfig && option != OptNoCache && option < OptWin32;
}

ZString currentDirectory()
{
    char buffer[PATH_MAX];
    // A failing getcwd(), for instance when the directory was removed, gives a null string rather
    // than an error.
    if (!getcwd(buffer, sizeof buffer))
        return ZString();
    return ZString::fromLatin1(buffer);
}

ZString withTrailingSlash(const ZString &dir)
{
    if (dir.endsWith(ZChar('/')))
        return dir;
    return dir + ZChar('/');
}

} // namespace

VornBaseEnv::VornBaseEnv() { }

VornBaseEnv::~VornBaseEnv() { }

VornGlobals::VornGlobals()
    : useCacheFiles(true),
      dirSeparator(ZChar('/')),
      dirListSeparator(ZChar(':')),
      debugLevel(0),
      property(nullptr)
{ }

VornGlobals::~VornGlobals()
{
    // The hash holds plain pointers, so each environment has to be deleted here, which also
    // destroys the evaluator it owns.
    for (auto it = baseEnvironments.constBegin(); it != baseEnvironments.constEnd(); ++it)
        delete it.value();
}

ZStringList VornGlobals::optionWords()
{
    ZStringList words;
    for (const OptionName &entry : optionNames)
        words.append(ZString::fromLatin1(entry.name));
    return words;
}

ZString VornGlobals::cleanSpec(VornCmdLineState &state, const ZString &spec)
{
    ZString cleaned = ZDir::cleanPath(spec);
    // A bare name such as "linux-g++" is returned as it is, even when the working directory has an
    // entry of that name; a text with a "/" is treated as a path.
    if (cleaned.indexOf(ZChar('/')) < 0)
        return cleaned;
    const ZString absolute = IoUtils::resolvePath(state.workingDir, cleaned);
    // The absolute form is used when something exists there; otherwise the cleaned relative text
    // is kept, so that it can still be looked up elsewhere.
    if (IoUtils::fileType(absolute) != IoUtils::FileTypeNone)
        return absolute;
    return cleaned;
}

VornGlobals::ArgumentResult VornGlobals::addCommandLineArguments(
    VornCmdLineState &state, ZStringList &args, int &position)
{
    // The option whose value comes next. It is local to the call, so an option and its value have
    // to stand in the same list.
    Option waiting = OptNone;
    for (; position < args.size(); ++position) {
        const ZString arg = args.at(position);
        // This test comes before the option lookup: whatever follows such an option is its value,
        // even "--" or a word with a leading dash.
        if (waiting != OptNone) {
            switch (waiting) {
            case OptConfig:
                state.configs[state.placement].append(arg);
                break;
            case OptCache:
                cacheFile = IoUtils::resolvePath(state.workingDir, arg);
                args[position] = cacheFile;
                break;
            case OptZuConf:
                zuConfFile = IoUtils::resolvePath(state.workingDir, arg);
                args[position] = zuConfFile;
                break;
            case OptSpec:
                spec = cleanSpec(state, arg);
                args[position] = spec;
                break;
            case OptXSpec:
                xspec = cleanSpec(state, arg);
                args[position] = xspec;
                break;
            case OptTemplate:
                templateOverride = arg;
                break;
            case OptTemplatePrefix:
                templatePrefixOverride = arg;
                break;
            default:
                break;
            }
            waiting = OptNone;
            continue;
        }
        if (!arg.startsWith(ZChar('-'))) {
            // Without a dash, "A=b" is taken as an assignment, while "app.pro" has no "=" and ends
            // the parse for the caller to handle.
            if (arg.indexOf(ZChar('=')) < 0)
                return ArgumentUnknown;
            state.commands[state.placement].append(arg);
            continue;
        }
        const Option option = optionFor(arg);
        switch (option) {
        case OptNone:
            return ArgumentUnknown;
        case OptEndOfArguments:
            // The words after "--" are copied before the list is cut. The cut removes "--" too, so
            // position then equals args.size() and the caller finds nothing left.
            state.extraArgs = args.mid(position + 1);
            while (args.size() > position)
                args.removeLast();
            return ArgumentsAccepted;
        case OptEarly:
            state.placement = PlaceEarly;
            break;
        case OptBefore:
            state.placement = PlaceBefore;
            break;
        case OptAfter:
            state.placement = PlaceAfter;
            break;
        case OptLate:
            state.placement = PlaceLate;
            break;
        case OptNoCache:
            useCacheFiles = false;
            break;
        case OptWin32:
            dirSeparator = ZChar('\\');
            break;
        case OptUnix:
            dirSeparator = ZChar('/');
            break;
        default:
            // The options that need a value end up here; the value is handled on the next turn of
            // the loop.
            if (takesValue(option))
                waiting = option;
            break;
        }
    }
    return waiting != OptNone ? ArgumentValueMissing : ArgumentsAccepted;
}

void VornGlobals::commitCommandLineArguments(VornCmdLineState &state)
{
    // This has to happen before the loop below joins the lists, or the line would be missing from
    // the text for PlaceBefore.
    if (!state.extraArgs.isEmpty()) {
        ZString line = ZString::fromLatin1("VORN_EXTRA_ARGS =");
        for (const ZString &arg : state.extraArgs) {
            line += ZChar(' ');
            line += quoteValue(ProString(arg));
        }
        state.commands[PlaceBefore].append(line);
    }
    for (int placement = PlaceEarly; placement <= PlaceLate; ++placement) {
        // The CONFIG line goes behind the assignments of its placement, whatever their order on
        // the command line: "-config y CONFIG=x" gives "CONFIG=x" and then "CONFIG += y", so y
        // survives.
        if (!state.configs[placement].isEmpty()) {
            state.commands[placement].append(
                ZString::fromLatin1("CONFIG += ") + state.configs[placement].join(ZChar(' ')));
        }
        commandTexts[placement] = state.commands[placement].join(ZChar('\n'));
    }
    // A spec given alone serves as both. As this makes xspec non-empty, useEnvironment() then no
    // longer looks at XVORNSPEC.
    if (xspec.isEmpty())
        xspec = spec;
}

void VornGlobals::useEnvironment()
{
    if (xspec.isEmpty())
        xspec = getEnv(ZString::fromLatin1("XVORNSPEC"));
    if (spec.isEmpty()) {
        spec = getEnv(ZString::fromLatin1("VORNSPEC"));
        // VORNSPEC stands in for xspec just when XVORNSPEC gave nothing either.
        if (xspec.isEmpty())
            xspec = spec;
    }
}

ZString VornGlobals::getEnv(const ZString &name) const
{
    const ZByteArray value = zGetEnv(name.toLatin1().constData());
    if (value.isNull())
        return ZString();
    // Up to the first NUL, so that a variable set to nothing is empty, not null.
    return ZString::fromLatin1(value.constData(), int(strlen(value.constData())));
}

ZStringList VornGlobals::getPathListEnv(const ZString &name) const
{
    return splitPathList(getEnv(name));
}

ZStringList VornGlobals::splitPathList(const ZString &value) const
{
    ZStringList result;
    if (value.isEmpty())
        return result;
    // The directory is read once, so that all parts are resolved against the same one.
    const ZString cwd = currentDirectory();
    const ZStringList parts = value.split(dirListSeparator, ZString::SkipEmptyParts);
    for (const ZString &part : parts)
        result.append(IoUtils::resolvePath(cwd, part));
    return result;
}

ZString VornGlobals::expandEnvVars(const ZString &text) const
{
    ZString result = text;
    int searchFrom = 0;
    for (;;) {
        const int dollar = result.indexOf(ZChar('$'), searchFrom);
        // Fewer than two characters after the dollar cannot hold "()", and a later dollar would
        // have even fewer, so the search can stop.
        if (dollar < 0 || result.size() - dollar - 1 < 2)
            break;
        if (result.at(dollar + 1) != ZChar('(')) {
            searchFrom = dollar + 1;
            continue;
        }
        const int close = result.indexOf(ZChar(')'), dollar + 2);
        if (close < 0)
            break;
        const ZString value = getEnv(result.mid(dollar + 2, close - dollar - 2));
        // In "a$(X)b" with X set to "12", four characters from index 1 are replaced, giving
        // "a12b", and the search goes on at index 3, behind the value. An unset variable leaves
        // nothing in its place.
        result.replace(dollar, close - dollar + 1, value);
        searchFrom = dollar + value.size();
    }
    return result;
}

void VornGlobals::setDirectories(const ZString &inputDir, const ZString &outputDir)
{
    // In these cases the roots keep their earlier values, which in a new object are empty and mean
    // that there is no shadow build.
    if (inputDir == outputDir || outputDir.isEmpty())
        return;
    const ZString source = withTrailingSlash(inputDir);
    const ZString build = withTrailingSlash(outputDir);
    // Walk both texts back from their ends; r counts the units since the last
    // common "/", so that a partly matching segment is kept whole.
    int i = source.size() - 1;
    int j = build.size() - 1;
    int matched = 0;
    int run = -1;
    if (i > 0 && j > 0) {
        for (;;) {
            const ZChar c = source.at(i);
            if (c != build.at(j))
                break;
            ++matched;
            run = c == ZChar('/') ? 0 : run + 1;
            if (i == 1 || j == 1)
                break;
            --i;
            --j;
        }
    }
    // For "/home/src/app" and "/home/build/app" the common end is "/app/", so matched is 5 and run
    // 0: the roots become "/home/src" and "/home/build". For "/a/src-x" and "/a/build-x" the
    // common end "-x/" starts inside a name, and run, being 2, gives those two characters back to
    // the roots.
    sourceRoot = source.left(source.size() - matched + run);
    buildRoot = build.left(build.size() - matched + run);
}

ZString VornGlobals::shadowedPath(const ZString &fileName) const
{
    if (sourceRoot.isEmpty())
        return fileName;
    if (!fileName.startsWith(sourceRoot))
        return ZString();
    const int rootLength = sourceRoot.size();
    // The prefix test alone would accept "/home/src2/x" for the root "/home/src". The character
    // behind the root has to be a "/", or the name has to be the root itself.
    if (fileName.size() != rootLength && fileName.at(rootLength) != ZChar('/'))
        return ZString();
    return buildRoot + fileName.mid(rootLength);
}
