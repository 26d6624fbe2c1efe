// Extra compilers: the checks of the VORN_EXTRA_COMPILERS entries, whether an
// entry applies to an input, and the expansion of the ${...} placeholders of
// their templates.
#include "generators/makefilegenerator.h"

#include "ioutils.h"
#include "option.h"
#include "vornproject.h"

#include "zregexp.h"

#include <stdlib.h>

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

ProKey entryKey(const ProString &compiler, const char *suffix)
{
    ZString name = compiler.toZString();
    name += ZLatin1String(suffix);
    return ProKey(name);
}

const uchar normalForm
    = Option::FixPathExpandEnvVars | Option::FixPathClean | Option::FixPathToNormalSeparators;

} // namespace

void MakefileGenerator::validateExtraCompilers()
{
    ProStringList &compilers = project->valuesRef(ProKey("VORN_EXTRA_COMPILERS"));
    for (int i = 0; i < compilers.size();) {
        const ProString compiler = compilers.at(i);
        if (!project->isEmpty(entryKey(compiler, ".output"))) {
            if (project->isEmpty(entryKey(compiler, ".input"))) {
                warnMessage(WarnLogic, "Compiler: %s: No input variable specified",
                    compiler.toLatin1().constData());
                project->valuesRef(ProKey("VORN_EXTRA_COMPILERS")).remove(i);
                continue;
            }
        } else if (!project->isEmpty(entryKey(compiler, ".output_function"))) {
            ZString output = latin1("${VORN_FUNC_FILE_IN_");
            output += project->first(entryKey(compiler, ".output_function")).toZString();
            output += ZChar('}');
            project->valuesRef(entryKey(compiler, ".output")).append(ProString(output));
        } else {
            warnMessage(WarnLogic, "Compiler: %s: No output file specified",
                compiler.toLatin1().constData());
            project->valuesRef(ProKey("VORN_EXTRA_COMPILERS")).remove(i);
            continue;
        }
        ++i;
    }
}

bool MakefileGenerator::extraCompilerAccepts(const ProString &compiler, const ZString &input)
{
    if (noIo)
        return false;
    const ZString file = Option::fixPathString(input, normalForm);
    const ProStringList config = project->values(entryKey(compiler, ".CONFIG"));

    if (config.contains("reflc_verify")) {
        if (!file.isNull()) {
            addSourceFile(file, SeekReflc, TypeC);
            if (!isReflcable(file))
                return false;
            project->valuesRef(ProKey("REFLCABLES")).append(ProString(file));
        }
        return true;
    }

    const bool byFunction = config.contains("function_verify");
    if (!byFunction && !config.contains("verify"))
        return true;

    const ZString output = project->first(entryKey(compiler, ".output")).toZString();
    if (output.isEmpty())
        return false;
    const bool combine = config.contains("combine");
    const ProStringList inputVariables = project->values(entryKey(compiler, ".input"));

    if (byFunction) {
        const ProStringList functions = project->values(entryKey(compiler, ".verify_function"));
        if (functions.isEmpty())
            return false;
        for (const ProString &function : functions) {
            ZString name = function.toZString();
            const bool inverted = name.startsWith(ZChar('!'));
            if (inverted)
                name.remove(0, 1);
            const ProKey functionKey(name);
            if (combine) {
                ProFunctionArgs args;
                args.append(ProStringList(ProString(output)));
                args.append(ProStringList(ProString(file)));
                if (project->test(functionKey, args) == inverted)
                    return false;
                continue;
            }
            for (const ProString &variable : inputVariables) {
                const ProStringList inputs = project->values(ProKey(variable));
                for (const ProString &candidate : inputs) {
                    if (candidate.isEmpty())
                        continue;
                    const ZString candidateText = candidate.toZString();
                    if (fixifyPath(candidateText, FixifyDefault, true) != file)
                        continue;
                    const ZString outputName = replaceCompilerPlaceholders(
                        output, candidateText, ZString(), QuotingNone);
                    ProFunctionArgs args;
                    args.append(ProStringList(ProString(outputName)));
                    args.append(ProStringList(ProString(file)));
                    if (project->test(functionKey, args) == inverted)
                        return false;
                    break;
                }
            }
        }
        return true;
    }

    const ZString command = project->values(entryKey(compiler, ".commands")).join(ZChar(' '));
    if (combine) {
        const ZString expanded
            = replaceCompilerPlaceholders(command, ZString(), output, QuotingShell);
        return system(expanded.toLatin1().constData()) == 0;
    }
    for (const ProString &variable : inputVariables) {
        const ProStringList inputs = project->values(ProKey(variable));
        for (const ProString &candidate : inputs) {
            if (candidate.isEmpty())
                continue;
            const ZString candidateText = candidate.toZString();
            const ZString fixed = fixifyPath(candidateText, FixifyDefault, true);
            if (fixed != file)
                continue;
            const ZString outputName
                = replaceCompilerPlaceholders(output, candidateText, ZString(), QuotingNone);
            const ZString expanded
                = replaceCompilerPlaceholders(command, fixed, outputName, QuotingShell);
            if (system(expanded.toLatin1().constData()) != 0)
                return false;
            break;
        }
    }
    return true;
}

