// Test helpers for the parser: a handler that records every message, a file layer
// serving texts from memory, a dumper that turns a token stream into a short
// readable text while checking that every block length matches its contents, and
// a text repeated to nest it deep.
//
// Dump notation (tokens separated by blanks):
//   L3            TokLine 3
//   h:A           TokHashLiteral "A" (the stored hash is checked)
//   'b           TokLiteral "b"; suffix /n = TokNewStr, /q = TokQuoted
//   $X $[P] $(E)  variable, property and environment expansions
//   $f( ... )     replace call, arguments split by ","
//   = += *= -= ~= assignment with its size hint, e.g. =2
//   ;             TokValueTerminator
//   ?             TokCondition
//   t( ... )      test call after its name
//   ! && ||       TokNot, TokAnd, TokOr
//   return break next
//   branch{...}{...}  then- and else-block; {-} is an absent block
//   for(h:var;expr;){...}  defTest(f){...}  defReplace(f){...}  bypass{...}
#ifndef PARSERTESTTOOLS_H
#define PARSERTESTTOOLS_H

#include "../../stdtext.h"
#include "profile.h"
#include "prostring.h"
#include "protoken.h"
#include "protokenreader.h"
#include "vornhandler.h"
#include "vornparser.h"
#include "vornvfs.h"

#include <map>
#include <string>
#include <vector>

