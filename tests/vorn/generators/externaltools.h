// Running the outside tools that generator tests check written files with: whether
// a tool is installed, a text quoted for the shell, a command's output and exit
// status, a text put into a temporary file for a tool to read, and xmllint's
// verdict on a file.
#ifndef EXTERNALTOOLS_H
#define EXTERNALTOOLS_H

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

// Whether the shell finds `tool` on the search path.
inline bool haveTool(const char *tool)
{
    return system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The text in single quotes for the shell.
inline std::string shellQuoted(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The standard output of a command; *status gets its wait status (-1 when it could
// not be started).
inline std::string outputOf(const std::string &command, int *status)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    *status = pclose(pipe);
    return output;
}

// Runs the command through the shell; its standard output (standard error too
// when the command redirects it) in *output, true when it exits with 0.
inline bool commandOutput(const std::string &command, std::string *output)
{
    int status = 0;
    *output = outputOf(command, &status);
    return status == 0;
}

// A temporary file holding `text`, removed with the object.
class TemporaryTextFile
{
public:
    explicit TemporaryTextFile(const std::string &text)
    {
        const int fd = mkstemp(filePath);
        if (fd < 0) {
            filePath[0] = 0;
            return;
        }
        ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
        close(fd);
    }
    ~TemporaryTextFile()
    {
        if (filePath[0])
            unlink(filePath);
    }
    TemporaryTextFile(const TemporaryTextFile &) = delete;
    TemporaryTextFile &operator=(const TemporaryTextFile &) = delete;

    bool isValid() const { return ok; }
    const char *path() const { return filePath; }

private:
    char filePath[32] = "/tmp/vorntext-XXXXXX";
    bool ok = false;
};

// Whether xmllint reads the file as well-formed XML.
inline bool xmllintAccepts(const char *path)
{
    return system((std::string("xmllint --noout ") + path + " 2>&1").c_str()) == 0;
}

#endif // EXTERNALTOOLS_H
