// The build rules of a Unix makefile: the sub-library list, the rules that
// rebuild libraries tracked through their prl files, the link rules of
// applications, aux projects and static libraries (shared libraries have theirs
// in unixmakefilegenerator_linkrules.cpp) and the regeneration rules.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornmetainfo.h"
#include "vornproject.h"
#include "workingdirectory.h"

#include "latin1text.h"
#include "ztextstream.h"

// Writes the part of the makefile that builds the project's target. writeBuildRules() steers the
// steps, which share a UnixBodyState: writePrlDependencyRules() collects library files in
// prlDependencies, and writeApplicationRules() puts them among the target's prerequisites, so the
// prl rules have to come first. allPrerequisites starts as the makefile's own path and an
// incremental link prepends its file, so that value must be set before the link rules are chosen.
// The rules for applications and static libraries also leave the target's name in allTargets.
void UnixMakefileGenerator::writeBuildRules(ZTextStream &t, UnixBodyState &state)
{
    t << "####### Build rules\n\n";

    if (!project->isEmpty(key(Var::SUBLIBS))) {
        t << "SUBLIBS       = ";
        const ProStringList subLibraries = project->values(key(Var::SUBLIBS));
        for (const ProString &name : subLibraries)
            t << escapeFilePath(subLibraryArchive(name)) << " ";
        t << endl << endl;
    }

    if ((configActive("depend_prl") || configActive("fast_depend_prl"))
        && !project->isEmpty(key(Var::VORN_PRL_INTERNAL_FILES)))
        writePrlDependencyRules(t, state);

    state.allPrerequisites
        = escapeDependencyPath(fixifyPath(Option::outputFile.fileName(), FixifyDefault, true));

    // An aux project takes the application branch even without VORN_APP_FLAG, since that branch
    // can write a rule that has prerequisites but no link command. This test precedes staticlib,
    // so a project that has both settings is handled as an application.
    if (!project->isEmpty(key(Var::VORN_APP_FLAG)) || project->first(key(Var::TEMPLATE)) == "aux")
        writeApplicationRules(t, state);
    else if (configActive("staticlib"))
        writeStaticLibraryRules(t, state);
    else
        writeLibraryLinkRules(t, state);

    writeRegenerateRules(t, false);
}

void UnixMakefileGenerator::writePrlDependencyRules(ZTextStream &t, UnixBodyState &state)
{
    // With fast_depend_prl the library's rule has no prerequisites, so make runs it just when the
    // library file does not exist. Without it the rule depends on FORCE, and the build in the
    // library's own folder decides what is out of date.
    const bool fast = configActive("fast_depend_prl");
    const ProStringList prlFiles = project->values(key(Var::VORN_PRL_INTERNAL_FILES));
    for (const ProString &value : prlFiles) {
        const ZString prlFile = value.toZString();
        VornMetaInfo library(project);
        // A library whose prl file cannot be read, or which names no build folder, gets no rule
        // and adds nothing to prlDependencies: there would be no folder to run make in.
        if (!library.readLibrary(prlFile) || library.isEmpty(key(Var::VORN_PRL_BUILD_DIR)))
            continue;
        // The library is taken to lie beside its prl file. For "../core/libcore.prl" and the
        // separator "/", the last separator is at 7, so left(8) gives "../core/"; a target named
        // "libcore.a" then becomes "../core/libcore.a". Without a separator the folder stays
        // empty.
        const int separator = prlFile.lastIndexOf(Option::dirSeparator);
        const ZString directory
            = separator == -1 ? ZString() : prlFile.left(separator + Option::dirSeparator.size());
        const ZString target = directory + library.first(key(Var::VORN_PRL_TARGET)).toZString();
        // The space goes in front of each entry, so the list can grow entry by entry and stay
        // empty when no library qualifies.
        state.prlDependencies += ZChar(' ');
        state.prlDependencies += escapeDependencyPath(target);
        // The recipe enters the build folder in a subshell and calls $(MAKE) rather than a fixed
        // program name, so that make passes its options and job control on to the inner run.
        t << escapeTargetPath(target)
          << (fast ? ":\n\t@echo \"Creating '" : ": FORCE\n\t@echo \"Creating/updating '") << target
          << "'\"\n\t"
          << "(cd " << escapeFilePath(library.first(key(Var::VORN_PRL_BUILD_DIR)).toZString())
          << ";"
          << "$(MAKE))\n";
    }
}

