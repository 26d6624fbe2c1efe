// The bundle section of a Unix makefile: one rule for every file of a bundle
// besides the linked one (the link rules put that in place). PkgInfo, the
// resource placeholder, Info.plist made from a template by sed, the icon, the
// VORN_BUNDLE_DATA files, the links into the current version of a framework and
// the Versions/Current link itself. Every file made here joins ALL_DEPS, so that
// "all" builds it, and VORN_BUNDLED_FILES, which the install commands read.
#include "generators/unix/unixmakefilegenerator.h"

#include "generators/makefilegenerator_p.h"
#include "generators/projectvariables.h"

#include "messages.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "zdir.h"
#include "zfile.h"
#include "zfileinfo.h"
#include "zhash.h"
#include "ztextstream.h"

namespace {

// One sed substitution of the property-list command: the three pieces the
// command is glued from.
void addSubstitution(ProStringList &arguments, const char *opening, const ZString &replacement)
{
    arguments.append(ProString(latin1(opening)));
    arguments.append(ProString(replacement));
    arguments.append(ProString(",g\" "));
}

ZString joinedArguments(const ProStringList &arguments)
{
    ZString text;
    for (const ProString &argument : arguments)
        text += argument.toZString();
    return text;
}

// A bundle identifier may hold ASCII letters, digits, "-" and "." only.
ZString identifierText(const ZString &text)
{
    ZString result = text;
    ZChar *units = result.data();
    for (int i = 0; i < result.size(); ++i) {
        const ushort c = units[i].unicode();
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '-' || c == '.';
        if (!kept)
            units[i] = ZChar('-');
    }
    return result;
}

} // namespace

void UnixMakefileGenerator::addBundleFile(const ZString &path)
{
    // One look-up per variable at a time: a reference into the variables may not
    // outlive the insertion of another variable.
    project->valuesRef(key(Var::VORN_BUNDLED_FILES)).append(ProString(path));
    project->valuesRef(key(Var::ALL_DEPS)).append(ProString(path));
}

ZString UnixMakefileGenerator::bundleTypeCode()
{
    if (project->isEmpty(key(Var::VORN_PKGINFO_TYPEINFO)))
        return latin1("????");
    return project->first(key(Var::VORN_PKGINFO_TYPEINFO)).toZString().left(4);
}

ZString UnixMakefileGenerator::bundleIdentifier()
{
    // A placeholder of our own when the project names no organisation.
    ZString prefix = project->first(key(Var::VORN_TARGET_BUNDLE_PREFIX)).toZString();
    if (prefix.isEmpty())
        prefix = latin1("org.example");
    if (prefix.endsWith(ZChar('.')))
        prefix.chop(1);
    ZString identifier = prefix + ZChar('.') + variableLine(key(Var::VORN_BUNDLE));
    if (identifier.endsWith(ZLatin1String(".app")))
        identifier.chop(4);
    if (identifier.endsWith(ZLatin1String(".framework")))
        identifier.chop(10);
    return identifierText(identifier);
}

