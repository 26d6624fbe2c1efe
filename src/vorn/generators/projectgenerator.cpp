/*
 * Builds a starting project from a directory tree and prints it. Either source scanning fills
 * lists such as SOURCES and HEADERS, or sub-directory scanning fills SUBDIRS; init tries sources
 * first and turns to sub-directories when no file was newly listed. After a source scan, included
 * files are followed and then the outputs of extra compilers are dropped, in that order, so that
 * names the following added are checked too. The project's variables carry everything to the
 * writing step, where a name's ending chooses its operator. Both scans share the set of visited
 * directories and append to their work lists while reading them.
 */
#include "generators/projectgenerator.h"

#include "latin1text.h"
#include "option.h"
#include "vornbuiltins.h"
#include "vornglobals.h"
#include "vornproject.h"
#include "zdatetime.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "ztextstream.h"

namespace {

// The names of a directory's entries that match the filters, sorted by name
// without regard to case; "." and ".." never.
ZStringList sortedEntries(const ZString &directory, const ZStringList &nameFilters, int filters)
{
    // Empty text stands for the current directory: directoryPrefix returns it for a name without a
    // separator, and callers pass it on unchanged.
    const ZDir dir(directory.isEmpty() ? latin1(".") : directory);
    const int listFilters = filters | ZDir::NoDot | ZDir::NoDotDot;
    const int sort = ZDir::Name | ZDir::IgnoreCase;
    return nameFilters.isEmpty() ? dir.entryList(listFilters, sort)
                                 : dir.entryList(nameFilters, listFilters, sort);
}

// The wildcards of a pattern text: split at ";" and trimmed, or, without ";", at
// blanks.
ZStringList patternList(const ZString &pattern)
{
    ZStringList patterns;
    // The ";" form lets a pattern contain blanks: "my file*.c; *.h" gives "my file*.c" and "*.h",
    // while "*.c *.h" is split at the blank.
    if (pattern.indexOf(ZChar(';')) != -1) {
        for (const ZString &part : pattern.split(ZChar(';')))
            patterns.append(part.trimmed());
    } else {
        patterns = pattern.split(ZChar(' '), ZString::SkipEmptyParts);
    }
    return patterns;
}

// Everything up to and including the last separator; empty when there is none.
ZString directoryPrefix(const ZString &path, const ZString &separator)
{
    // The separator stays on the prefix so that a name can be put straight after it: with "/",
    // "src/main.c" gives "src/" and "main.c" gives empty text.
    const int cut = path.lastIndexOf(separator);
    return cut == -1 ? ZString() : path.left(cut + separator.size());
}

// The text with each unit case-folded: two texts that compare equal without
// regard to case have the same folded text.
ZString folded(const ZString &text)
{
    ZString result = text;
    ZChar *units = result.data();
    for (int i = 0; i < result.size(); ++i)
        units[i] = units[i].toCaseFolded();
    return result;
}

// The last segment of a path, after its last "/".
ZString lastSegment(const ZString &path)
{
    return path.mid(path.lastIndexOf(ZChar('/')) + 1);
}

// The name a directory has itself ("." and ".." resolved).
ZString ownName(const ZString &directory)
{
    // Made absolute first, because the last segment of "." is "." and not a name;
    // scanSubdirectories needs the real name to look for a project file called after its
    // directory.
    return lastSegment(ZDir::cleanPath(ZFileInfo(directory).absoluteFilePath()));
}

} // namespace

ProjectGenerator::ProjectGenerator() { }

ProjectGenerator::~ProjectGenerator() { }

// Gives the project's own list, so edits through the reference reach writeVariable. A name not set
// yet gets an empty list, which is written as nothing.
ProStringList &ProjectGenerator::variable(const char *name)
{
    return project->variables()[ProKey(name)];
}

// Appends the value unless the list holds it in some letter case, and tells whether it did. The
// folded set of a variable is filled from its list on the first call for that name and afterwards
// updated only here. Direct edits of the list after that call go unnoticed, so they belong before
// the first call or after the last.
bool ProjectGenerator::appendOnce(const char *name, const ZString &value)
{
    const ZString key = ZString::fromLatin1(name);
    auto index = foldedValues.find(key);
    if (index == foldedValues.end()) {
        ZSet<ZString> values;
        for (const ProString &listed : variable(name))
            values.insert(folded(listed.toZString()));
        index = foldedValues.insert(key, values);
    }
    const ZString foldedValue = folded(value);
    // With "Main.cpp" listed, "main.cpp" folds to the same text and is refused; the spelling that
    // came first stays.
    if (index.value().contains(foldedValue))
        return false;
    index.value().insert(foldedValue);
    variable(name).append(ProString(value));
    return true;
}