// The text count times over: the project texts of the nesting limits.
inline std::string repeated(const std::string &text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

struct RecordedMessage
{
    int type;
    std::string text;
    std::string file;
    int line;
};

class RecordingHandler : public VornParserHandler
{
public:
    void message(int type, const ZString &msg, const ZString &fileName, int lineNo) override
    {
        messages.push_back({ type, toStd(msg), toStd(fileName), lineNo });
    }
    std::string summary() const
    {
        std::string out;
        for (const RecordedMessage &m : messages) {
            char head[32];
            snprintf(head, sizeof head, "%03x@%d ", m.type, m.line);
            out += head + m.text + "\n";
        }
        return out;
    }
    std::vector<RecordedMessage> messages;
};

class MemoryVfs : public VornVfs
{
public:
    // Files in memory have no version on the disk: it stays null.
    ReadResult readFile(int id, ZString *contents, ZString *errStr, ZFileVersion *) override
    {
        ++reads;
        const std::string name = toStd(fileNameForId(id));
        const auto it = files.find(name);
        if (it == files.end()) {
            *errStr = ZString::fromLatin1("No such file or directory");
            return ReadNotFound;
        }
        if (it->second.first != ReadOk) {
            *errStr = ZString::fromLatin1("Permission denied");
            return it->second.first;
        }
        *contents = fromStd(it->second.second);
        return ReadOk;
    }
    void add(const std::string &name, const std::string &text, ReadResult result = ReadOk)
    {
        files[name] = { result, text };
    }
    std::map<std::string, std::pair<ReadResult, std::string>> files;
    int reads = 0;
};

class TokenDumper
{
public:
    explicit TokenDumper(const ZString &tokens)
        : m_begin(reinterpret_cast<const ushort *>(tokens.constData())),
          m_ptr(m_begin),
          m_end(m_begin + tokens.size())
    { }

    // The whole stream: the file level runs to the end, where the string's 0 unit
    // stands for its terminator.
    std::string dump()
    {
        while (m_ptr < m_end)
            item();
        if (*m_end != 0)
            fail("no 0 unit after the stream");
        return trim(m_out);
    }
    // False once the dump met a block length, code or payload that does not fit.
    bool wellFormed() const { return m_wellFormed; }

private:
    void emit(const std::string &s) { m_out += s + " "; }
    void fail(const std::string &why)
    {
        m_out += "<BAD: " + why + "> ";
        m_wellFormed = false;
        m_ptr = m_end;
    }
    static std::string trim(std::string s)
    {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    }
    bool need(int units)
    {
        if (m_end - m_ptr >= units)
            return true;
        fail("truncated");
        return false;
    }
    std::string text()
    {
        if (!need(1) || !need(1 + ProTokenReader::textLength(m_ptr)))
            return "";
        const ushort *units = ProTokenReader::textUnits(m_ptr);
        std::string s;
        for (int i = 0; i < ProTokenReader::textLength(m_ptr); ++i)
            s += units[i] < 256 ? char(units[i]) : '?';
        ProTokenReader::skipText(m_ptr);
        return s;
    }
    std::string hashed()
    {
        if (!need(3))
            return "";
        const uint hash = ProTokenReader::read32(m_ptr);
        const ZChar *start = ProTokenReader::textChars(m_ptr);
        const std::string name = text();
        if (ProString::hash(start, int(name.size())) != hash)
            return name + "<badhash>";
        return name;
    }
    static std::string flags(ushort code)
    {
        std::string f;
        if (code & TokNewStr)
            f += "n";
        if (code & TokQuoted)
            f += "q";
        return f.empty() ? f : "/" + f;
    }
    void block()
    {
        if (!need(2))
            return;
        const uint len = ProTokenReader::read32(m_ptr);
        if (!len) {
            emit("{-}");
            return;
        }
        const ushort *end = m_ptr + len;
        if (end > m_end) {
            fail("block past the end");
            return;
        }
        emit("{");
        while (m_ptr < end && *m_ptr != TokTerminator)
            item();
        if (m_ptr + 1 != end || *m_ptr != TokTerminator) {
            fail("block length");
            return;
        }
        ++m_ptr;
        emit("}");
    }
    // A statement-level token: those that hold blocks are dumped here, every other
    // one by token(). The recursion over nested blocks thus goes through small
    // frames only, and streams nested thousands deep still dump.
    void item()
    {
        switch (*m_ptr & TokMask) {
        case TokBranch:
            ++m_ptr;
            emit("branch");
            block();
            block();
            return;
        case TokForLoop:
            ++m_ptr;
            forLoop();
            return;
        case TokTestDef:
        case TokReplaceDef:
            definition(*m_ptr++ == TokTestDef ? "defTest(" : "defReplace(");
            return;
        case TokBypassNesting:
            ++m_ptr;
            emit("bypass");
            block();
            return;
        default:
            token();
        }
    }
    void definition(const char *kind)
    {
        emit(kind + hashed() + ")");
        block();
    }
    void token()
    {
        const ushort code = *m_ptr++;
        switch (code & TokMask) {
        case TokTerminator:
            fail("stray terminator");
            break;
        case TokLine:
            if (need(1))
                emit("L" + std::to_string(*m_ptr++));
            break;
        case TokAssign:
            emit("=" + std::to_string(*m_ptr++));
            break;
        case TokAppend:
            emit("+=" + std::to_string(*m_ptr++));
            break;
        case TokAppendUnique:
            emit("*=" + std::to_string(*m_ptr++));
            break;
        case TokRemove:
            emit("-=" + std::to_string(*m_ptr++));
            break;
        case TokReplace:
            emit("~=" + std::to_string(*m_ptr++));
            break;
        case TokValueTerminator:
            emit(";");
            break;
        case TokLiteral:
            emit("'" + text() + flags(code));
            break;
        case TokHashLiteral:
            emit("h:" + hashed() + flags(code));
            break;
        case TokVariable:
            emit("$" + hashed() + flags(code));
            break;
        case TokProperty:
            emit("$[" + hashed() + "]" + flags(code));
            break;
        case TokEnvVar:
            emit("$(" + text() + ")" + flags(code));
            break;
        case TokFuncName:
            emit("$" + hashed() + flags(code) + "(");
            break;
        case TokArgSeparator:
            emit(",");
            break;
        case TokFuncTerminator:
            emit(")");
            break;
        case TokCondition:
            emit("?");
            break;
        case TokTestCall:
            emit("t(");
            break;
        case TokReturn:
            emit("return");
            break;
        case TokBreak:
            emit("break");
            break;
        case TokNext:
            emit("next");
            break;
        case TokNot:
            emit("!");
            break;
        case TokAnd:
            emit("&&");
            break;
        case TokOr:
            emit("||");
            break;
        default:
            fail("unknown code " + std::to_string(code));
        }
    }
    void forLoop()
    {
        const std::string var = hashed();
        if (!need(2))
            return;
        const uint len = ProTokenReader::read32(m_ptr);
        const ushort *end = m_ptr + len;
        emit("for(" + (var.empty() ? std::string() : "h:" + var) + ";");
        while (m_ptr < end && *m_ptr != TokValueTerminator)
            token();
        if (m_ptr + 1 != end) {
            fail("loop expression length");
            return;
        }
        ++m_ptr;
        emit(";)");
        block();
    }

    const ushort *m_begin;
    const ushort *m_ptr;
    const ushort *m_end;
    std::string m_out;
    bool m_wellFormed = true;
};

#endif // PARSERTESTTOOLS_H
