/*
 * Checks what a file engine answers when a subclass supplies little more than read(), and how
 * engines are made from handlers. TextEngine serves bytes from a string, so the inherited line
 * reader and the other defaults show through. OneNameHandler makes such engines for one exact
 * name; no test registers it by a call, so its lifetime decides whether a lookup finds it.
 * ListIterator supplies names, and the inherited code joins them to the directory path.
 */
#include "zabstractfileengine_p.h"

#include "zfilesystemengine_p.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace {

// The byte array stays in a local while the string copies from it, and passing the size keeps zero
// bytes inside the text.
std::string str(const ZString &text)
{
    const ZByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

// An engine over a fixed text, read one byte at a time, that overrides nothing
// else: the defaults of the interface show through.
class TextEngine : public ZAbstractFileEngine
{
public:
    explicit TextEngine(const char *text, int failAfter = -1)
        : ZAbstractFileEngine(*new ZAbstractFileEnginePrivate), m_text(text), m_failAfter(failAfter)
    { }
    zint64 read(char *data, zint64 maxlen) override
    {
        // With a negative m_failAfter the counter is not even touched and no read fails. With 2,
        // the calls counted 0 and 1 succeed and the third returns -1.
        if (m_failAfter >= 0 && m_reads++ >= m_failAfter)
            return -1;
        const zint64 left = zint64(strlen(m_text)) - m_pos;
        // At the end left is 0, so the result is 0 and not -1: end of stream and failure stay
        // distinct for the caller.
        const zint64 n = left < maxlen ? left : maxlen;
        memcpy(data, m_text + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    bool extension(Extension extension, const void *, void *) override
    {
        // read() moves m_pos at most to the terminating zero, so this index stays inside the text.
        return extension == AtEndExtension && m_text[m_pos] == 0;
    }
    using ZAbstractFileEngine::setError;

private:
    const char *m_text;
    int m_failAfter;
    int m_reads = 0;
    zint64 m_pos = 0;
};

TEST(ZAbstractFileEngine, DefaultLineReader)
{
    // For the -1 rows line is empty; in the others its length equals result.
    const struct
    {
        const char *text;
        int failAfter;
        zint64 maxlen;
        zint64 result;
        const char *line;
    } cases[] = {
        { "ab\ncd", -1, 10, 3, "ab\n" },
        { "abcdef\n", -1, 4, 4, "abcd" }, // no newline when the line is too long
        { "abc", -1, 10, 3, "abc" }, // the end of the stream ends the line
        { "", -1, 10, -1, "" }, // nothing read at all
        { "abc", 0, 10, -1, "" }, // the first read fails
        { "abc", 2, 10, 2, "ab" }, // a later failure ends the line
        { "abc", -1, 0, 0, "" }, // no room: nothing is read
        { "\n", -1, 5, 1, "\n" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TextEngine engine(c.text, c.failAfter);
        char buffer[16];
        // The fill makes a stray write visible: the byte just after the expected line must still
        // be 'X'.
        memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(engine.readLine(buffer, c.maxlen), c.result);
        EXPECT_EQ(std::string(buffer, strlen(c.line)), c.line);
        // No terminating zero is written.
        EXPECT_EQ(buffer[strlen(c.line)], 'X');
    }
    // atEnd() is not overridden here; its answer comes from extension(), which turns true once the
    // single byte is consumed.
    TextEngine engine("x");
    EXPECT_FALSE(engine.atEnd());
    char byte;
    engine.read(&byte, 1);
    EXPECT_TRUE(engine.atEnd());
}

TEST(ZAbstractFileEngine, DefaultsAndErrorState)
{
    TextEngine engine("");
    EXPECT_EQ(engine.error(), ZFileDevice::UnspecifiedError);
    EXPECT_TRUE(engine.errorString().isNull());
    engine.setError(ZFileDevice::RenameError, ZString(ZLatin1String("gone")));
    // A success does not clear the stored error.
    EXPECT_FALSE(engine.remove());
    EXPECT_EQ(engine.error(), ZFileDevice::RenameError);
    EXPECT_EQ(str(engine.errorString()), "gone");

    // Operations left to the interface answer with a neutral failure value: false, 0, -1, a null
    // string or a null iterator.
    EXPECT_FALSE(engine.open(ZIODevice::ReadOnly));
    EXPECT_FALSE(engine.close());
    EXPECT_EQ(engine.size(), 0);
    EXPECT_EQ(engine.write("x", 1), -1);
    EXPECT_EQ(engine.fileFlags(ZAbstractFileEngine::FlagsMask), 0u);
    EXPECT_TRUE(engine.fileName(ZAbstractFileEngine::AbsoluteName).isNull());
    EXPECT_TRUE(engine.id().isNull());
    EXPECT_EQ(engine.handle(), -1);
    EXPECT_FALSE(engine.fileTime(ZAbstractFileEngine::ModificationTime).isValid());
    EXPECT_FALSE(engine.setFileTime(ZDateTime::currentDateTime(), ZAbstractFileEngine::AccessTime));
    EXPECT_FALSE(engine.mkdir(ZString(ZLatin1String("d")), true));
    EXPECT_EQ(engine.beginEntryList(ZDir::AllEntries, ZStringList()), nullptr);
    EXPECT_FALSE(engine.supportsExtension(ZAbstractFileEngine::FastReadLineExtension));
}

class OneNameHandler : public ZAbstractFileEngineHandler
{
public:
    explicit OneNameHandler(const char *name) : m_name(name) { }
    ZAbstractFileEngine *create(const ZString &fileName) const override
    {
        ++asked;
        // A null result passes the request on to the next handler. An engine that is returned
        // belongs to the caller, who deletes it.
        return str(fileName) == m_name ? new TextEngine(m_name) : nullptr;
    }
    mutable int asked = 0;

private:
    const char *m_name;
};

TEST(ZAbstractFileEngine, HandlerRegistry)
{
    const ZString name(ZLatin1String("special"));
    EXPECT_EQ(zCreateFileEngineFromHandlers(name), nullptr);
    ZFileSystemEntry entry(name);
    EXPECT_EQ(ZFileSystemEngine::engineForEntry(entry), nullptr);
    {
        // Building a handler is enough to register it, and the one built first is asked first.
        // Both leave the registry when this block ends.
        OneNameHandler first("special");
        OneNameHandler second("other");
        // Asked in list order; the first engine made wins.
        ZAbstractFileEngine *engine = zCreateFileEngineFromHandlers(name);
        ASSERT_NE(engine, nullptr);
        delete engine;
        EXPECT_EQ(first.asked, 1);
        EXPECT_EQ(second.asked, 0);
        engine = ZFileSystemEngine::engineForEntry(entry);
        EXPECT_NE(engine, nullptr);
        delete engine;
        EXPECT_EQ(str(entry.filePath()), "special");
        EXPECT_EQ(zCreateFileEngineFromHandlers(ZString(ZLatin1String("none"))), nullptr);
        // Of the three lookups in this block only the one for "none" gets past the first handler,
        // so the second has been asked once in total.
        EXPECT_EQ(second.asked, 1);
    }
    // Every handler gone: the registry is not consulted any more.
    EXPECT_EQ(zCreateFileEngineFromHandlers(name), nullptr);
}

class ListIterator : public ZAbstractFileEngineIterator
{
public:
    ListIterator(const ZStringList &names)
        : ZAbstractFileEngineIterator(ZDir::Files, ZStringList()), m_names(names)
    { }
    // m_index starts at -1, before the first name. With one name, 0 < 1 allows one step, and then
    // 1 < 1 is false.
    bool hasNext() const override { return m_index + 1 < m_names.size(); }
    ZString next() override
    {
        // A call past the end returns a null string and leaves m_index alone, so the last name
        // stays current.
        if (!hasNext())
            return ZString();
        ++m_index;
        return currentFilePath();
    }
    ZString currentFileName() const override
    {
        return m_index >= 0 ? m_names.at(m_index) : ZString();
    }

private:
    ZStringList m_names;
    int m_index = -1;
};

TEST(ZAbstractFileEngineIterator, CurrentFilePath)
{
    const struct
    {
        const char *path;
        const char *filePath;
    } cases[] = { { "", "name" }, { "/", "/name" }, { "dir", "dir/name" }, { "dir/", "dir/name" },
        { "/a/b", "/a/b/name" } };
    for (const auto &c : cases) {
        ListIterator iterator(ZStringList() << ZString(ZLatin1String("name")));
        // Before the first next() there is no current name, and a null name makes the whole path
        // null.
        EXPECT_TRUE(iterator.currentFilePath().isNull());
        iterator.setPath(ZString::fromLatin1(c.path));
        EXPECT_EQ(str(iterator.next()), c.filePath) << c.path;
        EXPECT_EQ(str(iterator.currentFilePath()), c.filePath) << c.path;
        EXPECT_TRUE(iterator.next().isNull());
        EXPECT_EQ(iterator.filters(), ZDir::Files);
        EXPECT_FALSE(iterator.entryInfo(ZAbstractFileEngineIterator::EntryInfoType(0)).isValid());
    }
}

} // namespace