// Turns the target's separators into "/", the form the file lists use and the only separator
// lastSegment knows.
ZString ProjectGenerator::normaliseSeparators(const ZString &path) const
{
    if (Option::dirSeparator == ZLatin1String("/"))
        return path;
    ZString normal = path;
    normal.replace(Option::dirSeparator, latin1("/"));
    return normal;
}

// With add false the value goes to CONFIG_REMOVE, which writeVariable prints as "CONFIG -= ".
// False means that the value was there already.
bool ProjectGenerator::addConfigValue(const ZString &value, bool add)
{
    ProStringList &list = variable(add ? "CONFIG" : "CONFIG_REMOVE");
    if (list.contains(value))
        return false;
    list.append(ProString(value));
    return true;
}

// True the first time a directory is met. The canonical path is the key, so a link and its target
// count as one directory, and a link to a parent cannot keep a recursive scan going round.
bool ProjectGenerator::firstVisit(const ZString &directory)
{
    const ZFileInfo info(directory.isEmpty() ? latin1(".") : directory);
    const ZString canonical = info.canonicalFilePath();
    // Without a canonical path the cleaned absolute path serves; an empty key would make such
    // directories all look like the same one.
    const ZString key = canonical.isEmpty() ? ZDir::cleanPath(info.absoluteFilePath()) : canonical;
    if (visitedDirectories.contains(key))
        return false;
    visitedDirectories.insert(key);
    return true;
}

// Lists the file under the variable its extension selects. True means newly listed: a generated
// reflection source or a file listed before gives false, and scanSources does not count it as
// found.
bool ProjectGenerator::addFileByExtension(const ZString &file)
{
    const ZString sourcePath = fixifyPath(file, FixifyToSourceDir);
    const ZString dir = directoryPrefix(sourcePath, Option::dirSeparator);
    // Generated reflection sources are made by the build, never listed.
    if (sourcePath.midRef(dir.size()).startsWith(Option::hReflcModifier))
        return false;

    const char *variableName = "";
    auto endsWithOneOf = [&](const ZStringList &extensions) {
        for (const ZString &extension : extensions) {
            if (sourcePath.endsWith(extension))
                return true;
        }
        return false;
    };
    // The tests compare the end of the path and the first match wins, so their order decides when
    // one extension is the ending of another or stands in two lists.
    if (endsWithOneOf(Option::cppExtensions))
        variableName = "SOURCES";
    else if (endsWithOneOf(Option::hExtensions))
        variableName = "HEADERS";
    else if (endsWithOneOf(Option::cExtensions))
        variableName = "SOURCES";
    else if (sourcePath.endsWith(Option::uiExtension))
        variableName = "FORMS";
    else if (sourcePath.endsWith(Option::lexExtension))
        variableName = "LEXSOURCES";
    else if (sourcePath.endsWith(Option::yaccExtension))
        variableName = "YACCSOURCES";
    else if (sourcePath.endsWith(ZLatin1String(".ts"))
        || sourcePath.endsWith(ZLatin1String(".xlf")))
        variableName = "TRANSLATIONS";
    else if (sourcePath.endsWith(ZLatin1String(".zrc")))
        variableName = "RESOURCES";

    // appendOnce compares texts, so the path takes its final form, default fixing and "/"
    // separators, before it is compared: two routes to one file count as one only if they give the
    // same text.
    return appendOnce(variableName, normaliseSeparators(fixifyPath(sourcePath, FixifyDefault)));
}

void ProjectGenerator::init()
{
    // The spec's extensions and the default features; what the features leave in
    // CONFIG is not the user's and is not written.
    project->loadSpec();
    project->evaluateFeatureFile(latin1("default_pre.prf"));
    project->evaluateFeatureFile(latin1("default_post.prf"));
    project->evaluateConfigFeatures();
    variable("CONFIG").clear();
    Option::applyProjectSettings(project);

    const VornGlobals *globals = Option::globals;
    const ZString templateName
        = globals->templateOverride.isEmpty() ? latin1("app") : globals->templateOverride;
    variable("TEMPLATE_ASSIGN").append(ProString(globals->templatePrefixOverride + templateName));

    // A requested subdirs template skips the source scan altogether. Otherwise a scan that lists
    // nothing new leads to the sub-directory scan, so a directory holding only project directories
    // ends as subdirs although "app" was the default.
    if (project->first(ProKey("TEMPLATE_ASSIGN")) != "subdirs" && scanSources()) {
        followDependencies();
        dropExtraCompilerOutputs();
        return;
    }
    scanSubdirectories();
}

