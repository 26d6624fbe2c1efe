// The variable block of a Unix build makefile: compilers, flags and tools, the
// object directory, the file lists and target names, the custom variables, the
// default goal, and the dependency files make includes when the compiler writes
// them.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "zregexp.h"
#include "ztextstream.h"

namespace {

// Cuts the first of the extensions the source ends with off *stem; false when it
// ends with none.
bool stemWithout(const ZString &source, const ZStringList &extensions, ZString *stem)
{
    // The first extension in list order that fits wins. With ".cpp" in the list, "dir/a.cpp" gives
    // "dir/a". When nothing fits, *stem keeps its old value, so callers must test the result
    // before using it.
    for (const ZString &extension : extensions) {
        if (source.endsWith(extension)) {
            *stem = source.left(source.size() - extension.size());
            return true;
        }
    }
    return false;
}

} // namespace

// The calls run in a fixed order. The incremental decision in state is made first, because
// writeObjectsVariable() reads it, and is narrowed once the objects have been sorted. The goal
// "first" is written ahead of the dependency rules, whose targets must not come before it.
void UnixMakefileGenerator::writeUnixVariables(ZTextStream &t, UnixBodyState &state)
{
    // A first answer, from the configuration alone: it needs the option, at least one pattern, and
    // a project that is an application or at least not a static library. Whether the patterns fit
    // any object is not known yet.
    state.incrementalLink = configActive("incremental")
        && !project->isEmpty(key(Var::VORN_INCREMENTAL))
        && (!project->isEmpty(key(Var::VORN_APP_FLAG)) || !configActive("staticlib"));

    // --- Compiler, tools and options ---
    t << "####### Compiler, tools and options\n\n";
    t << "CC            = " << variableLine(key(Var::VORN_CC)) << endl;
    t << "CXX           = " << variableLine(key(Var::VORN_CXX)) << endl;
    // The exported defines first, followed by a blank only when there are any.
    t << "DEFINES       = "
      << variableGlue(key(Var::PRL_EXPORT_DEFINES), latin1("-D"), latin1(" -D"), latin1(" "))
      << variableGlue(key(Var::DEFINES), latin1("-D"), latin1(" -D"), ZString()) << endl;
    // DEFINES stays a make reference here and in CXXFLAGS, so a value given on make's command line
    // reaches both compilers.
    t << "CFLAGS        = " << variableLine(key(Var::VORN_CFLAGS)) << " $(DEFINES)\n";
    t << "CXXFLAGS      = " << variableLine(key(Var::VORN_CXXFLAGS)) << " $(DEFINES)\n";

    t << "INCPATH       =";
    {
        const ZString systemFlag = variableLine(key(Var::VORN_CFLAGS_ISYSTEM));
        const ProStringList includes = project->values(key(Var::INCLUDEPATH));
        for (const ProString &value : includes) {
            // An empty entry would leave a bare -I, which takes the next argument as its
            // directory.
            if (value.isEmpty())
                continue;
            const ZString include = value.toZString();
            // The system flag is set off by blanks and the path follows as an argument of its own,
            // while -I is joined to its path. With the flag "-isystem", a system directory
            // /opt/inc gives " -isystem /opt/inc" and another directory gives " -I/opt/inc".
            // Without a flag, system directories are passed with -I too.
            if (!systemFlag.isEmpty() && inSystemIncludeDir(include))
                t << " " << systemFlag << " ";
            else
                t << " -I";
            t << escapeFilePath(include);
        }
        if (!project->isEmpty(key(Var::VORN_FRAMEWORKPATH_FLAGS)))
            t << " " << variableLine(key(Var::VORN_FRAMEWORKPATH_FLAGS));
    }
    t << endl;

    writeToolVariables(t);

    // A static library is archived rather than linked, so it gets no linker variables; AR and
    // RANLIB below are written in either case.
    if (!configActive("staticlib")) {
        t << "LINK          = " << variableLine(key(Var::VORN_LINK)) << endl;
        t << "LFLAGS        = " << variableLine(key(Var::VORN_LFLAGS)) << endl;
        // Make expands SUBLIBS to nothing when it is not defined. The public libraries come before
        // the private ones, and linkers may resolve symbols in that order.
        t << "LIBS          = $(SUBLIBS) " << valueLine(fixLibFlags(key(Var::VORN_LIBS))) << " "
          << valueLine(fixLibFlags(key(Var::VORN_LIBS_PRIVATE))) << endl;
    }
    t << "AR            = " << variableLine(key(Var::VORN_AR)) << endl;
    t << "RANLIB        = " << variableLine(key(Var::VORN_RANLIB)) << endl;
    t << "SED           = " << variableLine(key(Var::VORN_STREAM_EDITOR)) << endl;
    t << "STRIP         = " << variableLine(key(Var::VORN_STRIP)) << endl;
    t << endl;

    // --- Output directory ---
    t << "####### Output directory\n\n";
    if (!project->isEmpty(key(Var::OBJECTS_DIR)))
        t << "OBJECTS_DIR   = " << escapedVariableLine(key(Var::OBJECTS_DIR)) << endl;
    else
        t << "OBJECTS_DIR   = ./\n";
    t << endl;

    // --- Files ---
    t << "####### Files\n\n";
    t << "SOURCES       = " << escapedVariableBlock(key(Var::SOURCES)) << " "
      << escapedVariableBlock(key(Var::GENERATED_SOURCES)) << endl;
    // This may set state.incrementalObjects, which the narrowing of incrementalLink below depends
    // on.
    writeObjectsVariable(t, state);
    // Only what the copy of "distdir" puts inside the distribution folder.
    t << "DIST          = " << stringBlock(escapeFilePaths(distributedFiles(key(Var::DISTFILES))))
      << " " << stringBlock(escapeFilePaths(distributedFiles(key(Var::HEADERS)))) << " "
      << stringBlock(escapeFilePaths(distributedFiles(key(Var::SOURCES)))) << endl;
    t << "VORN_TARGET   = " << escapedVariableLine(key(Var::VORN_ORIG_TARGET)) << endl;
    {
        // A trailing backslash would join the next line to this one.
        ZString destDir = escapedVariableLine(key(Var::DESTDIR));
        // For example, a value ending in "out\" is written as "out\\", and the newline after it
        // then ends the assignment.
        if (destDir.endsWith(ZChar('\\')))
            destDir += ZChar('\\');
        t << "DESTDIR       = " << destDir << endl;
    }
    writeTwoFormVariable(t, "TARGET        = ", project->values(key(Var::TARGET)), false);
    writeTargetNameVariables(t);

    writeCompilerVariables(t);
    writeCustomVariables(t);
    t << endl;

    // The link stays incremental only if the objects were really split in two. If the patterns
    // matched none or all of them, the ordinary link is used. This has to follow
    // writeObjectsVariable(), which raises incrementalObjects but does not clear it.
    state.incrementalLink = state.incrementalLink && state.incrementalObjects;

    // Make reads these files after the variables above, so a plain assignment in one of them
    // replaces the value written here.
    const ProStringList includes = project->values(key(Var::VORN_EXTRA_INCLUDES));
    for (const ProString &include : includes)
        t << "include " << projectRuleText(include.toZString()) << endl;

    // Make takes the first ordinary target it meets as the default goal, so this line must stay
    // ahead of the dependency rules. With no_default_goal_deps the target gets no prerequisite
    // here.
    t << "first:" << (configActive("no_default_goal_deps") ? "" : " all") << "\n";

    if (includeDepFiles)
        writeDependencyFileRules(t);
}

