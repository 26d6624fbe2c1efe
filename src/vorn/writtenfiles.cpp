// The written files put in place, and the reports of files not opened, written or read.
#include "writtenfiles.h"

#include "zfile.h"
#include "zsavefile.h"
#include "zstring.h"
#include "ztextstream.h"

#include <stdio.h>

namespace {

bool reportFileFailure(const char *what, const ZString &name, const ZString &reason)
{
    // The byte arrays made by toLatin1() live until the whole call ends, so the pointers taken
    // from them stay valid while fprintf reads them.
    fprintf(stderr, "Failure to %s file: %s: %s\n", what,
        name.isEmpty() ? "(stdout)" : name.toLatin1().constData(), reason.toLatin1().constData());
    return false;
}

} // namespace

bool reportOpenFailure(const ZSaveFile &file)
{
    return reportFileFailure("open", file.fileName(), file.errorString());
}

bool reportWriteFailure(const ZSaveFile &file)
{
    return reportFileFailure("write", file.fileName(), file.errorString());
}

bool reportReadFailure(const ZFile &file)
{
    return reportReadFailure(file.fileName(), file.errorString());
}

bool reportReadFailure(const ZString &fileName, const ZString &reason)
{
    return reportFileFailure("read", fileName, reason);
}

bool reportStandardOutputFailure(const ZString &reason)
{
    // The null name is what makes the shared report print "(stdout)".
    return reportFileFailure("write", ZString(), reason);
}

bool commitWrittenFile(ZSaveFile &file)
{
    // The report runs only when commit() fails, and its false then becomes the answer.
    return file.commit() || reportWriteFailure(file);
}

WholeFile writeWholeFile(const ZString &fileName, const ZString &text)
{
    ZSaveFile file(fileName);
    if (!file.open(ZIODevice::WriteOnly | ZIODevice::Text))
        return WholeFile::NotOpened;
    {
        // The stream buffers text, and its destructor flushes that into the file. The inner block
        // ends its life before the commit; otherwise the file could be put in place without its
        // text.
        ZTextStream out(&file);
        out << text;
    }
    return commitWrittenFile(file) ? WholeFile::Written : WholeFile::WriteFailed;
}