// Treats each entry as a directory, scanned with the built-in patterns, as an existing file, or
// else as a pattern. The list is read by index and each entry is copied, since recursion appends
// to it meanwhile. True when at least one file was newly listed.
bool ProjectGenerator::scanSources()
{
    const ZString &separator = Option::dirSeparator;
    ZStringList work = Option::projectDirs;
    if (Option::doPwd) {
        ProStringList &includePath = variable("INCLUDEPATH");
        if (!includePath.contains(".", Zu::CaseSensitive))
            includePath.append(ProString("."));
        work.prepend(currentDirectory());
    }

    bool anyAdded = false;
    for (int i = 0; i < work.size(); ++i) {
        const ZString entry = work.at(i);
        ZString dir;
        ZString pattern;
        bool found = false;
        const ZFileInfo info = cachedFileInfo(entry);
        if (info.isDir()) {
            dir = entry.endsWith(separator) ? entry : entry + separator;
            pattern = builtinFilePatterns();
            found = true;
        } else if (info.exists()) {
            dir = directoryPrefix(entry, separator);
            found = addFileByExtension(entry);
            anyAdded = anyAdded || found;
        } else {
            pattern = entry;
        }

        if (!pattern.isEmpty()) {
            const ZString patternDir = directoryPrefix(pattern, separator);
            if (!patternDir.isEmpty()) {
                dir = patternDir;
                pattern = pattern.mid(patternDir.size());
            }
            if (Option::recursive) {
                // Marks the starting directory itself, so that a link below it leading back is not
                // queued.
                firstVisit(dir);
                for (const ZString &subdir : sortedEntries(dir, ZStringList(), ZDir::Dirs)) {
                    if (firstVisit(dir + subdir))
                        work.append(dir + subdir + ZChar('/') + pattern);
                }
            }
            const ZDir listed(dir.isEmpty() ? latin1(".") : dir);
            for (const ZString &name :
                sortedEntries(dir, patternList(pattern), ZDir::Dirs | ZDir::Files)) {
                if (addFileByExtension(ZFileInfo(listed.filePath(name)).absoluteFilePath())) {
                    found = true;
                    anyAdded = true;
                }
            }
        }

        // A directory entry counts as found even when no file in it was listed, a file or pattern
        // only when something was. Cleaned absolute paths are compared so that the current
        // directory is left out however it was spelled.
        if (found && !dir.isEmpty()
            && ZDir::cleanPath(ZFileInfo(dir).absoluteFilePath()) != currentDirectory())
            appendOnce("DEPENDPATH", fixifyPath(dir, FixifyDefault));
    }
    return anyAdded;
}

// Extends the lists from what the listed files include: a dependency goes to HEADERS, an existing
// source beside a header to SOURCES, and a matching search directory to INCLUDEPATH. It works on
// the lists scanSources filled.
void ProjectGenerator::followDependencies()
{
    ZList<DepFileName> searchDirectories;
    for (const ProString &dir : variable("DEPENDPATH"))
        searchDirectories.append(DepFileName(dir.toZString()));
    removeDuplicateFileNames(searchDirectories);

    const ZString &separator = Option::dirSeparator;
    static const char *const scanned[] = { "SOURCES", "YACCSOURCES", "LEXSOURCES", "FORMS" };
    for (const char *name : scanned) {
        addSourceFiles(variable(name), SeekIncludes, TypeC);
        // Sources found beside headers join the list and are followed in turn.
        for (int i = 0; i < variable(name).size(); ++i) {
            // Held as a copy, because appendOnce below can grow the very list this value is read
            // from.
            const ZString file = variable(name).at(i).toZString();
            for (const ZString &found : dependencies(file)) {
                const ZString dependency = normaliseSeparators(found);
                const int cut = dependency.lastIndexOf(separator);
                const ZString dirPart = cut == -1 ? ZString() : dependency.left(cut);
                const ZString fileName = cut == -1 ? dependency : dependency.mid(cut + 1);
                if (!dirPart.isEmpty()) {
                    for (const DepFileName &searchDir : dependencySearchDirs()) {
                        if (searchDir.local() == dirPart)
                            appendOnce("INCLUDEPATH", searchDir.givenName());
                    }
                }
                bool isHeader = false;
                for (const ZString &headerExtension : Option::hExtensions) {
                    if (!dependency.endsWith(headerExtension))
                        continue;
                    isHeader = true;
                    const ZString stem
                        = dependency.left(dependency.size() - headerExtension.size());
                    for (const ZString &sourceExtension : Option::cppExtensions) {
                        const ZString source = stem + sourceExtension;
                        // Existence is tested first so that a missing source is not listed. Only a
                        // newly listed source is registered, so a header included by many files
                        // registers its source once.
                        if (fileExists(source) && appendOnce("SOURCES", source))
                            addSourceFile(source, SeekIncludes, TypeC);
                    }
                    break;
                }
                if (!isHeader && dependency.endsWith(Option::lexExtension)
                    && fileName.startsWith(Option::lexModifier))
                    addConfigValue(latin1("lex_included"), true);
                appendOnce("HEADERS", dependency);
            }
        }
    }
}

