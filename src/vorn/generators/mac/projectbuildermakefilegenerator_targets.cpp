// The product of the project and the targets that build it: the product's file
// reference, the "Products" and root groups, the aggregate target "Zu Preprocess"
// that runs the tool and the extra compilers first, and the native target.
#include "generators/mac/projectbuildermakefilegenerator.h"

#include "generators/projectvariables.h"
#include "option.h"
#include "vornproject.h"

#include "latin1text.h"
#include "ztextstream.h"

// Works out the name and Xcode file type of what the project builds, from TEMPLATE and the CONFIG
// flags. It returns true when the product is a single file and false when it is a bundle
// directory. Both outputs are written on every path without a null check, so callers must pass
// valid pointers even if they need just one of them. The type can come back empty, for a bundle
// with its own extension and no VORN_PBX_BUNDLE_TYPE.
bool ProjectBuilderMakefileGenerator::productFile(ZString *path, ZString *fileType)
{
    const bool application = project->first(key(Var::TEMPLATE)) == "app";
    const bool staticLibrary = configActive("staticlib");
    const bool libraryBundle = configActive("lib_bundle");
    // Both parts are needed: with "bundle" active but no extension set, the product is named by
    // the other rules below.
    const bool typedBundle
        = configActive("bundle") && !project->isEmpty(key(Var::VORN_BUNDLE_EXTENSION));
    const ZString origTarget = project->first(key(Var::VORN_ORIG_TARGET)).toZString();

    // The first value of the variable, or the fallback when it has none.
    const auto firstOr = [this](const char *name, const ZString &fallback) {
        return project->isEmpty(key(name)) ? fallback : project->first(key(name)).toZString();
    };

    if (application) {
        // Tested before "app_bundle", so a project with both gets its own extension instead of
        // ".app". The extension is appended as it stands, with no dot added: "Foo" and ".plugin"
        // give "Foo.plugin".
        if (typedBundle) {
            *path = firstOr(Var::VORN_BUNDLE_NAME, origTarget)
                + project->first(key(Var::VORN_BUNDLE_EXTENSION)).toZString();
            *fileType = firstOr(Var::VORN_PBX_BUNDLE_TYPE, ZString());
            return false;
        }
        if (configActive("app_bundle")) {
            *path = firstOr(Var::VORN_APPLICATION_BUNDLE_NAME, origTarget) + ZLatin1String(".app");
            *fileType = ZString::fromLatin1("wrapper.application");
            return false;
        }
        *path = origTarget;
        *fileType = ZString::fromLatin1("compiled.mach-o.executable");
        return true;
    }

    ZString baseName;
    // The order decides when flags are combined: a static library takes TARGET even with
    // "lib_bundle" active, and "plugin" counts only when neither of the others does.
    if (staticLibrary)
        baseName = project->first(key(Var::TARGET)).toZString();
    else if (libraryBundle)
        baseName = origTarget;
    else if (configActive("plugin"))
        baseName = project->first(key(Var::TARGET)).toZString();
    else
        baseName = project->first(key(Var::TARGET_)).toZString();
    // The name may carry a directory, which must go because the reference is written relative to
    // the built products directory. With "/" as separator, "../lib/libfoo.a" has its last one at
    // index 6, and the text from index 7 on, "libfoo.a", is kept.
    const int separator = baseName.lastIndexOf(Option::dirSeparator);
    if (separator != -1)
        baseName = baseName.mid(separator + Option::dirSeparator.size());

    if (typedBundle) {
        *path = firstOr(Var::VORN_BUNDLE_NAME, baseName)
            + project->first(key(Var::VORN_BUNDLE_EXTENSION)).toZString();
        *fileType = firstOr(Var::VORN_PBX_BUNDLE_TYPE, ZString());
        return false;
    }
    // A static library is excluded here as it was in the choice of the base name, so with
    // "lib_bundle" active it is still an archive and not a framework.
    if (libraryBundle && !staticLibrary) {
        *path = firstOr(Var::VORN_FRAMEWORK_BUNDLE_NAME, baseName) + ZLatin1String(".framework");
        *fileType = ZString::fromLatin1("wrapper.framework");
        return false;
    }
    *path = baseName;
    // An archive is no Mach-O file: typed as one, it would be taken for a
    // dynamic library by whatever links it.
    *fileType = ZString::fromLatin1(staticLibrary ? "archive.ar" : "compiled.mach-o.dylib");
    return true;
}

