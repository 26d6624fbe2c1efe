// The opening of the application and library project file: the header, the
// regeneration makefile with the "Zu Vorn" phase that re-runs the tool from an
// Xcode build, and the file references, build files and navigator groups of
// every source, header, extra-compiler input and included file.
#include "generators/mac/pbxsourcegroup.h"
#include "generators/mac/projectbuildermakefilegenerator.h"
#include "generators/projectvariables.h"

#include "ioutils.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zmap.h"
#include "zsavefile.h"
#include "zset.h"
#include "ztextstream.h"

namespace {

// Whether the path ends in the extension; an empty extension names none.
bool hasExtension(const ZString &path, const ZString &extension)
{
    return !extension.isEmpty() && path.endsWith(extension);
}

bool hasAnyExtension(const ZString &path, const ZStringList &extensions)
{
    for (const ZString &extension : extensions) {
        if (hasExtension(path, extension))
            return true;
    }
    return false;
}

// The lastKnownFileType of a file reference; null for a file of no known type.
ZString fileType(const ZString &path)
{
    if (hasAnyExtension(path, Option::cppExtensions))
        return ZString::fromLatin1("sourcecode.cpp.cpp");
    if (hasAnyExtension(path, Option::cExtensions))
        return ZString::fromLatin1("sourcecode.c.c");
    if (hasAnyExtension(path, Option::hExtensions))
        return ZString::fromLatin1("sourcecode.c.h");
    if (hasExtension(path, Option::objcxxExtension))
        return ZString::fromLatin1("sourcecode.cpp.objcpp");
    if (hasExtension(path, Option::objcExtension))
        return ZString::fromLatin1("sourcecode.c.objc");
    if (path.endsWith(ZLatin1String(".framework")))
        return ZString::fromLatin1("wrapper.framework");
    if (path.endsWith(ZLatin1String(".a")))
        return ZString::fromLatin1("archive.ar");
    if (path.endsWith(ZLatin1String(".pro")) || path.endsWith(ZLatin1String(".zrc")))
        return ZString::fromLatin1("text");
    return ZString();
}

// Whether Xcode compiles the file into object code by its name alone.
bool compilesToObject(const ZString &path)
{
    return hasExtension(path, Option::objcExtension) || hasExtension(path, Option::objcxxExtension)
        || hasAnyExtension(path, Option::cExtensions)
        || hasAnyExtension(path, Option::cppExtensions);
}

// A list of object keys that takes each key once; membership is a set lookup, so
// long source lists stay linear.
class KeyList
{
public:
    KeyList() { }
    explicit KeyList(const ProStringList &keys) : keys(keys)
    {
        for (const ProString &k : keys)
            members.insert(k.toZString());
    }
    bool contains(const ZString &k) const { return members.contains(k); }
    // False when the key was there already.
    bool add(const ZString &k)
    {
        if (members.contains(k))
            return false;
        members.insert(k);
        keys.append(ProString(k));
        return true;
    }

    ProStringList keys;

private:
    ZSet<ZString> members;
};

} // namespace

void ProjectBuilderMakefileGenerator::writeProjectHeader(ZTextStream &t)
{
    t << "// !$*UTF8*$!\n";
    t << "{\n";
    writeLine(t, 1, writeSetting("archiveVersion", "1", Bare));
    t << "\tclasses = {\n\t};\n";
    writeLine(t, 1,
        writeSetting(ZString::fromLatin1("objectVersion"),
            ProString(ZString::number(projectFormatVersion())), Bare));
    t << "\tobjects = {\n";
}

bool ProjectBuilderMakefileGenerator::writeRegenerationPhase(ZTextStream &t)
{
    if (configActive("no_autovorn"))
        return true;

    const ZString makefilePath
        = bundlePath + Option::dirSeparator + ZLatin1String("zu_makevorn.mak");
    {
        ZSaveFile makefile(makefilePath);
        if (!openAuxMakefile(makefile))
            return false;
        ZTextStream mt(&makefile);
        writeHeaderBlock(mt);
        mt << "VORN     = " << variableLine(key(Var::VORN_VORN)) << "\n";
        writeRegenerateRules(mt, false);
        // The "vorn" target depends on FORCE: without a rule for it make stops.
        mt << "FORCE:\n";
        if (!closeAuxMakefile(makefile, mt))
            return false;
    }

    const ZString phaseKey = objectKey(ZString::fromLatin1("VORN_PBX_MAKEVORN_BUILDPHASE"));
    const ZString fixedPath = fixifyPath(makefilePath, FixifyDefault, true);
    project->valuesRef(key(Var::VORN_PBX_PRESCRIPT_BUILDPHASES)).append(ProString(phaseKey));

    writeShellScriptPhase(
        t, phaseKey, ZString::fromLatin1("Zu Vorn"), auxMakefileCommand(fixedPath));
    return true;
}