void UnixMakefileGenerator::writeBundleRules(ZTextStream &t, UnixBodyState &)
{
    if (project->isEmpty(key(Var::VORN_BUNDLE)))
        return;

    const ZString bundleDir = project->first(key(Var::DESTDIR)).toZString()
        + project->first(key(Var::VORN_BUNDLE)).toZString() + ZChar('/');
    const ZString typeCode = bundleTypeCode();
    const bool shallow = configActive("shallow_bundle");
    const ZString frameworkVersion = project->first(key(Var::VORN_FRAMEWORK_VERSION)).toZString();
    // From the path of each link to the text it points to.
    ZHash<ZString, ZString> symbolicLinks;

    // PkgInfo: the package type and creator.
    const ZString pkgInfo = project->first(key(Var::VORN_PKGINFO)).toZString();
    if (!pkgInfo.isEmpty()) {
        addBundleFile(pkgInfo);
        t << escapeTargetPath(pkgInfo) << ": \n\t"
          << makeDirCommand(bundleDir + latin1("Contents"), true) << "\n\t"
          << "@$(DEL_FILE) " << escapeFilePath(pkgInfo) << "\n\t"
          << "@echo \"APPL" << typeCode << "\" > " << escapeFilePath(pkgInfo) << endl;
    }

    // An empty resource file, so that the bundle has its Resources folder.
    const ZString resourceFile = project->first(key(Var::VORN_BUNDLE_RESOURCE_FILE)).toZString();
    if (!resourceFile.isEmpty()) {
        addBundleFile(resourceFile);
        t << escapeTargetPath(resourceFile) << ": \n\t"
          << makeDirCommand(bundleDir + latin1("Contents/Resources"), true) << "\n\t"
          << "@touch " << escapeFilePath(resourceFile) << "\n\t\n";
    }

    if (!configActive("no_plist"))
        writeInfoPlistRules(t, bundleDir, typeCode, symbolicLinks);

    // The data files, each copied into its folder of the bundle; a versioned
    // folder of a framework gets a link at the top of the bundle.
    const ProStringList dataSets = project->values(key(Var::VORN_BUNDLE_DATA));
    for (const ProString &dataSet : dataSets) {
        ZString directory = bundleDir;
        const ZString subPath = project->first(key(dataSet, Var::Member::path)).toZString();
        const ZString version = project->first(key(dataSet, Var::Member::version)).toZString();
        if (!shallow && !version.isEmpty()) {
            ZString linkName = subPath;
            const int slash = linkName.indexOf(ZChar('/'));
            if (slash > 0)
                linkName = linkName.left(slash);
            symbolicLinks.insert(Option::fixPathString(directory + linkName, targetForm),
                version + latin1("/Current/") + linkName);
            directory += version + ZChar('/') + frameworkVersion + ZChar('/');
        }
        directory = Option::fixPathString(directory + subPath, targetForm);

        const ProStringList files = project->values(key(dataSet, Var::Member::files));
        for (const ProString &value : files) {
            const ZString file = value.toZString();
            // A file missing below the project's directory is taken from the
            // build directory: it is made by the build.
            const ZString source = ZFile::exists(fixifyPath(file, FixifyAbsolute, true))
                ? fixifyPath(file, FixifyDefault, true)
                : fixifyPath(file, FixifyFromBuildDir, true);
            const ZFileInfo info = cachedFileInfo(file);
            const ZString destination = directory + Option::dirSeparator + info.fileName();
            addBundleFile(destination);
            t << escapeTargetPath(destination) << ": " << escapeDependencyPath(source) << "\n\t"
              << makeDirCommand(directory, true) << "\n\t";
            if (info.isDir())
                t << "@$(DEL_FILE) -r " << escapeFilePath(destination) << "\n\t"
                  << "@$(COPY_DIR) ";
            else
                t << "@$(DEL_FILE) " << escapeFilePath(destination) << "\n\t"
                  << "@$(COPY_FILE) ";
            t << escapeFilePath(source) << " " << escapeFilePath(destination) << endl;
        }
    }

    if (symbolicLinks.isEmpty())
        return;

    // Each link is made inside the bundle under the last name of what it points to.
    const ZString bundleDirEscaped = escapeFilePath(bundleDir);
    for (auto link = symbolicLinks.constBegin(); link != symbolicLinks.constEnd(); ++link) {
        addBundleFile(link.key());
        t << escapeTargetPath(link.key()) << ":\n\t" << makeDirCommand(bundleDir, true) << "\n\t"
          << "@$(SYMLINK) " << escapeFilePath(link.value()) << " " << bundleDirEscaped << endl;
    }

    if (!shallow) {
        const ZString current = bundleDir + latin1("Versions/Current");
        const ZString currentEscaped = escapeFilePath(current);
        addBundleFile(current);
        t << escapeTargetPath(current) << ": $(MAKEFILE)\n\t"
          << makeDirCommand(bundleDir + latin1("Versions"), true) << "\n\t"
          << "@-$(DEL_FILE) " << currentEscaped << "\n\t"
          << "@$(SYMLINK) " << frameworkVersion << " " << currentEscaped << endl;
    }
}

