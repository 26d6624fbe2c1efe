/*
 * Checks how a ProFile derives its directory from its name, and how it reads words out of its
 * token stream. Files are made with new, start with one reference and are given up with deref(),
 * never deleted directly. The directory cases compare with realpath() results, since the temporary
 * folder may itself be reached through a link.
 */
#include "profile.h"

#include "../../corelib/io/fstestutil.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

namespace {

ZString latin1(const char *text)
{
    return ZString::fromLatin1(text);
}

ZString realDir(const char *path)
{
    char resolved[4096];
    // A path that cannot be resolved gives a null string.
    return realpath(path, resolved) ? ZString::fromLatin1(resolved) : ZString();
}

TEST(ProFile, DirectoryOfTheName)
{
    const fstest::TempDir temp;
    ASSERT_TRUE(temp.isValid());
    const ZString dir = latin1(temp.path().c_str());
    const ZString canonicalDir = realDir(temp.path().c_str());

    // A name in parentheses stands for no file on disk and gets no directory.
    ProFile *pseudo = new ProFile(0, latin1("(command line)"));
    EXPECT_TRUE(pseudo->directoryName().isEmpty());
    EXPECT_TRUE(pseudo->isOk());
    EXPECT_FALSE(pseudo->isHostBuild());
    EXPECT_EQ(pseudo->refCount(), 1);
    pseudo->deref();

    ProFile *inDir = new ProFile(1, dir + latin1("/./x.pro"));
    EXPECT_EQ(inDir->directoryName(), canonicalDir);
    EXPECT_EQ(inDir->id(), 1);
    inDir->deref();

    // A relative name without a slash stands for its own directory part.
    const fstest::WorkingDirectory inTemp(temp.path());
    ASSERT_TRUE(inTemp.entered());
    // The relative name puts "sub" in the temporary folder only because that was entered first.
    ASSERT_EQ(mkdir("sub", 0700), 0);
    ProFile *bare = new ProFile(2, latin1("sub"));
    EXPECT_EQ(bare->directoryName(), canonicalDir + latin1("/sub"));
    bare->deref();
    // A name that does not exist cannot be resolved, so the directory stays empty.
    ProFile *missing = new ProFile(3, latin1("nothere.pro"));
    EXPECT_TRUE(missing->directoryName().isEmpty());
    missing->deref();
}

TEST(ProFile, ReadsLiteralsAndKeysAsSlices)
{
    ProFile *file = new ProFile(7, latin1("(test)"));
    // A literal "ab" then a hashed name "abc" (hash 26499 = 0x6783).
    const ushort units[] = { 2, 'a', 'b', 0x6783, 0, 3, 'a', 'b', 'c' };
    *file->itemsRef() = ZString(reinterpret_cast<const ZChar *>(units), 9);
    // Both readers move this pointer past what they read: three units for the string, then six for
    // the key, two of them its hash with the low half first.
    const ushort *tok = file->tokPtr();
    const ProString str = file->readString(tok);
    EXPECT_EQ(str, latin1("ab"));
    EXPECT_EQ(str.sourceFile(), 7);
    const ProKey key = file->readKey(tok);
    EXPECT_EQ(key, latin1("abc"));
    EXPECT_EQ(key.hash(), 26499u);
    // Unlike the string, a key does not carry the file's id.
    EXPECT_EQ(key.sourceFile(), 0);
    EXPECT_EQ(tok, file->tokPtr() + 9);
    // The words keep the stream alive after the file is gone.
    file->deref();
    EXPECT_EQ(str, latin1("ab"));
}

} // namespace
