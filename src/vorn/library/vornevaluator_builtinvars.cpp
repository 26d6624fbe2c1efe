// The variables that exist without any file assigning them: the run and host
// variables every evaluator that does not start from a base environment gets, and
// the project variables set for each project file read with its default files.
#include "vornevaluator.h"

#include "profile.h"
#include "vornglobals.h"
#include "zdatetime.h"
#include "zfileinfo.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The file id travels with the word as its source; searchEntries() reads such an id back to
// resolve a relative path against the directory of the file that wrote it. Run and host words keep
// the default 0, as no file wrote them.
ProStringList oneWord(const ZString &text, int fileId = 0)
{
    return ProStringList(ProString(text).setSource(fileId));
}

void setHostWord(ProValueMap &frame, const char *name, const char *text)
{
    frame.insert(ProKey(name), oneWord(ZString::fromLatin1(text)));
}

} // namespace

void VornEvaluator::loadDefaults()
{
    ProValueMap &frame = frames.top();
    frame.insert(ProKey("DIR_SEPARATOR"), oneWord(globals->dirSeparator));
    frame.insert(ProKey("DIRLIST_SEPARATOR"), oneWord(globals->dirListSeparator));
    frame.insert(ProKey("_DATE_"), oneWord(ZDateTime::currentDateTime().toString(Zu::TextDate)));
    // An empty setting leaves its variable undefined, not defined as one empty word.
    if (!globals->vornPath.isEmpty())
        frame.insert(ProKey("VORN_VORN"), oneWord(globals->vornPath));
    if (!globals->vornArgs.isEmpty())
        frame.insert(ProKey("VORN_ARGS"), ProStringList(globals->vornArgs));
    if (!globals->zuConfFile.isEmpty())
        frame.insert(ProKey("VORN_ZUCONF"), oneWord(globals->zuConfFile));

    long cpus = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf() returns -1 when it cannot tell the count; one processor is then assumed, so the
    // variable is never negative.
    if (cpus == -1)
        cpus = 1;
    frame.insert(ProKey("VORN_HOST.cpu_count"), oneWord(ZString::number(int(cpus))));

    struct utsname host;
    // If uname() fails, the five variables below stay undefined, while the processor count is
    // already set.
    if (uname(&host) == 0) {
        setHostWord(frame, "VORN_HOST.os", host.sysname);
        setHostWord(frame, "VORN_HOST.name", host.nodename);
        // On Linux, release is the short kernel number, such as 6.1.0, and version the longer
        // build text.
        setHostWord(frame, "VORN_HOST.version", host.release);
        setHostWord(frame, "VORN_HOST.version_string", host.version);
        setHostWord(frame, "VORN_HOST.arch", host.machine);
    }
    valuesInitialised = true;
}

void VornEvaluator::setupProject()
{
    setTemplate();
    // Without a current file the id is 0 and the file-based variables each still gain one empty
    // word.
    ProFile *pro = fileStack.isEmpty() ? nullptr : fileStack.last();
    const int id = pro ? pro->id() : 0;
    const ZString fileName = pro ? pro->fileName() : ZString();
    valuesRef(ProKey("TARGET"))
        .append(ProString(pro ? ZFileInfo(fileName).baseName() : ZString()).setSource(id));
    valuesRef(ProKey("_PRO_FILE_")).append(ProString(fileName).setSource(id));
    valuesRef(ProKey("_PRO_FILE_PWD_"))
        .append(ProString(pro ? pro->directoryName() : ZString()).setSource(id));
    valuesRef(ProKey("OUT_PWD")).append(ProString(outputDirectory).setSource(id));
}
