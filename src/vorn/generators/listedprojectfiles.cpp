#include "generators/listedprojectfiles.h"

#include "ioutils.h"
#include "option.h"
#include "vornproject.h"

#include "zfileinfo.h"

ZString ListedProjectFiles::projectFileOf(const VornProject *project)
{
    return IoUtils::resolvePath(
        project->projectDir(), ZFileInfo(project->projectFile()).fileName());
}

bool ListedProjectFiles::listOnce(const ZString &file, const ZString &projectFile)
{
    const auto listed = projectOfFile.constFind(file);
    if (listed == projectOfFile.constEnd()) {
        projectOfFile.insert(file, projectFile);
        return true;
    }
    if (listed.value() != projectFile)
        warnMessage(WarnLogic, "Ignored (listed already for %s) '%s' of %s",
            listed.value().toLatin1().constData(), file.toLatin1().constData(),
            projectFile.toLatin1().constData());
    return false;
}