// Writes OBJECTS as a whole for an ordinary link. For an incremental one it splits the list into
// OBJECTS and INCREMENTAL_OBJECTS, and reports a real split through state.incrementalObjects.
void UnixMakefileGenerator::writeObjectsVariable(ZTextStream &t, UnixBodyState &state)
{
    const ProStringList objects = project->values(key(Var::OBJECTS));
    if (!state.incrementalLink) {
        writeTwoFormVariable(t, "OBJECTS       = ", objects, true);
        return;
    }

    // Objects that a VORN_INCREMENTAL pattern finds anywhere in their name are
    // linked incrementally; the others are written at once, one per line.
    ZList<ZRegExp> patterns;
    const ProStringList incremental = project->values(key(Var::VORN_INCREMENTAL));
    for (const ProString &pattern : incremental)
        patterns.append(ZRegExp(pattern.toZString(), Zu::CaseSensitive, ZRegExp::Wildcard));

    t << "OBJECTS       = ";
    ProStringList incrementalObjects;
    for (const ProString &object : objects) {
        const ZString name = object.toZString();
        bool matched = false;
        for (const ZRegExp &pattern : patterns) {
            // The search is not anchored: the pattern "gen_*" matches "obj/gen_a.o" at position 4.
            // One matching pattern is enough.
            if (pattern.indexIn(name) != -1) {
                matched = true;
                break;
            }
        }
        if (matched)
            incrementalObjects.append(object);
        else
            t << "\\\n\t\t" << name;
    }
    // When all objects matched, the loop has written nothing after "OBJECTS = ", so the whole list
    // goes there and the flag stays unset. An empty object list takes this path too, as 0 equals
    // 0.
    if (incrementalObjects.size() == objects.size()) {
        t << valueBlock(escapeFilePaths(incrementalObjects)) << endl;
        return;
    }
    t << endl;
    // With three objects and one match, two are already in OBJECTS and the third goes here. With
    // no match the flag stays unset and the caller falls back to an ordinary link.
    if (!incrementalObjects.isEmpty()) {
        t << "INCREMENTAL_OBJECTS = " << valueBlock(escapeFilePaths(incrementalObjects)) << endl;
        state.incrementalObjects = true;
    }
}

