// The files the tool writes and reads on its own account: a written file put in
// place whole or not at all, and the reports of a file that could not be opened,
// written or read, or of standard output that could not be written. Each report
// is one line on standard error and answers false, so that a caller can return it.
#ifndef WRITTENFILES_H
#define WRITTENFILES_H

class ZFile;
class ZSaveFile;
class ZString;

// A file written through a ZSaveFile that failed, on standard error: "Failure to
// open file: NAME: REASON" or "Failure to write file: NAME: REASON", NAME being
// "(stdout)" for standard output; and a file read that failed, "Failure to read
// file: NAME: REASON". Always false.
bool reportOpenFailure(const ZSaveFile &file);
bool reportWriteFailure(const ZSaveFile &file);
bool reportReadFailure(const ZFile &file);
bool reportReadFailure(const ZString &fileName, const ZString &reason);
// A write to standard output that failed, with the system's reason: "Failure to
// write file: (stdout): REASON". Always false.
bool reportStandardOutputFailure(const ZString &reason);

// Puts a written file in place (ZSaveFile::commit); when that failed, the old file
// stays, reportWriteFailure tells why and the answer is false.
bool commitWrittenFile(ZSaveFile &file);
// Writes the text through a text stream to the file of that name, whole or not at
// all. A file that cannot be opened is not reported (the caller says what it was
// for); one that cannot be put in place is, by commitWrittenFile.
enum class WholeFile { Written, NotOpened, WriteFailed };
WholeFile writeWholeFile(const ZString &fileName, const ZString &text);

#endif // WRITTENFILES_H