// Takes the files that extra compilers make back out of the lists, where a scan of an already
// built tree can have put them. It comes after the last appendOnce of the source route: the folded
// sets keep the removed names, and a later call would refuse them.
void ProjectGenerator::dropExtraCompilerOutputs()
{
    const ProStringList compilers = project->values(ProKey("VORN_EXTRA_COMPILERS"));
    for (const ProString &compiler : compilers) {
        const ZString prefix = compiler.toZString();
        const ZString output = project->first(ProKey(prefix + latin1(".output"))).toZString();
        if (output.isEmpty())
            continue;
        ProStringList outputVariables = project->values(ProKey(prefix + latin1(".variable_out")));
        // Without variable_out, or with a name in it starting with GENERATED_, the outputs are
        // also sought in SOURCES, HEADERS and FORMS, where the extension scan would have listed
        // them. With SOURCES alone in variable_out, only SOURCES is searched.
        bool withDefaults = outputVariables.isEmpty();
        for (const ProString &name : outputVariables)
            withDefaults = withDefaults || name.toZString().startsWith(latin1("GENERATED_"));
        if (withDefaults) {
            for (const char *name : { "SOURCES", "HEADERS", "FORMS" })
                outputVariables.append(ProString(name));
        }
        for (const ProString &input : project->values(ProKey(prefix + latin1(".input")))) {
            for (const ProString &file : project->values(ProKey(input))) {
                const ZString made = lastSegment(normaliseSeparators(
                    replaceCompilerPlaceholders(output, file.toZString(), ZString(), QuotingNone)));
                // Directories are ignored: an output "gen/x.cpp" removes "x.cpp" and "old/x.cpp",
                // while the leading "/" keeps "max.cpp".
                const ZString madeBelow = ZChar('/') + made;
                for (const ProString &outputVariable : outputVariables) {
                    ProStringList &list = project->variables()[ProKey(outputVariable)];
                    // Counted down so that a removal does not shift entries still to be examined.
                    for (int i = list.size() - 1; i >= 0; --i) {
                        const ZString value = list.at(i).toZString();
                        if (value == made || value.endsWith(madeBelow))
                            list.removeAt(i);
                    }
                }
            }
        }
    }
}