void UnixMakefileGenerator::writeApplicationRules(ZTextStream &t, UnixBodyState &state)
{
    // The directory the target is linked into, inside its bundle for a bundle.
    const ZString destDir = linkDirectory();
    const ZString preLink = variableLine(key(Var::VORN_PRE_LINK));
    const ZString postLink = variableLine(key(Var::VORN_POST_LINK));
    const ZString outputFlag = variableLine(key(Var::VORN_LINK_O_FLAG));

    if (state.incrementalLink) {
        // TARGET already carries its folder here, because setUpTargetNames() put it there for
        // applications. The folder is cut off so that another can be set in front: "bin/app"
        // becomes "bin/app_incremental" and then "app_incremental".
        ZString name = variableLine(key(Var::TARGET)) + latin1("_incremental");
        const int separator = name.lastIndexOf(Option::dirSeparator);
        if (separator != -1)
            name = name.mid(separator + Option::dirSeparator.size());

        ZString incrementalPrerequisite;
        ZString incrementalLinkText;
        if (project->first(key(Var::VORN_INCREMENTAL_STYLE)) == "ld") {
            // The incremental objects are linked into one relocatable object.
            const ZString file = variableLine(key(Var::OBJECTS_DIR)) + name + Option::objExtension;
            t << escapeTargetPath(file) << ": $(OBJECTS)\n\t"
              << "ld -r  -o " << escapeFilePath(file) << " $(OBJECTS)\n";
            // allPrerequisites already holds the makefile's path, so the prepended text brings its
            // own space to keep the two apart.
            state.allPrerequisites.prepend(escapeDependencyPath(file) + ZChar(' '));
            // The two styles use the object lists the other way round: here $(OBJECTS) go into the
            // intermediate file and $(INCREMENTAL_OBJECTS) straight into the final link, while the
            // shared object below takes $(INCREMENTAL_OBJECTS) and leaves $(OBJECTS) to the final
            // link.
            incrementalPrerequisite = latin1("$(INCREMENTAL_OBJECTS)");
            incrementalLinkText = escapeFilePath(file);
        } else {
            // The incremental objects are linked into a shared object the
            // application links against.
            const ZString file = variableLine(key(Var::DESTDIR)) + latin1("lib") + name + ZChar('.')
                + project->first(key(Var::VORN_EXTENSION_SHLIB)).toZString();
            ZString flags = variableLine(key(Var::VORN_LFLAGS_SHLIB)) + ZChar(' ');
            flags += buildKindLinkFlags();
            t << escapeTargetPath(file) << ": $(INCREMENTAL_OBJECTS)\n\t";
            if (!destDir.isEmpty())
                t << "\n\t" << makeDirCommand(destDir, true) << "\n\t";
            t << "$(LINK) " << flags << " -o " << escapeFilePath(file)
              << " $(INCREMENTAL_OBJECTS)\n";
            // The -l option takes the name without "lib" and extension, which the linker adds
            // itself, so "app_incremental" finds "libapp_incremental.so". As -L needs a folder, an
            // empty destDir is replaced by the current directory.
            incrementalLinkText = latin1("-L")
                + escapeFilePath(destDir.isEmpty() ? currentDirectory() : destDir) + latin1("  -l")
                + escapeFilePath(name);
            state.allPrerequisites.prepend(escapeDependencyPath(file) + ZChar(' '));
            incrementalPrerequisite = latin1("$(OBJECTS)");
        }

        t << escapeTargetPath(variableLine(key(Var::TARGET))) << ": "
          << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " " << incrementalPrerequisite
          << " " << state.prlDependencies << " "
          << dependencyVariableLine(key(Var::POST_TARGETDEPS)) << "\n\t";
        if (!destDir.isEmpty())
            t << "\n\t" << makeDirCommand(destDir, true) << "\n\t";
        if (!preLink.isEmpty())
            t << preLink << "\n\t";
        // The intermediate file stands before $(LIBS), because many linkers search static archives
        // from left to right and take from them what earlier inputs still need.
        t << "$(LINK) $(LFLAGS) " << outputFlag << "$(TARGET) " << incrementalPrerequisite << " "
          << incrementalLinkText << " $(OBJCOMP) $(LIBS)";
        if (!postLink.isEmpty())
            t << "\n\t" << postLink;
        t << endl << endl;
    } else {
        t << ruleTargetText(latin1("$(TARGET)"), variableLine(key(Var::TARGET))) << ": "
          << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " $(OBJECTS) "
          << state.prlDependencies << " " << dependencyVariableLine(key(Var::POST_TARGETDEPS))
          << "\n\t";
        // An aux project links nothing: its recipe line stays empty.
        if (project->first(key(Var::TEMPLATE)) != "aux") {
            // The folder is made in a recipe line of its own before the pre-link commands and the
            // link, which may both write into it. An empty destDir means the current folder and
            // needs no command.
            if (!destDir.isEmpty())
                t << makeDirCommand(destDir, true) << "\n\t";
            if (!preLink.isEmpty())
                t << preLink << "\n\t";
            t << "$(LINK) $(LFLAGS) " << outputFlag << "$(TARGET) $(OBJECTS) $(OBJCOMP) $(LIBS)";
            if (!postLink.isEmpty())
                t << "\n\t" << postLink;
        }
        t << endl << endl;
    }
    state.allTargets = latin1(" $(TARGET)");
}

