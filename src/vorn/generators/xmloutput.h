// XmlOutput: a streaming XML writer. Callers hand it XmlItem records one after the
// other; it keeps only the names of the open elements, places line breaks and
// indentation itself, leaves a start tag open for attributes until something else is
// written, and escapes names and values by the conversion chosen at construction.
//
// The writer refers to its ZTextStream and does not own it; destroying the writer
// closes every element still open, so it must go before its stream. Misuse (an
// attribute with no start tag pending, a close with nothing open, ...) is reported as
// a debug message and otherwise ignored. Not copyable.
#ifndef XMLOUTPUT_H
#define XMLOUTPUT_H

#include "zstring.h"
#include "zvector.h"

class ZTextStream;

// One thing to write: an element, an attribute, text, ... `kind` says which, and
// what `text` and `value` hold for it (see XmlOutput::operator<<).
struct XmlItem
{
    enum Kind {
        None = 0, // writes nothing (an unset attribute, for instance)
        Raw = 1, // text written unchanged
        Declaration = 2, // text: XML version, value: encoding
        OpenTag = 3, // text: element name
        TagWithValue = 4, // text: element name, value: its content, on a line of its own
        ValueTag = 5, // text: content of the innermost element, which it then closes
        Close = 6, // text: name to close to, or empty; a non-empty value closes all
        Attribute = 7, // on a line of its own
        AttributeSameLine = 8, // on the start tag's line
        Text = 9, // character data
        Import = 10, // text: attribute name of an Import element, value: its value
        Comment = 11,
        CData = 12
    };

    XmlItem(int itemKind = None, const ZString &itemText = ZString(),
        const ZString &itemValue = ZString())
        : kind(itemKind), text(itemText), value(itemValue)
    { }

    static XmlItem raw(const ZString &text) { return XmlItem(Raw, text); }
    static XmlItem declaration(const ZString &version, const ZString &encoding)
    {
        return XmlItem(Declaration, version, encoding);
    }
    static XmlItem openTag(const ZString &name) { return XmlItem(OpenTag, name); }
    static XmlItem tagWithValue(const ZString &name, const ZString &content)
    {
        return XmlItem(TagWithValue, name, content);
    }
    static XmlItem valueTag(const ZString &content) { return XmlItem(ValueTag, content); }
    // Closes the innermost element, or, with a name, up to and including the
    // innermost element of that name.
    static XmlItem close(const ZString &name = ZString()) { return XmlItem(Close, name); }
    static XmlItem closeAll() { return XmlItem(Close, ZString(), ZStringLiteral("all")); }
    static XmlItem attribute(const ZString &name, const ZString &value)
    {
        return XmlItem(Attribute, name, value);
    }
    static XmlItem attributeSameLine(const ZString &name, const ZString &value)
    {
        return XmlItem(AttributeSameLine, name, value);
    }
    static XmlItem textItem(const ZString &text) { return XmlItem(Text, text); }
    static XmlItem import(const ZString &name, const ZString &value)
    {
        return XmlItem(Import, name, value);
    }
    static XmlItem comment(const ZString &text) { return XmlItem(Comment, text); }
    static XmlItem cdata(const ZString &text) { return XmlItem(CData, text); }

    int kind;
    ZString text;
    ZString value;
};

class XmlOutput
{
public:
    enum XmlState {
        Bare = 0, // no element is open
        TagOpen = 1, // the innermost start tag is finished with ">"
        AttributesPending = 2 // the innermost start tag awaits attributes or its ">"
    };
    enum XmlFormat { NoNewLine = 0, NewLine = 1 };
    enum XmlConversion {
        NoConversion = 0, // text written unchanged
        EscapeConversion = 1, // quotes escaped with a backslash
        XMLConversion = 2 // XML entities and character references
    };

    XmlOutput(ZTextStream &stream, XmlConversion conversion);
    ~XmlOutput();

    XmlOutput &operator<<(const XmlItem &item);

    // Replaces the indent unit ("\t" at first). The current indentation keeps its
    // text until the next element is opened or closed.
    void setIndentString(const ZString &unit) { indentUnit = unit; }

    // `text` escaped by this writer's conversion.
    ZString convert(const ZString &text) const;

    int openElementCount() const { return level; }
    XmlState currentState() const { return state; }

private:
    void addDeclaration(const ZString &version, const ZString &encoding);
    void openTag(const ZString &name);
    void closeTag();
    void closeTo(const ZString &name);
    void closeAll();
    void addAttribute(const ZString &name, const ZString &value);
    void addAttributeTag(const ZString &name, const ZString &value);
    void updateIndent();
    void closeOpen();
    void addRaw(const ZString &text);
    void newLine();
    // The innermost open name for messages, "Root" when nothing is open.
    ZByteArray innermostName() const;

    ZTextStream &stream;
    ZString indentUnit;
    ZString currentIndent;
    int level;
    XmlState state;
    XmlFormat format;
    const XmlConversion conversion;
    ZVector<ZString> tagStack;

    Z_DISABLE_COPY(XmlOutput)
};

#endif // XMLOUTPUT_H