void ProjectGenerator::scanSubdirectories()
{
    const ZString &separator = Option::dirSeparator;
    // The source scan may have marked the same directories earlier in the run; with those marks
    // left, queue would pass them over.
    visitedDirectories.clear();
    ZStringList work = Option::projectDirs;
    if (Option::doPwd)
        work.prepend(latin1("."));
    const ZString outputName = fixifyPath(Option::outputFile.fileName(), FixifyDefault);
    const ZString outputPath
        = ZDir::cleanPath(ZFileInfo(Option::outputDir + ZChar('/') + Option::outputFile.fileName())
                              .absoluteFilePath());
    const ZStringList projectFilter(ZChar('*') + Option::proExtension);
    // The work list's entries, case-folded: an entry is queued once.
    ZSet<ZString> queued;
    for (const ZString &entry : work)
        queued.insert(folded(entry));
    // Two tests keep a directory from being queued twice: the folded text catches a repeated name,
    // and firstVisit catches another name for the same place.
    auto queue = [&](const ZString &directory) {
        if (!queued.contains(folded(directory)) && firstVisit(directory)) {
            queued.insert(folded(directory));
            work.append(directory);
        }
    };

    for (int i = 0; i < work.size(); ++i) {
        const ZString entry = work.at(i);
        const ZFileInfo info = cachedFileInfo(entry);
        if (info.isDir()) {
            const ZString dirValue = fixifyPath(entry, FixifyFromBuildDir);
            ProStringList &subdirs = variable("SUBDIRS");
            bool listFiles = true;
            // A directory "libs" with a project file named "libs" is listed as the directory, and
            // when newly listed this way its project files are not listed singly. Without such a
            // file they are listed one by one.
            if (fileExists(entry + ZChar('/') + ownName(entry) + Option::proExtension)) {
                listFiles = subdirs.contains(dirValue, Zu::CaseInsensitive);
                if (!listFiles)
                    subdirs.append(ProString(dirValue));
            }
            if (listFiles) {
                for (const ZString &name : sortedEntries(entry, projectFilter, ZDir::Files)) {
                    ZString path = name;
                    if (dirValue != ZLatin1String(".")) {
                        path = dirValue;
                        if (!path.endsWith(ZChar('/')))
                            path += ZChar('/');
                        path += name;
                    }
                    const ZString value = fixifyPath(path, FixifyDefault);
                    if (!subdirs.contains(value, Zu::CaseInsensitive)
                        && !outputName.endsWith(value))
                        subdirs.append(ProString(value));
                }
            }
            if (Option::recursive) {
                firstVisit(entry);
                for (const ZString &name : sortedEntries(dirValue, ZStringList(), ZDir::Dirs)) {
                    queue(fixifyPath(dirValue + ZChar('/') + name, FixifyDefault));
                }
            }
        } else if (!info.exists()) {
            // A pattern for sub-directories.
            const ZString dir = directoryPrefix(entry, separator);
            // With "/" as separator, "libs/t*" gives the directory "libs/" and the pattern "t*",
            // matched against directory names only. An entry that exists but is no directory
            // reaches neither branch and adds nothing.
            const ZString pattern = entry.mid(dir.size());
            for (const ZString &name : sortedEntries(dir, ZStringList(pattern), ZDir::Dirs)) {
                const ZString path = fixifyPath(dir + name, FixifyDefault);
                ProStringList &subdirs = variable("SUBDIRS");
                bool listFiles = true;
                if (fileExists(path + ZChar('/') + name + Option::proExtension)) {
                    listFiles = subdirs.contains(path);
                    if (!listFiles)
                        subdirs.append(ProString(path));
                }
                if (listFiles) {
                    for (const ZString &file : sortedEntries(path, projectFilter, ZDir::Files)) {
                        const ZString value = fixifyPath(path + ZChar('/') + file, FixifyDefault);
                        // The file being written is no sub-project of its own.
                        const bool isOutput
                            = ZDir::cleanPath(
                                  ZFileInfo(path + ZChar('/') + file).absoluteFilePath())
                            == outputPath;
                        if (!subdirs.contains(value, Zu::CaseInsensitive) && !isOutput)
                            subdirs.append(ProString(value));
                    }
                }
                if (Option::recursive)
                    queue(path);
            }
        }
    }

    // Replaces what init stored, even when no sub-project was found; writeMakefileBody chooses its
    // layout by this value.
    ProStringList &templateAssign = variable("TEMPLATE_ASSIGN");
    templateAssign.clear();
    templateAssign.append(ProString("subdirs"));
}