ZString MakefileGenerator::replaceCompilerPlaceholders(const ZString &text,
    const ZStringList &inputs, const ZStringList &outputs, PlaceholderQuoting quoting)
{
    const ReplacementCacheKey key(text, inputs, outputs, quoting);
    if (!replacementCache.isEmpty()) {
        const auto cached = replacementCache.constFind(key);
        if (cached != replacementCache.constEnd() && !cached.value().isNull())
            return cached.value();
    }

    static const ZRegExp placeholder = [] {
        ZRegExp rx(latin1("\\$\\{.*\\}"), Zu::CaseSensitive, ZRegExp::RegExp);
        rx.setMinimal(true);
        return rx;
    }();
    // The information of each input and output as the file rows read it.
    auto fileInfos = [](const ZStringList &files) {
        ZList<ZFileInfo> infos;
        for (const ZString &file : files)
            infos.append(cachedFileInfo(Option::fixPathString(file, normalForm)));
        return infos;
    };
    auto baseName = [](const ZFileInfo &info) {
        const ZString base = info.completeBaseName();
        return base.isNull() ? info.fileName() : base;
    };

    ZString result = text;
    int from = 0;
    for (;;) {
        ZRegExp rx = placeholder;
        const int at = rx.indexIn(result, from);
        if (at < 0)
            break;
        const int length = rx.matchedLength();
        const ZString name = result.mid(at + 2, length - 3);
        ZStringList replacements;
        bool filePlaceholder = false;

        if (name.startsWith(ZLatin1String("VORN_VAR_")))
            replacements = project->valuesRef(ProKey(name.mid(9))).toZStringList();
        if (replacements.isEmpty() && name.startsWith(ZLatin1String("VORN_VAR_FIRST_")))
            replacements.append(project->first(ProKey(name.mid(15))).toZString());

        if (replacements.isEmpty() && !inputs.isEmpty()) {
            if (name.startsWith(ZLatin1String("VORN_FUNC_FILE_IN_"))) {
                filePlaceholder = true;
                ProFunctionArgs args;
                args.append(ProStringList(inputs));
                replacements = project->expand(ProKey(name.mid(18)), args);
            } else if (name == ZLatin1String("VORN_FILE_BASE")
                || name == ZLatin1String("VORN_FILE_IN_BASE")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(baseName(info));
            } else if (name == ZLatin1String("VORN_FILE_EXT")
                || name == ZLatin1String("VORN_FILE_IN_EXT")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.fileName().mid(info.completeBaseName().size()));
            } else if (name == ZLatin1String("VORN_FILE_IN_NAME")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.fileName());
            } else if (name == ZLatin1String("VORN_FILE_PATH")
                || name == ZLatin1String("VORN_FILE_IN_PATH")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.path());
            } else if (name == ZLatin1String("VORN_FILE_NAME")
                || name == ZLatin1String("VORN_FILE_IN")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(inputs))
                    replacements.append(info.filePath());
            }
        }

        if (replacements.isEmpty() && !outputs.isEmpty()) {
            if (name.startsWith(ZLatin1String("VORN_FUNC_FILE_OUT_"))) {
                filePlaceholder = true;
                ProFunctionArgs args;
                args.append(ProStringList(outputs));
                replacements = project->expand(ProKey(name.mid(19)), args);
            } else if (name == ZLatin1String("VORN_FILE_OUT_PATH")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(info.path());
            } else if (name == ZLatin1String("VORN_FILE_OUT")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(info.filePath());
            } else if (name == ZLatin1String("VORN_FILE_OUT_BASE")) {
                filePlaceholder = true;
                for (const ZFileInfo &info : fileInfos(outputs))
                    replacements.append(baseName(info));
            }
        }

        if (replacements.isEmpty() && name.startsWith(ZLatin1String("VORN_FUNC_"))) {
            ProFunctionArgs args;
            args.append(ProStringList(inputs));
            args.append(ProStringList(outputs));
            replacements = project->expand(ProKey(name.mid(10)), args);
        }

        if (replacements.isEmpty()) {
            from = at + length;
            continue;
        }
        ZString inserted;
        if (quoting != QuotingNone && filePlaceholder) {
            for (const ZString &replacement : replacements) {
                if (!inserted.isEmpty())
                    inserted += ZChar(' ');
                if (quoting == QuotingShell) {
                    inserted += IoUtils::shellQuoteUnix(Option::fixPathString(
                        replacement, Option::FixPathClean | Option::FixPathToLocalSeparators));
                } else {
                    inserted += escapeFilePath(Option::fixPathString(
                        replacement, Option::FixPathClean | Option::FixPathToTargetSeparators));
                }
            }
        } else {
            inserted = replacements.join(ZChar(' '));
        }
        result.replace(at, length, inserted);
        // Inserted text is never searched again.
        from = at + inserted.size();
    }

    replacementCache.insert(key, result);
    return result;
}