void ProjectBuilderMakefileGenerator::collectIncludedFiles()
{
    const ProKey includedKey = key(Var::VORN_INTERNAL_INCLUDED_FILES);
    ProStringList &included = project->valuesRef(includedKey);
    // The project file's name is relative to the project's directory, where the
    // tool runs, not to the output directory the list is read against below.
    included.prepend(ProString(fixifyPath(project->projectFile(), FixifyAbsolute, true)));
    const ZStringList absolute
        = fixifyPaths(included.toZStringList(), FixifyFromBuildDir | FixifyAbsolute, true);
    ProStringList fixed;
    for (const ZString &file : absolute)
        fixed.append(ProString(file));
    project->valuesRef(includedKey) = fixed;
}

ZString ProjectBuilderMakefileGenerator::applicationIconFile()
{
    if (project->first(key(Var::TEMPLATE)) != "app" || project->isEmpty(key(Var::ICON)))
        return ZString();
    return fixifyPath(project->first(key(Var::ICON)).toZString(), FixifyAbsolute, true);
}

void ProjectBuilderMakefileGenerator::writeSourceGroups(ZTextStream &t)
{
    // The lists in the order their files are written: a file listed twice is
    // written for the first list only.
    ZList<PbxSourceGroup> sourceGroups;
    sourceGroups.append(PbxSourceGroup(ZString::fromLatin1(Var::SOURCES), true, ZString(), false));
    sourceGroups.append(
        PbxSourceGroup(ZString::fromLatin1(Var::GENERATED_SOURCES), true, ZString(), false));
    sourceGroups.append(
        PbxSourceGroup(ZString::fromLatin1(Var::GENERATED_FILES), false, ZString(), false));
    sourceGroups.append(PbxSourceGroup(ZString::fromLatin1(Var::HEADERS), false, ZString(), false));

    // Inputs of extra compilers. Xcode compiles an object-producing compiler's
    // output itself, so that input leaves the compiler's list and the
    // preprocessing makefile no longer runs the compiler for it.
    const ProStringList compilers = project->values(key(Var::VORN_EXTRA_COMPILERS));
    for (const ProString &compiler : compilers) {
        if (project->isEmpty(key(compiler, Var::Member::output)))
            continue;
        ProStringList inputs = project->valuesRef(key(compiler, Var::Member::input));
        for (int index = 0; index < inputs.size();) {
            const ProString inputVariable = inputs.at(index);
            if (project->isEmpty(ProKey(inputVariable))) {
                ++index;
                continue;
            }
            bool isObject = !project->values(key(compiler, Var::Member::CONFIG))
                                 .contains(ProString("no_link"));
            if (!isObject) {
                bool listed = false;
                for (const PbxSourceGroup &group : sourceGroups)
                    listed = listed || group.key == inputVariable.toZString();
                if (listed) {
                    ++index;
                    continue;
                }
            }
            const ProStringList variableOut
                = project->values(key(compiler, Var::Member::variable_out));
            for (const ProString &out : variableOut)
                isObject = isObject && out == "OBJECT";
            sourceGroups.append(
                PbxSourceGroup(inputVariable.toZString(), true, compiler.toZString(), isObject));
            if (isObject)
                inputs.removeAt(index);
            else
                ++index;
        }
        project->valuesRef(key(compiler, Var::Member::input)) = inputs;
    }
    sourceGroups.append(PbxSourceGroup(
        ZString::fromLatin1(Var::VORN_INTERNAL_INCLUDED_FILES), false, ZString(), false));

    const ZString iconFile = applicationIconFile();
    const ZString &separator = Option::dirSeparator;
    const bool flat = configActive("flat");
    ZSet<ZString> writtenFiles;
    ZMap<ZString, KeyList> groupChildren;
    KeyList groups(project->valuesRef(key(Var::VORN_PBX_GROUPS)));
    ProStringList objectBuildFiles = project->valuesRef(key(Var::VORN_PBX_OBJ));

    for (const PbxSourceGroup &group : sourceGroups) {
        const ProKey groupListKey(ZLatin1String("VORN_PBX_") + group.key);
        KeyList groupList(project->valuesRef(groupListKey));
        ZStringList files
            = fixifyPaths(group.files(project), FixifyFromBuildDir | FixifyAbsolute, true);
        // An application's icon is built with its sources; the project names it
        // from its own folder.
        if (group.key == ZLatin1String(Var::SOURCES) && !iconFile.isEmpty())
            files.append(iconFile);
        for (const ZString &file : files) {
            if (!group.compiler.isNull() && !extraCompilerAccepts(ProString(group.compiler), file))
                continue;
            if (hasExtension(file, Option::prlExtension))
                continue;
            if (writtenFiles.contains(file))
                continue;
            writtenFiles.insert(file);

            const ZString fileKey = objectKey(file);
            ZString name = file.section(separator, -1, -1);

            // Placement: below folder groups that mirror the file's directories
            // under the source (or else build) directory; in the group's root
            // for flat projects and files outside both trees.
            bool inRoot = true;
            if (!flat) {
                ZString relative = fixifyPath(file, FixifyToSourceDir | FixifyRelative, true);
                if (ZDir::isRelativePath(relative) && relative.startsWith(ZLatin1String("../")))
                    relative = fixifyPath(file, FixifyRelative, true);
                const bool root = !ZDir::isRelativePath(relative)
                    || relative.startsWith(ZLatin1String("../"))
                    || relative.indexOf(separator) == -1;
                if (!root) {
                    ZString parent = ZLatin1String("VORN_PBX_") + group.groupName
                        + ZLatin1String("_HEIR_GROUP");
                    const ZStringList sections = relative.split(separator);
                    name = sections.last();
                    for (int i = 0; i < sections.size() - 1; ++i) {
                        const ZString folder = parent + separator + sections.at(i);
                        const ZString folderKey = objectKey(folder);
                        (i == 0 ? groupList : groupChildren[parent]).add(folderKey);
                        parent = folder;
                    }
                    if (!groupChildren[parent].add(fileKey))
                        continue;
                    inRoot = false;
                }
            }
            if (inRoot && !groupList.add(fileKey))
                continue;

            t << "\t\t" << fileKey << " = {\n";
            writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
            writeLine(t, 3, writeSetting(ZString::fromLatin1("path"), ProString(file)));
            if (name != file)
                writeLine(t, 3, writeSetting(ZString::fromLatin1("name"), ProString(name)));
            writeLine(t, 3, writeSetting("sourceTree", "<absolute>"));
            const ZString type = fileType(file);
            if (!type.isNull())
                writeLine(
                    t, 3, writeSetting(ZString::fromLatin1("lastKnownFileType"), ProString(type)));
            t << "\t\t};\n";

            if (!group.buildable)
                continue;
            const ZString buildKey = objectKey(file + ZLatin1String(".BUILDABLE"));
            t << "\t\t" << buildKey << " = {\n";
            writeLine(t, 3, writeSetting(ZString::fromLatin1("fileRef"), ProString(fileKey)));
            writeLine(t, 3, writeSetting("isa", "PBXBuildFile", Bare));
            t << "\t\t\tsettings = {\n";
            writeLine(
                t, 4, writeSetting(ZString::fromLatin1("ATTRIBUTES"), ProStringList(), List, 5));
            t << "\t\t\t};\n";
            t << "\t\t};\n";
            if (group.objectOutput || compilesToObject(file))
                objectBuildFiles.append(ProString(buildKey));
        }

        project->valuesRef(groupListKey) = groupList.keys;
        if (!groupList.keys.isEmpty()) {
            groups.add(objectKey(group.groupName));
            KeyList &children = groupChildren[group.groupName];
            for (const ProString &child : groupList.keys)
                children.add(child.toZString());
        }
    }
    project->valuesRef(key(Var::VORN_PBX_OBJ)) = objectBuildFiles;
    project->valuesRef(key(Var::VORN_PBX_GROUPS)) = groups.keys;

    for (auto entry = groupChildren.constBegin(); entry != groupChildren.constEnd(); ++entry) {
        t << "\t\t" << objectKey(entry.key()) << " = {\n";
        writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
        writeLine(t, 3, writeSetting(ZString::fromLatin1("children"), entry.value().keys, List, 4));
        writeLine(t, 3,
            writeSetting(
                ZString::fromLatin1("name"), ProString(entry.key().section(separator, -1, -1))));
        writeLine(t, 3, writeSetting("sourceTree", "<group>"));
        t << "\t\t};\n";
    }
}
