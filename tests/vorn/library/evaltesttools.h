// Test harness for the evaluator: parses a text, runs it as a file-level block and
// dumps chosen variables and every message the evaluator sent.
//
// Message notation, one per line: "310@3 text" for VornHandler::message (type in
// hex, then the line; the file name is checked separately), "file100 text" for
// VornHandler::fileMessage.
#ifndef EVALTESTTOOLS_H
#define EVALTESTTOOLS_H

#include "parsertesttools.h"
#include "propertystoretools.h"
#include "vornevaluator.h"
#include "vornglobals.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

class RecordingEvalHandler : public VornHandler
{
public:
    void message(int type, const ZString &msg, const ZString &fileName, int lineNo) override
    {
        char head[32];
        snprintf(head, sizeof head, "%03x@%d ", type, lineNo);
        lines.push_back(head + toStd(msg));
        files.push_back(toStd(fileName));
    }
    void fileMessage(int type, const ZString &msg) override
    {
        char head[32];
        snprintf(head, sizeof head, "file%03x ", type);
        lines.push_back(head + toStd(msg));
        files.push_back(std::string());
    }
    void aboutToEval(ProFile *, ProFile *, EvalFileType) override { }
    void doneWithEval(ProFile *) override { }

    std::string summary() const
    {
        std::string out;
        for (const std::string &line : lines)
            out += line + "\n";
        return out;
    }

    std::vector<std::string> lines;
    std::vector<std::string> files;
};

class EvalHarness
{
public:
    EvalHarness() : parser(nullptr, &vfs, &handler), evaluator(nullptr) { }
    ~EvalHarness() { delete evaluator; }

    // Parses and runs the text as the file "(test)" from line 1; a text that does
    // not parse is not run and gives -1.
    int run(const std::string &text)
    {
        if (!evaluator) {
            globals.property = properties.store();
            evaluator = new VornEvaluator(&globals, &parser, &vfs, &handler);
        }
        const ZString source = fromStd(text);
        ProFile *file = parser.parsedProBlock(ZStringRef(&source), 0, fromStd("(test)"), 1);
        int result = -1;
        if (file->isOk()) {
            // As a file visit does: the location is the caller's again afterwards.
            const VornEvaluator::Location saved = evaluator->currentLocation;
            result = evaluator->visitProBlock(file, file->tokPtr());
            evaluator->currentLocation = saved;
        }
        file->deref();
        return result;
    }

    // "NAME=v1|v2" for each of the blank-separated names, joined with "; ".
    std::string dump(const std::string &names) const
    {
        std::istringstream in(names);
        std::string name;
        std::string out;
        while (in >> name) {
            if (!out.empty())
                out += "; ";
            out += name + "=";
            const ProStringList items = evaluator->values(ProKey(fromStd(name)));
            for (int i = 0; i < items.size(); ++i)
                out += (i ? "|" : "") + toStd(items.at(i).toZString());
        }
        return out;
    }

    std::string messages() const { return handler.summary(); }

    VornGlobals globals;
    RecordingEvalHandler handler;
    TestProperties properties;
    MemoryVfs vfs;
    VornParser parser;
    VornEvaluator *evaluator;
};

#endif // EVALTESTTOOLS_H
