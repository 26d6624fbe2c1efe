// The byte-level lexers of the dependency scanner: they find include names in
// C-family sources and form files, and reflection macros in C-family sources.
//
// They work on raw bytes of one file held in memory (not zero-terminated) and never
// read outside [text, text + length), whatever the bytes. They know comments, line
// splices (a backslash directly before a line end), string and character literals
// and raw string literals; they do no preprocessing. Line numbers only feed debug
// messages: each CR and each LF counts one line, and so does each splice.
#ifndef VORNSOURCELEXER_H
#define VORNSOURCELEXER_H

class VornSourceLexer
{
public:
    // Receives the names the include scans find, in the order of the text. The name
    // is only valid during the call; splices inside it have been removed. `beside`
    // tells whether the name may be looked for beside the including file (quoted
    // names, and every name of a form file).
    class IncludeListener
    {
    public:
        virtual void includeFound(const char *name, int size, bool beside, int line) = 0;

    protected:
        ~IncludeListener() = default;
    };

    // Told of each marker comment that switches a reflection keyword off.
    class ReflcListener
    {
    public:
        virtual void markerFound(int keyword, int line) = 0;

    protected:
        ~ReflcListener() = default;
    };

    // The reflection keywords, tested in this order.
    enum ReflcKeyword {
        ReflcObject = 0,
        ReflcGadget = 1,
        ReflcNamespace = 2,
        ReflcKeywordCount = 3
    };

    // The first reflection keyword found: its index (-1 for none), the line it stands
    // on, and where it stands in the text (splices inside it included).
    struct ReflcMatch
    {
        int keyword;
        int line;
        int position;
        int size;
    };

    // The position to start an include scan at: 3 after a UTF-8 byte-order mark,
    // else 0.
    static int scanStart(const char *text, int length);

    // Skips the string or character literal whose opening quote stands at `position`
    // and returns the position of its closing quote, or `length` when the text ends
    // first. A double-quoted literal preceded by R (with an optional encoding prefix)
    // is raw and ends only at its delimiter. Line ends inside are added to *lines.
    static int skipLiteralPrefix(const char *text, int length, int position, int *lines);

    // The include and import directives of a C-family text, from `start`.
    static void scanCIncludes(const char *text, int length, int start, IncludeListener *listener);

    // The include, include-hint and custom-widget header elements of a form file.
    static void scanFormIncludes(
        const char *text, int length, int start, IncludeListener *listener);

    // The first reflection keyword outside comments and literals, as a whole word.
    // A block comment holding a marker ("vorn ignore Z_OBJECT", or "brask ignore ...")
    // switches that keyword off for the rest of the text; the listener, when given,
    // hears of each marker.
    static ReflcMatch findReflcKeyword(const char *text, int length, ReflcListener *listener);

    static const char *reflcKeyword(int keyword);
};

#endif // VORNSOURCELEXER_H
