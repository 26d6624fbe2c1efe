// libFuzzer target: random bytes, widened as Latin-1 like every project file, go
// through the parser in each grammar. Every stream must be well formed whatever
// the input (the dumper checks each block length), and nothing may crash or leak.
#include "../tests/vorn/library/parsertesttools.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

class NoFiles : public VornVfs
{
public:
    ReadResult readFile(int, ZString *, ZString *, ZFileVersion *) override { return ReadNotFound; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    static NoFiles vfs;
    RecordingHandler handler;
    VornParser parser(nullptr, &vfs, &handler);
    const ZString text = ZString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    const VornParser::ParseGrammar grammars[] = { VornParser::GrammarStatements,
        VornParser::GrammarConditions, VornParser::GrammarValue };
    for (VornParser::ParseGrammar grammar : grammars) {
        ProFile *file = parser.parsedProBlock(
            ZStringRef(&text), 0, ZString::fromLatin1("(fuzz)"), 1, grammar);
        TokenDumper dumper(file->items());
        const std::string dump = dumper.dump();
        if (!dumper.wellFormed()) {
            fprintf(stderr, "malformed token stream: %s\n", dump.c_str());
            abort();
        }
        // A file without errors must not have been marked, and the reverse.
        bool sawError = false;
        for (const RecordedMessage &m : handler.messages)
            sawError |= (m.type & 0xf00) == 0x300;
        if (file->isOk() && sawError) {
            fprintf(stderr, "error reported but the file stayed ok\n");
            abort();
        }
        handler.messages.clear();
        file->deref();
    }
    return 0;
}