// Chooses the name variables by the kind of target; the versioned names are written for shared
// libraries that are not plugins.
void UnixMakefileGenerator::writeTargetNameVariables(ZTextStream &t)
{
    const auto line = [&](const char *label, const char *variable) {
        t << label << escapedVariableLine(key(variable)) << endl;
    };
    // Tested before staticlib, so a project configured as both still gets TARGETD, which here is
    // the plain TARGET.
    if (configActive("plugin")) {
        line("TARGETD       = ", Var::TARGET);
        return;
    }
    // Applications and static libraries have only TARGET.
    if (configActive("staticlib") || !project->isEmpty(key(Var::VORN_APP_FLAG)))
        return;

    writeTwoFormVariable(t, "TARGETA       = ", project->values(key(Var::TARGETA)), false);
    if (!project->isEmpty(key(Var::VORN_BUNDLE))) {
        line("TARGETD       = ", Var::TARGET_x_y);
        line("TARGET0       = ", Var::TARGET_);
    } else if (!configActive("unversioned_libname")) {
        // A library with unversioned_libname that is no bundle reaches neither branch and is left
        // with TARGETA alone.
        line("TARGET0       = ", Var::TARGET_);
        // The full set points TARGETD at the x_y_z name and adds the two shorter ones. The other
        // form has a single versioned name, TARGET_x, and so no TARGET1 or TARGET2.
        if (project->isEmpty(key(Var::VORN_HPUX_SHLIB))) {
            line("TARGETD       = ", Var::TARGET_x_y_z);
            line("TARGET1       = ", Var::TARGET_x);
            line("TARGET2       = ", Var::TARGET_x_y);
        } else {
            line("TARGETD       = ", Var::TARGET_x);
        }
    }
}