void UnixMakefileGenerator::writeInfoPlistRules(ZTextStream &t, const ZString &bundleDir,
    const ZString &typeCode, ZHash<ZString, ZString> &symbolicLinks)
{
    // The template: the project's own, or the spec's for the template kind.
    ZString plistTemplate;
    const ZString projectPlist = project->first(key(Var::VORN_INFO_PLIST)).toZString();
    if (!projectPlist.isEmpty()) {
        const ZString fixed = fixedProjectFileName(projectPlist, normalForm);
        if (!fileExists(fixed)) {
            warnMessage(WarnLogic,
                "Could not resolve Info.plist: '%s'. Check if VORN_INFO_PLIST points to a valid "
                "file.",
                projectPlist.toLatin1().constData());
            return;
        }
        plistTemplate = escapeFilePath(fixifyPath(projectPlist, FixifyDefault, true));
    } else {
        plistTemplate = escapeFilePath(specDir() + ZDir::separator() + latin1("Info.plist.")
            + project->first(key(Var::TEMPLATE)).toZString());
    }

    const bool framework = project->first(key(Var::TEMPLATE)) == "lib" && !configActive("plugin")
        && configActive("lib_bundle");
    const bool shallow = configActive("shallow_bundle");

    ZString plist = bundleDir;
    if (framework && !shallow)
        plist += latin1("Versions/") + project->first(key(Var::VORN_FRAMEWORK_VERSION)).toZString()
            + latin1("/Resources/");
    else if (!shallow)
        plist += latin1("Contents/");
    plist += latin1("Info.plist");
    addBundleFile(plist);

    t << escapeTargetPath(plist) << ": \n\t";
    const ZString plistDir = plist.section(Option::dirSeparator, 0, -2);
    if (!plistDir.isEmpty())
        t << makeDirCommand(plistDir, true) << "\n\t";
    plist = escapeFilePath(plist);

    // The substitutions every property list gets, in the template's two spellings
    // (@NAME@ and ${NAME}); "\\$$" reaches sed as a plain "$".
    ProStringList common;
    if (!project->isEmpty(key(Var::VERSION))) {
        const ZString shortVersion = project->first(key(Var::VER_MAJ)).toZString() + ZChar('.')
            + project->first(key(Var::VER_MIN)).toZString();
        const ZString fullVersion
            = shortVersion + ZChar('.') + project->first(key(Var::VER_PAT)).toZString();
        addSubstitution(common, "-e \"s,@SHORT_VERSION@,", shortVersion);
        addSubstitution(common, "-e \"s,\\$${VORN_SHORT_VERSION},", shortVersion);
        addSubstitution(common, "-e \"s,@FULL_VERSION@,", fullVersion);
        addSubstitution(common, "-e \"s,\\$${VORN_FULL_VERSION},", fullVersion);
    }
    addSubstitution(common, "-e \"s,@TYPEINFO@,", typeCode);
    addSubstitution(common, "-e \"s,\\$${VORN_PKGINFO_TYPEINFO},", typeCode);
    const ZString identifier = bundleIdentifier();
    addSubstitution(common, "-e \"s,@BUNDLEIDENTIFIER@,", identifier);
    addSubstitution(common, "-e \"s,\\$${PRODUCT_BUNDLE_IDENTIFIER},", identifier);
    addSubstitution(common, "-e \"s,\\$${MACOSX_DEPLOYMENT_TARGET},",
        project->first(key(Var::VORN_MACOSX_DEPLOYMENT_TARGET)).toZString());
    addSubstitution(common, "-e \"s,\\$${IPHONEOS_DEPLOYMENT_TARGET},",
        project->first(key(Var::VORN_IPHONEOS_DEPLOYMENT_TARGET)).toZString());
    addSubstitution(common, "-e \"s,\\$${TVOS_DEPLOYMENT_TARGET},",
        project->first(key(Var::VORN_TVOS_DEPLOYMENT_TARGET)).toZString());
    addSubstitution(common, "-e \"s,\\$${WATCHOS_DEPLOYMENT_TARGET},",
        project->first(key(Var::VORN_WATCHOS_DEPLOYMENT_TARGET)).toZString());
    const ZString commonText = joinedArguments(common);

    const ZString originalTarget = variableLine(key(Var::VORN_ORIG_TARGET));
    if (framework) {
        ZString name = variableLine(key(Var::VORN_FRAMEWORK_BUNDLE_NAME));
        if (name.isEmpty())
            name = originalTarget;
        if (!shallow)
            symbolicLinks.insert(
                bundleDir + latin1("Resources"), latin1("Versions/Current/Resources"));
        t << "@$(DEL_FILE) " << plist << "\n\t"
          << "@sed " << commonText << "-e \"s,@LIBRARY@," << name << ",g\" "
          << "-e \"s,\\$${EXECUTABLE_NAME}," << name << ",g\" "
          << "-e \"s,@TYPEINFO@," << typeCode << ",g\" "
          << "-e \"s,\\$${VORN_PKGINFO_TYPEINFO}," << typeCode << ",g\" " << plistTemplate << " >"
          << plist << endl;
        return;
    }

    ZString application = variableLine(key(Var::VORN_APPLICATION_BUNDLE_NAME));
    if (application.isEmpty())
        application = originalTarget;
    ZString plugin = variableLine(key(Var::VORN_PLUGIN_BUNDLE_NAME));
    if (plugin.isEmpty())
        plugin = originalTarget;
    const ZString icon = fixifyPath(variableLine(key(Var::ICON)), FixifyDefault, true);
    const ZString iconName = icon.section(Option::dirSeparator, -1, -1);
    // ${EXECUTABLE_NAME} names the plug-in's file whenever there is an application
    // name, which the original target always provides.
    const ZString executable = application.isEmpty() ? application : plugin;
    t << "@$(DEL_FILE) " << plist << "\n\t"
      << "@sed " << commonText << "-e \"s,@ICON@," << iconName << ",g\" "
      << "-e \"s,\\$${ASSETCATALOG_COMPILER_APPICON_NAME}," << iconName << ",g\" "
      << "-e \"s,@EXECUTABLE@," << application << ",g\" "
      << "-e \"s,@LIBRARY@," << plugin << ",g\" "
      << "-e \"s,\\$${EXECUTABLE_NAME}," << executable << ",g\" "
      << "-e \"s,@TYPEINFO@," << typeCode << ",g\" "
      << "-e \"s,\\$${VORN_PKGINFO_TYPEINFO}," << typeCode << ",g\" " << plistTemplate << " >"
      << plist << endl;

    if (project->isEmpty(key(Var::ICON)))
        return;
    const ZString iconDir = bundleDir + latin1("Contents/Resources/");
    const ZString iconCopy = iconDir + iconName;
    addBundleFile(iconCopy);
    t << escapeTargetPath(iconCopy) << ": " << escapeDependencyPath(icon) << "\n\t"
      << makeDirCommand(iconDir, true) << "\n\t"
      << "@$(DEL_FILE) " << escapeFilePath(iconCopy) << "\n\t"
      << "@$(COPY_FILE) " << escapeFilePath(icon) << " " << escapeFilePath(iconCopy) << endl;
}