// Writes the objects from the product up to the native target. Keys travel through project
// variables: a step appends its key to a list, and a later step writes that list out, so an append
// moved below its reader would drop the object from the file. The build phase lists are just read
// here and must be filled before the call. A second call on the same project would append the keys
// again.
void ProjectBuilderMakefileGenerator::writeProductsAndTargets(ZTextStream &t)
{
    // These flags repeat the tests in productFile(), so a change to how one of them is decided has
    // to be made in both methods, or the product's file type and the target's product type will
    // disagree.
    const bool application = project->first(key(Var::TEMPLATE)) == "app";
    const bool staticLibrary = configActive("staticlib");
    const bool libraryBundle = configActive("lib_bundle");
    const ZString origTarget = project->first(key(Var::VORN_ORIG_TARGET)).toZString();

    // --- Product reference ---
    ZString productPath;
    ZString productFileType;
    // The result, file or bundle, makes no difference to the reference, so it is dropped.
    productFile(&productPath, &productFileType);

    const ZString productKey = objectKey(bundlePath + ZLatin1String("VORN_PBX_REFERENCE"));
    project->valuesRef(key(Var::VORN_PBX_PRODUCTS)).append(ProString(productKey));
    t << "\t\t" << productKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXFileReference", Bare));
    writeLine(t, 3, writeSetting("includeInIndex", "0", Bare));
    // An empty type is left out rather than written as an empty setting.
    if (!productFileType.isEmpty())
        writeLine(t, 3,
            writeSetting(ZString::fromLatin1("explicitFileType"), ProString(productFileType)));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("path"), ProString(productPath)));
    writeLine(t, 3, writeSetting("sourceTree", "BUILT_PRODUCTS_DIR", Bare));
    t << "\t\t};\n";

    // --- Groups ---
    const ZString productsKey = objectKey(ZString::fromLatin1("Products"));
    // Has to come before the root group is written below, which takes its children from this list.
    project->valuesRef(key(Var::VORN_PBX_GROUPS)).append(ProString(productsKey));
    t << "\t\t" << productsKey << " = {\n";
    writeLine(t, 3,
        writeSetting(ZString::fromLatin1("children"), project->values(key(Var::VORN_PBX_PRODUCTS)),
            List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
    writeLine(t, 3, writeSetting("name", "Products"));
    writeLine(t, 3, writeSetting("sourceTree", "<group>"));
    t << "\t\t};\n";

    t << "\t\t" << objectKey(ZString::fromLatin1("VORN_PBX_ROOT_GROUP")) << " = {\n";
    writeLine(t, 3,
        writeSetting(
            ZString::fromLatin1("children"), project->values(key(Var::VORN_PBX_GROUPS)), List, 4));
    writeLine(t, 3, writeSetting("isa", "PBXGroup", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("name"), ProString(origTarget)));
    writeLine(t, 3, writeSetting("sourceTree", "<group>"));
    t << "\t\t};\n";

    // --- Preprocessing target and the dependency on it ---
    const ZString configListKey
        = objectKey(ZString::fromLatin1("VORN_PBX_BUILDCONFIG_LIST_TARGET"));
    const ZString aggregateKey = objectKey(bundlePath + ZLatin1String("VORN_PBX_AGGREGATE_TARGET"));
    // Appended ahead of the native target's key, so the preprocessing target comes first of the
    // two in the list.
    project->valuesRef(key(Var::VORN_PBX_TARGETS)).append(ProString(aggregateKey));
    t << "\t\t" << aggregateKey << " = {\n";
    writeLine(t, 3,
        writeSetting(ZString::fromLatin1("buildPhases"),
            project->values(key(Var::VORN_PBX_PRESCRIPT_BUILDPHASES)), List, 4));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("dependencies"), ProStringList(), List, 4));
    // The native target below names the same configuration list, so a setting changed there
    // reaches both targets. This method writes just the key, not the list object.
    writeLine(t, 3,
        writeSetting(
            ZString::fromLatin1("buildConfigurationList"), ProString(configListKey), Bare));
    writeLine(t, 3, writeSetting("isa", "PBXAggregateTarget", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("buildRules"), ProStringList(), List));
    writeLine(t, 3, writeSetting("productName", "Zu Preprocess"));
    writeLine(t, 3, writeSetting("name", "Zu Preprocess"));
    t << "\t\t};\n";

    // A target does not name another target directly in its dependencies: it lists a
    // PBXTargetDependency object, which points to the target.
    const ZString dependencyKey
        = objectKey(bundlePath + ZLatin1String("VORN_PBX_AGGREGATE_TARGET_DEP"));
    t << "\t\t" << dependencyKey << " = {\n";
    writeLine(t, 3, writeSetting("isa", "PBXTargetDependency", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("target"), ProString(aggregateKey)));
    t << "\t\t};\n";
    // This makes the native target wait for "Zu Preprocess", and must precede the writing of its
    // dependencies below.
    project->valuesRef(key(Var::VORN_PBX_TARGET_DEPENDS)).append(ProString(dependencyKey));

    // --- Native target ---
    ZString productType;
    // An explicit product type wins over whatever the template and flags would give.
    if (!project->isEmpty(key(Var::VORN_PBX_PRODUCT_TYPE)))
        productType = project->first(key(Var::VORN_PBX_PRODUCT_TYPE)).toZString();
    else if (application)
        productType
            = ZString::fromLatin1(configActive("app_bundle") ? "com.apple.product-type.application"
                                                             : "com.apple.product-type.tool");
    else if (staticLibrary)
        productType = ZString::fromLatin1("com.apple.product-type.library.static");
    else if (libraryBundle)
        productType = ZString::fromLatin1("com.apple.product-type.framework");
    else
        productType = ZString::fromLatin1("com.apple.product-type.library.dynamic");

    // A library that is neither static nor a framework gets a "lib" prefix, plugins included:
    // "foo" becomes "libfoo", while a static library stays "foo". This names the target in Xcode,
    // not the built file, whose name comes from productFile().
    ZString targetName = origTarget;
    if (!application && !libraryBundle && !staticLibrary)
        targetName.prepend(ZLatin1String("lib"));

    const ZString targetKey = objectKey(bundlePath + ZLatin1String("VORN_PBX_TARGET"));
    project->valuesRef(key(Var::VORN_PBX_TARGETS)).append(ProString(targetKey));
    t << "\t\t" << targetKey << " = {\n";
    writeLine(t, 3,
        writeSetting(ZString::fromLatin1("buildPhases"),
            project->values(key(Var::VORN_PBX_BUILDPHASES)), List, 4));
    writeLine(t, 3,
        writeSetting(ZString::fromLatin1("dependencies"),
            project->values(key(Var::VORN_PBX_TARGET_DEPENDS)), List, 4));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("productReference"), ProString(productKey)));
    writeLine(t, 3,
        writeSetting(
            ZString::fromLatin1("buildConfigurationList"), ProString(configListKey), Bare));
    writeLine(t, 3, writeSetting("isa", "PBXNativeTarget", Bare));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("buildRules"), ProStringList(), List));
    const ZString productTypeLine
        = writeSetting(ZString::fromLatin1("productType"), ProString(productType));
    // The line is written here for an application and after productName for a library. The place
    // has no effect on its meaning, since the entries of an object are a dictionary, but exactly
    // one of the two tests must hold.
    if (application)
        writeLine(t, 3, productTypeLine);
    writeLine(t, 3, writeSetting(ZString::fromLatin1("name"), ProString(targetName)));
    writeLine(t, 3, writeSetting(ZString::fromLatin1("productName"), ProString(targetName)));
    if (!application)
        writeLine(t, 3, productTypeLine);
    if (!project->isEmpty(key(Var::DESTDIR)))
        writeLine(t, 3,
            writeSetting(
                ZString::fromLatin1("productInstallPath"), project->first(key(Var::DESTDIR))));
    t << "\t\t};\n";
}