// Returns one assignment, or empty text for an empty list, so that unused variables leave no line.
// Both special endings are 7 characters long and are cut off: TEMPLATE_ASSIGN becomes "TEMPLATE =
// ", CONFIG_REMOVE "CONFIG -= ", and SOURCES stays "SOURCES += ".
ZString ProjectGenerator::writeVariable(const ProKey &name)
{
    const ProStringList &values = project->valuesRef(name);
    if (values.isEmpty())
        return ZString();

    const ZString key = name.toZString();
    ZString lhs;
    if (key.endsWith(ZLatin1String("_REMOVE")))
        lhs = key.left(key.size() - 7) + latin1(" -= ");
    else if (key.endsWith(ZLatin1String("_ASSIGN")))
        lhs = key.left(key.size() - 7) + latin1(" = ");
    else
        lhs = key + latin1(" += ");

    // Every value is written so that it reads back as itself: blanks, "$", "#"
    // and quotes in file names stay text.
    ZStringList quoted;
    for (const ProString &value : values)
        quoted.append(quoteValue(value));
    ZString joined = quoted.join(ZChar(' '));
    // Beyond 80 characters each value gets its own line, indented to the width of the left side.
    // "SOURCES += " takes 11, so 69 characters of values stay on one line and 70 are broken up. A
    // single value has no joint to break at and stays whole.
    if (lhs.size() + joined.size() > 80)
        joined = quoted.join(latin1(" \\\n") + ZString(lhs.size(), ZChar(' ')));
    return lhs + joined + ZChar('\n');
}

// Needs the variables as init left them. A subdirs project gets only SUBDIRS after its template;
// any other gets its target, settings and file lists. The globals' before and after texts enclose
// either form.
bool ProjectGenerator::writeMakefileBody(ZTextStream &t)
{
    const ZString rule(70, ZChar('#'));
    t << rule << "\n";
    t << "# Automatically generated by vorn (3.1) "
      << ZDateTime::currentDateTime().toString(Zu::TextDate) << "\n";
    t << rule << "\n\n";

    const ZString &before = Option::globals->commandTexts[VornGlobals::PlaceBefore];
    if (!before.isEmpty())
        t << before << "\n";

    t << writeVariable(ProKey("TEMPLATE_ASSIGN"));
    if (project->first(ProKey("TEMPLATE_ASSIGN")) == "subdirs") {
        t << "\n# Directories\n";
        t << writeVariable(ProKey("SUBDIRS"));
    } else {
        // The target is named after the output file; an empty name or "-" gives no usable name, so
        // "unknown" stands in.
        ZString target = ZFileInfo(Option::outputFile.fileName()).completeBaseName();
        if (target.isEmpty() || target == ZLatin1String("-"))
            target = latin1("unknown");
        ProStringList &targetAssign = variable("TARGET_ASSIGN");
        targetAssign.clear();
        targetAssign.append(ProString(target));
        for (const char *name : { "TARGET_ASSIGN", "CONFIG", "CONFIG_REMOVE", "INCLUDEPATH" })
            t << writeVariable(ProKey(name));
        t << "\n";
        t << "# The following define makes your compiler warn you if you use any\n"
             "# feature of Zu which has been marked as deprecated (the exact warnings\n"
             "# depend on your compiler). Please consult the documentation of the\n"
             "# deprecated API in order to know how to port your code away from it.\n"
             "DEFINES += ZU_DEPRECATED_WARNINGS\n"
             "\n"
             "# You can also make your code fail to compile if you use deprecated APIs.\n"
             "# In order to do so, uncomment the following line.\n"
             "# You can also select to disable deprecated APIs only up to a certain version "
             "of Zu.\n"
             "#DEFINES += ZU_DISABLE_DEPRECATED_BEFORE=0x060000    # disables all the APIs "
             "deprecated before Zu 6.0.0\n"
             "\n";
        t << "# Input\n";
        for (const char *name : { "HEADERS", "FORMS", "LEXSOURCES", "YACCSOURCES", "SOURCES",
                 "RESOURCES", "TRANSLATIONS" })
            t << writeVariable(ProKey(name));
    }

    const ZString &after = Option::globals->commandTexts[VornGlobals::PlaceAfter];
    if (!after.isEmpty())
        t << after << "\n";
    t.flush();
    return true;
}

// Settles the file's name when none or a directory was given, and must do so before the base class
// opens it. In "/work/demo" the name is "demo" plus the project extension, put in the output
// directory if a directory was named and otherwise left without one.
bool ProjectGenerator::openOutputFile(ZSaveFile &file, const ZString &buildName)
{
    // -o naming a directory: the driver has made it the output directory, so the
    // file goes there, named after the current directory.
    const bool namesDirectory
        = !file.fileName().isEmpty() && cachedFileInfo(file.fileName()).isDir();
    if (namesDirectory || file.fileName().isEmpty()) {
        const ZString prefix = namesDirectory ? Option::outputDir + ZChar('/') : ZString();
        file.setFileName(prefix + lastSegment(currentDirectory()) + Option::proExtension);
    }
    return MakefileGenerator::openOutputFile(file, buildName);
}
