// Substitute files: templates listed in VORN_SUBSTITUTES turned into real files at
// generation time, each line expanded by the project language and kept or dropped
// by "!!IF", "!!ELIF", "!!ELSE" and "!!ENDIF" directives. An output whose content
// would not change is left alone, time stamp and all.
#include "generators/makefilegenerator.h"

#include "generators/projectvariables.h"
#include "ioutils.h"
#include "latin1text.h"
#include "messages.h"
#include "vornlimits.h"
#include "vornproject.h"

#include "zfile.h"
#include "zsavefile.h"
#include "zvector.h"

#include <stdio.h>

namespace {

// The state of one open "!!IF" block.
enum BranchState {
    Active = 0, // the current branch is taken
    Finished = 1, // a branch was taken, or the whole block lies in one that is not
    Searching = 2, // no branch taken yet; a later "!!ELIF" or "!!ELSE" may take one
};

} // namespace

void MakefileGenerator::processSubstitutes()
{
    const ProStringList substitutes = project->values(key(Var::VORN_SUBSTITUTES));
    for (const ProString &value : substitutes) {
        const ZString sub = value.toZString();
        const ProKey inputKey = key(sub, Var::Member::input);
        const ProKey outputKey = key(sub, Var::Member::output);

        // 1. Paths: explicit ones, or the template's name without ".in".
        ZString inputPath;
        ZString outputPath;
        if (project->variables().contains(inputKey) || project->variables().contains(outputKey)) {
            if (!project->variables().contains(inputKey)
                || !project->variables().contains(outputKey)) {
                warnMessage(WarnLogic, "Substitute '%s' has only one of .input and .output",
                    sub.toLatin1().constData());
                continue;
            }
            if (project->variables().value(inputKey).size() != 1) {
                warnMessage(WarnLogic, "Substitute '%s.input' does not have exactly one value",
                    sub.toLatin1().constData());
                continue;
            }
            if (project->variables().value(outputKey).size() != 1) {
                warnMessage(WarnLogic, "Substitute '%s.output' does not have exactly one value",
                    sub.toLatin1().constData());
                continue;
            }
            inputPath = fixifyPath(
                project->variables().value(inputKey).first().toZString(), FixifyToSourceDir, true);
            outputPath = fixifyPath(project->variables().value(outputKey).first().toZString(),
                FixifyFromBuildDir | FixifyToSourceDir, true);
        } else {
            inputPath = fixifyPath(sub, FixifyToSourceDir, true);
            if (!ZFile::exists(inputPath))
                inputPath = fixifyPath(sub, FixifyDefault, true);
            if (!inputPath.endsWith(ZLatin1String(".in"))) {
                warnMessage(WarnLogic, "Substitute '%s' does not end with '.in'",
                    inputPath.toLatin1().constData());
                continue;
            }
            outputPath = fixifyPath(
                inputPath.left(inputPath.size() - 3), FixifyFromBuildDir | FixifyToSourceDir, true);
        }

        // 2. Whether the content is copied as it is (CONFIG verbatim).
        const bool verbatim = project->values(key(sub, Var::Member::CONFIG)).contains("verbatim");

        // 3. The template is read, from a regular file only, opened without a
        // wait: a pipe would keep the read waiting. A missing one is passed over
        // with a warning; one that is there but cannot be read (a pipe, a device,
        // no permission) is an error with its reason, and no build file that would
        // rely on an old output is put in place.
        ZByteArray inputBytes;
        ZString reason;
        const IoUtils::ReadFileResult read
            = IoUtils::readRegularFile(inputPath, VornLimits::MaxValueSize, &inputBytes, &reason);
        if (read == IoUtils::ReadFileMissing) {
            warnMessage(WarnLogic, "Cannot open substitute for input '%s'",
                inputPath.toLatin1().constData());
            continue;
        }
        if (read != IoUtils::ReadFileOk) {
            fprintf(stderr, "Error: Cannot read substitute for input '%s': %s\n",
                inputPath.toLatin1().constData(), reason.toLatin1().constData());
            substituteFailed = true;
            continue;
        }

        // 4. The content.
        ZByteArray content;
        if (verbatim) {
            content = inputBytes;
        } else {
            ZString text;
            ZVector<int> branches;
            int lineNumber = 1;
            // Line by line, each with its line end.
            for (int at = 0; at < inputBytes.size(); ++lineNumber) {
                const int lineEnd = inputBytes.indexOf('\n', at);
                const int next = lineEnd == -1 ? inputBytes.size() : lineEnd + 1;
                const ZByteArray bytes = inputBytes.mid(at, next - at);
                at = next;
                const ZString line = ZString::fromUtf8(bytes.constData());
                // The condition runs to the line end; a last line without one keeps
                // its last character.
                auto condition = [&](int directiveLength) {
                    const int end = line.endsWith(ZChar('\n')) ? line.size() - 1 : line.size();
                    const ZString conditionText = line.mid(directiveLength, end - directiveLength);
                    project->currentLocation.clear();
                    return project->evaluateConditional(
                               ZStringRef(&conditionText), inputPath, lineNumber)
                        == VornEvaluator::ReturnTrue;
                };
                const bool taking = branches.isEmpty() || branches.last() == Active;
                if (line.startsWith(ZLatin1String("!!IF "))) {
                    if (taking)
                        branches.append(condition(5) ? Active : Searching);
                    else
                        branches.append(Finished);
                } else if (line.startsWith(ZLatin1String("!!ELIF "))) {
                    if (branches.isEmpty()) {
                        warnMessage(WarnLogic, "(%s:%d): Unexpected else condition",
                            inputPath.toLatin1().constData(), lineNumber);
                    } else if (branches.last() == Searching) {
                        if (condition(7))
                            branches.last() = Active;
                    } else if (branches.last() == Active) {
                        branches.last() = Finished;
                    }
                } else if (line.startsWith(ZLatin1String("!!ELSE"))) {
                    if (branches.isEmpty()) {
                        warnMessage(WarnLogic, "(%s:%d): Unexpected else condition",
                            inputPath.toLatin1().constData(), lineNumber);
                    } else if (branches.last() == Searching) {
                        branches.last() = Active;
                    } else if (branches.last() == Active) {
                        branches.last() = Finished;
                    }
                } else if (line.startsWith(ZLatin1String("!!ENDIF"))) {
                    if (branches.isEmpty()) {
                        warnMessage(WarnLogic, "(%s:%d): Unexpected endif",
                            inputPath.toLatin1().constData(), lineNumber);
                    } else {
                        branches.removeLast();
                    }
                } else if (taking) {
                    text += project->expandExpression(line, inputPath, lineNumber).toZString();
                }
            }
            content = text.toUtf8();
        }

        // 5. The output, rewritten only when its content changes.
        const ZFileInfo outputInfo(outputPath);
        const ZString outputFile = outputInfo.filePath();
        auto record = [&] {
            project->variables()[key(Var::VORN_INTERNAL_INCLUDED_FILES)].append(
                ProString(inputPath));
            project->variables()[key(Var::VORN_DISTCLEAN)].append(
                ProString(outputInfo.absoluteFilePath()));
        };
        // A regular file only, opened without a wait; one larger than the content
        // differs from it.
        ZByteArray oldBytes;
        if (IoUtils::readRegularFile(outputFile, content.size(), &oldBytes, &reason)
                == IoUtils::ReadFileOk
            && oldBytes == content) {
            record();
            continue;
        }
        // A file that cannot be written is an error, and no half-written file
        // takes the place of the old one.
        ZSaveFile output(outputFile);
        if (!openInDirectory(output, ZIODevice::WriteOnly, outputInfo.absolutePath())) {
            fprintf(stderr, "Error: Cannot open substitute for output '%s': %s\n",
                outputFile.toLatin1().constData(), output.errorString().toLatin1().constData());
            substituteFailed = true;
            continue;
        }
        output.write(content);
        if (!output.commit()) {
            fprintf(stderr, "Error: Cannot write substitute for output '%s': %s\n",
                outputFile.toLatin1().constData(), output.errorString().toLatin1().constData());
            substituteFailed = true;
            continue;
        }
        record();
    }
}