void UnixMakefileGenerator::writeStaticLibraryRules(ZTextStream &t, UnixBodyState &state)
{
    const ZString destDir = project->first(key(Var::DESTDIR)).toZString();
    // The folder is escaped in two ways: one form for the target and prerequisite positions of a
    // rule, the other for the shell commands in its recipe. They are not interchangeable.
    const ZString destDirDependency = escapeDependencyPath(destDir);
    const ZString destDirEscaped = escapeFilePath(destDir);
    // Unlike an application's, a static library's TARGET holds just the file name, so the folder
    // is set in front of it here and in the commands below.
    const ZString targetRule = ruleTargetText(
        destDirDependency + latin1("$(TARGET)"), destDir + variableLine(key(Var::TARGET)));
    const ZString preLink = variableLine(key(Var::VORN_PRE_LINK));
    const ZString postLink = variableLine(key(Var::VORN_POST_LINK));
    const bool ranlib = !project->isEmpty(key(Var::VORN_RANLIB));

    state.allTargets = ZChar(' ') + destDirDependency + latin1("$(TARGET)")
        + variableGlue(key(Var::VORN_AR_SUBLIBS), ZChar(' ') + destDirDependency,
            ZChar(' ') + destDirDependency, ZString());
    t << "staticlib: " << destDirDependency << "$(TARGET)\n\n";

    if (project->isEmpty(key(Var::VORN_AR_SUBLIBS))) {
        t << targetRule << ": " << dependencyVariableLine(key(Var::PRE_TARGETDEPS))
          << " $(OBJECTS) $(OBJCOMP) " << dependencyVariableLine(key(Var::POST_TARGETDEPS))
          << "\n\t";
        if (!destDirEscaped.isEmpty())
            t << makeDirCommand(destDirEscaped, false) << "\n\t";
        if (!preLink.isEmpty())
            t << preLink << "\n\t";
        // The old archive is deleted first, since ar normally updates an archive it finds and
        // would keep members whose objects have left the project. The leading "-" lets make go on
        // when the deletion fails.
        t << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET)\n\t"
          << variableLine(key(Var::VORN_AR_CMD)) << "\n";
        if (!postLink.isEmpty())
            t << "\t" << postLink << "\n";
        if (ranlib)
            t << "\t$(RANLIB) " << destDirEscaped << "$(TARGET)\n";
        t << endl << endl;
        return;
    }

    // The objects spread over the archive and its sub-archives, at most
    // VORN_MAX_FILES_PER_AR in each but the last, which takes whatever is left:
    // the set-up counts the archives for OBJECTS alone, and no object, OBJCOMP's
    // included, may be left out of the library.
    bool valid = false;
    // A missing, unreadable or negative limit becomes 0. The archives before the last then get no
    // objects and the last one takes them all.
    int perArchive = project->first(key(Var::VORN_MAX_FILES_PER_AR)).toZString().toInt(&valid);
    if (!valid || perArchive < 0)
        perArchive = 0;
    ProStringList objects = project->values(key(Var::OBJECTS));
    objects += project->values(key(Var::OBJCOMP));
    ZStringList archives(latin1("$(TARGET)"));
    archives += project->values(key(Var::VORN_AR_SUBLIBS)).toZStringList();

    // cursor is the index of the first object not yet placed. As count never exceeds what is left,
    // it cannot run past the list. Ten objects, a limit of 4 and three archives give groups of 4,
    // 4 and 2; with two archives the groups are 4 and 6.
    int cursor = 0;
    for (int a = 0; a < archives.size(); ++a) {
        const ZString &archive = archives.at(a);
        const bool last = a == archives.size() - 1;
        const int left = objects.size() - cursor;
        const int count = last || perArchive > left ? left : perArchive;
        ProStringList group;
        for (int i = cursor; i < cursor + count; ++i)
            group.append(objects.at(i));
        cursor += count;

        const ZString library = destDirEscaped + escapeFilePath(archive);
        const ZString members = valueLine(escapeFilePaths(group));
        ZString command;
        if (archive == ZLatin1String("$(TARGET)")) {
            t << targetRule << ": " << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " "
              << dependencyVariableLine(key(Var::POST_TARGETDEPS)) << " "
              << valueBlock(escapeDependencyPaths(group)) << "\n\t";
            // The project's archive command names $(OBJECTS), which would put the whole list into
            // the main archive. It is replaced by this group's members: "$(AR) $(DESTDIR)$(TARGET)
            // $(OBJECTS)" becomes "$(AR) $(DESTDIR)$(TARGET) a.o b.o". A command without that text
            // is used unchanged.
            command = project->first(key(Var::VORN_AR_CMD)).toZString();
            command.replace(latin1("$(OBJECTS)"), members);
        } else {
            t << escapeTargetPath(destDir) << escapeTargetPath(archive) << ": "
              << valueBlock(escapeDependencyPaths(group)) << "\n\t";
            command = latin1("$(AR) ") + library + ZChar(' ') + members;
        }
        if (!destDirEscaped.isEmpty())
            t << makeDirCommand(destDirEscaped, false) << "\n\t";
        // Pre-link and post-link commands are repeated for each archive, so they run several times
        // in a build that makes them all.
        if (!preLink.isEmpty())
            t << preLink << "\n\t";
        t << "-$(DEL_FILE) " << library << "\n\t" << command << "\n";
        if (!postLink.isEmpty())
            t << "\t" << postLink << "\n";
        if (ranlib)
            t << "\t$(RANLIB) " << library << "\n";
    }
    t << endl << endl;
}
