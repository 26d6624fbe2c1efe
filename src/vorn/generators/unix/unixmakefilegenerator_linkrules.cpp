// The link rules of a linked library: the incremental part when incremental
// linking is in effect, the rule of $(TARGET) with the commands of its kind (a
// versioned shared library with its links, the HP-UX naming, a plugin, a library
// bundle), and the static archive $(TARGETA) built beside every kind but plugins.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zregexp.h"
#include "ztextstream.h"

// The first match decides: a configuration with both "debug" and "debug_info" gets the debug
// flags, and one with neither gets the release flags. The result goes into the link line of the
// incremental shared object; the library's own link takes its command from VORN_LINK_SHLIB_CMD.
ZString UnixMakefileGenerator::buildKindLinkFlags()
{
    if (configActive("debug"))
        return variableLine(key(Var::VORN_LFLAGS_DEBUG));
    if (configActive("debug_info"))
        return variableLine(key(Var::VORN_LFLAGS_RELEASE_WITH_DEBUGINFO));
    return variableLine(key(Var::VORN_LFLAGS_RELEASE));
}

// Writes the rules to the stream and also changes state: state.allTargets is set,
// state.allPrerequisites grows at its front, and with incremental linking VORN_LINK_SHLIB_CMD
// itself is edited in the project. A second call for the same project would therefore add the
// incremental part to the command again.
void UnixMakefileGenerator::writeLibraryLinkRules(ZTextStream &t, UnixBodyState &state)
{
    // The directory the library is linked into, inside its bundle for a bundle.
    const ZString destDir = linkDirectory();
    const ZString destDirDependency = escapeDependencyPath(destDir);
    // The same directory in two spellings: the one above for target and prerequisite lists, this
    // one for shell commands. File names are put directly behind either, so linkDirectory() has to
    // supply the closing separator.
    const ZString destDirEscaped = escapeFilePath(destDir);
    const ZString targetRule = ruleTargetText(
        destDirDependency + latin1("$(TARGET)"), destDir + variableLine(key(Var::TARGET)));

    if (state.incrementalLink) {
        // The incremental name: the original target without "lib" and the
        // shared-library extension.
        ZString name = variableLine(key(Var::VORN_ORIG_TARGET));
        // With the extension "so", "libcore.so" becomes "libcore" here, "core" after the next step
        // and "core_incremental" at the end. The backslashes make the dot match only a dot.
        name.replaceRegExp(
            ZRegExp(latin1("\\.") + project->first(key(Var::VORN_EXTENSION_SHLIB)).toZString(),
                Zu::CaseSensitive, ZRegExp::RegExp),
            ZString());
        name.replaceRegExp(ZRegExp(latin1("^lib"), Zu::CaseSensitive, ZRegExp::RegExp), ZString());
        name += latin1("_incremental");
        // Both styles put their own directory in front of the name, so a directory that came with
        // the target is cut off. Without a separator the name stays whole.
        const int separator = name.lastIndexOf(Option::dirSeparator);
        if (separator != -1)
            name = name.mid(separator + Option::dirSeparator.size());

        ZString incrementalPrerequisite;
        if (project->first(key(Var::VORN_INCREMENTAL_STYLE)) == "ld") {
            // The incremental objects become one relocatable object that the
            // library's link command takes in place of them. The blank after
            // the variable stays, or the next word of the command would run
            // into the last incremental object.
            const ZString file = variableLine(key(Var::OBJECTS_DIR)) + name + Option::objExtension;
            // By this rule $(OBJECTS) are joined into the relocatable file. The library's command
            // is then changed to name $(INCREMENTAL_OBJECTS) where it named $(OBJECTS), with this
            // file added at its end, so both groups reach the library.
            t << escapeTargetPath(file) << ": "
              << "$(OBJECTS) "
              << "\n\t"
              << "ld -r  -o " << escapeFilePath(file) << " "
              << "$(OBJECTS) " << endl;
            ProStringList &command = project->valuesRef(key(Var::VORN_LINK_SHLIB_CMD));
            // An empty list has no first value to edit. Only the first value is searched, and only
            // an $(OBJECTS) followed by a blank is replaced.
            if (!command.isEmpty()) {
                ZString first = command.first().toZString();
                first.replace(latin1("$(OBJECTS) "), latin1("$(INCREMENTAL_OBJECTS) "));
                command.first() = ProString(first);
            }
            command.append(ProString(escapeFilePath(file)));
            // The trailing blank keeps the file apart from the prerequisites already collected
            // behind it.
            state.allPrerequisites.prepend(escapeDependencyPath(file) + ZChar(' '));
            incrementalPrerequisite = latin1("$(INCREMENTAL_OBJECTS)");
        } else {
            // The incremental objects become a shared object the library links.
            const ZString file = destDir + latin1("lib") + name + ZChar('.')
                + project->first(key(Var::VORN_EXTENSION_SHLIB)).toZString();
            ZString flags = variableLine(key(Var::VORN_LFLAGS_SHLIB)) + ZChar(' ');
            if (!project->isEmpty(key(Var::VORN_LFLAGS_INCREMENTAL)))
                flags += variableLine(key(Var::VORN_LFLAGS_INCREMENTAL)) + ZChar(' ');
            flags += buildKindLinkFlags();
            t << escapeTargetPath(file) << ": $(INCREMENTAL_OBJECTS)\n\t";
            if (!destDirEscaped.isEmpty())
                t << makeDirCommand(destDirEscaped, false) << "\n\t";
            t << "$(LINK) " << flags << " " << variableLine(key(Var::VORN_LINK_O_FLAG))
              << escapeFilePath(file) << " $(INCREMENTAL_OBJECTS)\n";
            ProStringList &command = project->valuesRef(key(Var::VORN_LINK_SHLIB_CMD));
            if (!destDirEscaped.isEmpty())
                command.append(ProString(latin1(" -L") + destDirEscaped));
            // The linker adds "lib" and the extension itself, which is why the bare name is
            // passed: "-lcore_incremental" finds the "libcore_incremental.so" written above, in
            // the directory given by "-L".
            command.append(ProString(latin1(" -l") + escapeFilePath(name)));
            state.allPrerequisites.prepend(escapeDependencyPath(file) + ZChar(' '));
            incrementalPrerequisite = latin1("$(OBJECTS)");
        }
        // The object variable listed here is the one the library's link command uses in the chosen
        // style: $(INCREMENTAL_OBJECTS) for "ld", $(OBJECTS) for the shared object.
        t << targetRule << ": " << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " "
          << incrementalPrerequisite << " $(SUBLIBS) " << state.prlDependencies << " "
          << dependencyVariableLine(key(Var::POST_TARGETDEPS));
    } else {
        t << targetRule << ": " << dependencyVariableLine(key(Var::PRE_TARGETDEPS))
          << " $(OBJECTS) $(SUBLIBS) $(OBJCOMP) " << state.prlDependencies << " "
          << dependencyVariableLine(key(Var::POST_TARGETDEPS));
    }
    // The rule line stays open: every command below begins with "\n\t".
    state.allTargets = ZChar(' ') + destDirDependency + latin1("$(TARGET)");

    if (!destDirEscaped.isEmpty())
        t << "\n\t" << makeDirCommand(destDirEscaped, false);
    if (!project->isEmpty(key(Var::VORN_PRE_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_PRE_LINK));

    // Read only now, because the incremental branch above edits this variable; a copy taken
    // earlier would link without the incremental part.
    const ZString linkCommand = variableLine(key(Var::VORN_LINK_SHLIB_CMD));
    const bool unversioned = configActive("unversioned_libname");
    // The names start with a blank so that they do not run into the last word of the link command.
    // The HP-UX branch passes no dash, so there a failing link does stop make.
    const auto linkTo = [this](const char *dashBefore, const char *names) {
        return variableGlue(
            key(Var::VORN_LN_SHLIB), latin1(dashBefore), latin1(" "), latin1(names));
    };

    // Asked before the bundle and HP-UX tests, so a plugin takes this branch whatever those
    // variables hold. It gets no link names.
    if (configActive("plugin")) {
        t << "\n\t"
          << "-$(DEL_FILE) $(TARGET)\n\t" << linkCommand;
        if (!destDirEscaped.isEmpty())
            t << "\n\t"
              << "-$(MOVE) $(TARGET) " << destDirEscaped << " ";
    } else if (project->isEmpty(key(Var::VORN_BUNDLE))
        && project->isEmpty(key(Var::VORN_HPUX_SHLIB))) {
        t << "\n\t"
          << (unversioned ? "-$(DEL_FILE) $(TARGET)"
                          : "-$(DEL_FILE) $(TARGET) $(TARGET0) $(TARGET1) $(TARGET2)");
        t << "\n\t" << linkCommand;
        // A failing link command (the link exists) must not stop make.
        if (!unversioned) {
            t << "\n\t" << linkTo("-", " $(TARGET) $(TARGET0)") << "\n\t"
              << linkTo("-", " $(TARGET) $(TARGET1)") << "\n\t"
              << linkTo("-", " $(TARGET) $(TARGET2)");
        }
        if (!destDirEscaped.isEmpty()) {
            t << "\n\t"
              << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET)\n\t"
              << "-$(MOVE) $(TARGET)  " << destDirEscaped << " ";
            // The link names are moved under the same condition that made them. They name
            // $(TARGET) without a directory, so symbolic links still point at their neighbour once
            // all four files have moved.
            if (!unversioned) {
                t << "\n\t"
                  << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET0)\n\t"
                  << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET1)\n\t"
                  << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET2)\n\t"
                  << "-$(MOVE) $(TARGET0) " << destDirEscaped << " \n\t"
                  << "-$(MOVE) $(TARGET1) " << destDirEscaped << " \n\t"
                  << "-$(MOVE) $(TARGET2) " << destDirEscaped << " ";
            }
        }
    } else if (project->isEmpty(key(Var::VORN_BUNDLE))) {
        // The HP-UX naming: one link, to the unversioned name.
        t << "\n\t"
          << "-$(DEL_FILE) $(TARGET) $(TARGET0)\n\t" << linkCommand << "\n\t"
          << linkTo("", " $(TARGET) $(TARGET0)");
        if (!destDirEscaped.isEmpty()) {
            t << "\n\t"
              << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET)\n\t"
              << "-$(DEL_FILE) " << destDirEscaped << "$(TARGET0)\n\t"
              << "-$(MOVE) $(TARGET)  " << destDirEscaped << " \n\t"
              << "-$(MOVE) $(TARGET0) " << destDirEscaped << " \n\t";
        }
    } else {
        // defaultInstallCommands() walks this list for a sliced bundle, so the library has to be
        // recorded to be handled there along with the other bundled files.
        project->valuesRef(key(Var::VORN_BUNDLED_FILES))
            .append(ProString(destDir + latin1("$(TARGET)")));
        // The old $(DESTDIR)$(TARGET0) goes first, making room for the new link, and each folder
        // is made before something is put into it.
        t << "\n\t"
          << "-$(DEL_FILE) $(TARGET) $(TARGET0) $(DESTDIR)$(TARGET0)\n\t" << linkCommand << "\n\t"
          << makeDirCommand(latin1("\"`dirname $(DESTDIR)$(TARGETD)`\""), false) << "\n\t"
          << "-$(MOVE) $(TARGET) $(DESTDIR)$(TARGETD)\n\t"
          << makeDirCommand(latin1("\"`dirname $(DESTDIR)$(TARGET0)`\""), false) << "\n\t";
        // The link text is relative to the folder of $(TARGET0) and leads through
        // "Versions/Current", a path a shallow bundle does without.
        if (!configActive("shallow_bundle"))
            t << linkTo("-", " Versions/Current/$(TARGET) $(DESTDIR)$(TARGET0)") << "\n\t";
    }
    // Runs after the moves, so the post-link commands find the library in its final place.
    if (!project->isEmpty(key(Var::VORN_POST_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_POST_LINK));
    t << endl << endl;
    t << endl << endl;

    if (configActive("plugin"))
        return;

    // The archive of the same objects, built on request ("make staticlib").
    t << "staticlib: $(TARGETA)\n\n";
    t << ruleTargetText(latin1("$(TARGETA)"), variableLine(key(Var::TARGETA))) << ": "
      << dependencyVariableLine(key(Var::PRE_TARGETDEPS)) << " $(OBJECTS) $(OBJCOMP)";
    // The incremental objects are named here and again in the archive command; leaving out the
    // first would miss rebuilds, leaving out the second would drop their code from the archive.
    if (state.incrementalLink)
        t << " $(INCREMENTAL_OBJECTS)";
    t << " " << dependencyVariableLine(key(Var::POST_TARGETDEPS)) << "\n\t";
    // The rule line above already ended with "\n\t", so here the break follows the command instead
    // of preceding it.
    if (!project->isEmpty(key(Var::VORN_PRE_LINK)))
        t << variableLine(key(Var::VORN_PRE_LINK)) << "\n\t";
    // The old archive is deleted because ar updates an existing one and would keep members whose
    // objects have left the project.
    t << "-$(DEL_FILE) $(TARGETA) \n\t" << variableLine(key(Var::VORN_AR_CMD));
    if (state.incrementalLink)
        t << " $(INCREMENTAL_OBJECTS)";
    if (!project->isEmpty(key(Var::VORN_POST_LINK)))
        t << "\n\t" << variableLine(key(Var::VORN_POST_LINK));
    if (!project->isEmpty(key(Var::VORN_RANLIB)))
        t << "\n\t$(RANLIB) $(TARGETA)";
    t << endl << endl;
}