void UnixMakefileGenerator::writeDependencyFileRules(ZTextStream &t)
{
    // Looked up for each file: scanning a source may change the project's map.
    const auto cleanAtDistclean = [this](const ZString &file) {
        project->valuesRef(key(Var::VORN_DISTCLEAN)).append(ProString(file));
    };

    // The compiler writes each object's dependency file beside it while it
    // compiles; make reads those that exist.
    if (configActive("gcc_MD_depends")) {
        // The "$" ties the match to the end of the name: with the extension ".o", "obj/main.o"
        // becomes "obj/main.d".
        const ZRegExp objectExtension(
            Option::objExtension + ZChar('$'), Zu::CaseSensitive, ZRegExp::RegExp);
        const ProStringList objects = project->values(key(Var::OBJECTS));
        for (const ProString &object : objects) {
            ZString dependencyFile = object.toZString();
            dependencyFile.replaceRegExp(objectExtension, latin1(".d"));
            // The leading "-" lets make go on when the file does not exist, as before the first
            // build.
            t << "-include " << escapeDependencyPath(dependencyFile) << endl;
            cleanAtDistclean(dependencyFile);
        }
        return;
    }

    // Otherwise a pattern rule has the compiler print each source's dependencies
    // into a file below .deps/ in the object directory.
    ZString commandTail = variableLine(key(Var::VORN_CFLAGS_DEPS)) + ZChar(' ')
        + variableGlue(key(Var::DEFINES), latin1("-D"), latin1(" -D"), ZString())
        + variableGlue(key(Var::PRL_EXPORT_DEFINES), latin1(" -D"), latin1(" -D"), ZString());
    if (!project->isEmpty(key(Var::VORN_ABSOLUTE_SOURCE_PATH)))
        commandTail += latin1(" -I") + escapedVariableLine(key(Var::VORN_ABSOLUTE_SOURCE_PATH))
            + ZChar(' ');
    commandTail += latin1(" $(INCPATH) ")
        + escapedVariableGlue(key(Var::DEPENDPATH), latin1("-I"), latin1(" -I"), ZString());

    // Unset gives an empty text, not the "./" written to the makefile. ".deps/" is appended
    // directly, so a directory that is set must end with its separator: "obj/" gives "obj/.deps/".
    const ZString objectDir = project->isEmpty(key(Var::OBJECTS_DIR))
        ? ZString()
        : project->first(key(Var::OBJECTS_DIR)).toZString();
    // Both sides of a pattern rule take a "%" of a name escaped.
    const ZString objectDirDependency = escapeTargetPath(objectDir);
    const ZString sourceDir = escapeTargetPath(fixifyPath(currentDirectory(), FixifyDefault, true));

    t << "###### Dependencies\n\n";
    // Each extension text also ends the rule line and starts the recipe with its tab. The "@"
    // keeps make from echoing the command.
    const struct
    {
        const char *extension;
        const char *compiler;
    } patternRules[] = { { "/%.cpp\n\t", "@$(CXX) " }, { "/%.c\n\t", "@$(CC) " } };
    for (const auto &rule : patternRules) {
        t << objectDirDependency << ".deps/%.d: " << sourceDir << rule.extension;
        if (configActive("echo_depend_creation"))
            t << "@echo Creating depend for $<\n\t";
        // The directory is made first because the stem may hold subdirectories and the redirection
        // creates none. The sed step puts the object directory before the target the compiler
        // prints: for the stem "sub/main" and "obj/", "main.o:" becomes "obj/main.o:". Otherwise
        // the dependencies would belong to a target that is not the object built.
        t << makeDirCommand(latin1("$(@D)"), false) << "\n\t" << rule.compiler << commandTail
          << " $< | sed \"s,^\\($(*F).o\\):," << objectDir << "\\1:,g\" >$@\n\n";
    }

    // Sources that a reflection header or source depends on: their dependency file
    // must wait for those files to be generated.
    const ZRegExp generatedInput(latin1("((^|/)") + Option::hReflcModifier + ZChar('|')
            + Option::cppReflcExtension + latin1("$)"),
        Zu::CaseSensitive, ZRegExp::RegExp);
    static const char *const sourceVariables[] = { Var::SOURCES, Var::GENERATED_SOURCES };
    for (const char *variable : sourceVariables) {
        // A copy of the list, so the loop is not disturbed when scanning a source changes the
        // project's map.
        const ProStringList sources = project->values(key(variable));
        for (const ProString &value : sources) {
            if (value.isEmpty())
                continue;
            const ZString source = value.toZString();
            ZString stem;
            // A source with neither a C nor a C++ extension gets no dependency file.
            if (!stemWithout(source, Option::cExtensions, &stem)
                && !stemWithout(source, Option::cppExtensions, &stem))
                continue;

            // This has to yield a name the pattern rules can match: the same prefix and ".d"
            // around the stem, as in "obj/.deps/main.d" for "main.cpp".
            const ZString dependencyFile = objectDir + latin1(".deps/")
                + fixifyPath(stem, FixifyFromBuildDir | FixifyToSourceDir, true) + latin1(".d");
            ZStringList generated;
            const ZStringList &dependencies = sourceDependencies(source);
            for (const ZString &dependency : dependencies) {
                if (generatedInput.indexIn(dependency) != -1)
                    generated.append(escapeDependencyPath(dependency));
            }
            // A rule without a recipe adds prerequisites and leaves the recipe to the pattern
            // rule. Without it, make could run the compiler on the source before the generated
            // files it includes exist.
            if (!generated.isEmpty())
                t << escapeTargetPath(dependencyFile) << ": " << generated.join(ZChar(' ')) << endl;
            // Make tries to remake a missing or outdated included file through the pattern rule,
            // then reads the makefile again with the result.
            t << "-include " << escapeDependencyPath(dependencyFile) << endl;
            cleanAtDistclean(dependencyFile);
        }
    }
}
