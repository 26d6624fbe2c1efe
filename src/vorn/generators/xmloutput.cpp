/*
 * Writes indented XML to a text stream, either through direct calls or through items passed to
 * operator<<. A start tag is left unfinished so that attributes can follow it; the next content or
 * child tag ends it with ">", and closing it straight away gives " />". The stack of open names,
 * the level and the state move together: the level equals the stack's size, and the state is Bare
 * when no tag is open. Names and values pass through the conversion chosen at construction, while
 * raw text goes out as given. Calls that do not fit the state are reported as debug messages and
 * write nothing.
 */
#include "xmloutput.h"

#include "zchar.h"
#include "zlogging.h"
#include "ztextstream.h"

namespace {

// The misuse reports carry the writer operation's own signature as their function.
const char addDeclarationFunction[]
    = "void XmlOutput::addDeclaration(const ZString &, const ZString &)";
const char closeTagFunction[] = "void XmlOutput::closeTag()";
const char closeToFunction[] = "void XmlOutput::closeTo(const ZString &)";
const char addAttributeFunction[]
    = "void XmlOutput::addAttribute(const ZString &, const ZString &)";
const char addAttributeTagFunction[]
    = "void XmlOutput::addAttributeTag(const ZString &, const ZString &)";

// The line comes from the caller, because __LINE__ in here would be the same for each report.
ZMessageSender misuseReporter(const char *function, int line)
{
    return ZMessageSender(__FILE__, line, function, "default");
}

// Whether XML 1.0 allows the character in a document, also through a reference.
bool isXmlCharacter(uint code)
{
    // Surrogate halves (0xd800 to 0xdfff) and 0xfffe and 0xffff are left out, so a reference that
    // names one of them gets its "&" escaped.
    return code == 0x9 || code == 0xa || code == 0xd || (code >= 0x20 && code <= 0xd7ff)
        || (code >= 0xe000 && code <= 0xfffd);
}

// A reference "&#xHHHH;" of four hex digits at `pos` that names a character XML
// allows: it is passed through, any other "&" is escaped.
bool isCharacterReferenceAt(const ZString &text, int pos)
{
    // The reference is eight characters long, so its ";" is at pos + 7; the length test must come
    // first to keep the later at() calls in range. "&#x0041;" gives 0x41 and is accepted,
    // "&#x0000;" is not and becomes "&amp;#x0000;".
    if (pos + 7 >= text.size() || text.at(pos + 1) != ZChar(u'#') || text.at(pos + 2) != ZChar(u'x')
        || text.at(pos + 7) != ZChar(u';'))
        return false;
    uint code = 0;
    for (int i = pos + 3; i < pos + 7; ++i) {
        const int digit = zHexDigitValue(text.at(i).unicode());
        if (digit < 0)
            return false;
        code = code * 16 + uint(digit);
    }
    return isXmlCharacter(code);
}

// Builds the result one UTF-16 unit at a time, so both halves of a surrogate pair are copied
// unchanged. Converting text twice alters it: the "&" of "&quot;" would be escaped again.
ZString xmlConverted(const ZString &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    ZString result;
    result.reserve(text.size() + text.size() / 8 + 8);
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const ushort u = text.at(i).unicode();
        switch (u) {
        case '&':
            // Only the "&" is added here; the rest of an accepted reference follows as ordinary
            // characters through the default branch.
            if (isCharacterReferenceAt(text, i))
                result += ZChar(u'&');
            else
                result += ZLatin1String("&amp;");
            break;
        case '<':
            result += ZLatin1String("&lt;");
            break;
        case '>':
            // ">" stays as written, except where it would end "]]>", which
            // character data may not hold.
            if (result.endsWith(ZLatin1String("]]")))
                result += ZLatin1String("&gt;");
            else
                result += ZChar(u'>');
            break;
        case '"':
            result += ZLatin1String("&quot;");
            break;
        case '\'':
            result += ZLatin1String("&apos;");
            break;
        default:
            if (u >= 32) {
                result += ZChar(u);
            } else if (u == '\t' || u == '\n' || u == '\r') {
                // Kept as references so that the characters survive attribute-value
                // normalisation; the other control characters cannot appear in XML
                // at all and are dropped.
                result += ZLatin1String("&#x");
                // Two digits are enough below 32: a carriage return is 13, so u >> 4 gives "0" and
                // u & 0xf gives "d", which makes "&#x0d;".
                result += ZChar::fromLatin1(hexDigits[u >> 4]);
                result += ZChar::fromLatin1(hexDigits[u & 0xf]);
                result += ZChar(u';');
            }
            break;
        }
    }
    return result;
}

ZString escapeConverted(const ZString &text)
{
    ZString result = text;
    result.replace(ZChar(u'"'), ZLatin1String("\\\""));
    result.replace(ZChar(u'\''), ZLatin1String("\\'"));
    return result;
}

} // namespace

XmlOutput::XmlOutput(ZTextStream &textStream, XmlConversion conversionMode)
    : stream(textStream),
      indentUnit(ZStringLiteral("\t")),
      level(0),
      state(Bare),
      format(NewLine),
      conversion(conversionMode)
{ }

// Closing the remaining tags still writes to the stream, so the stream must outlive this object.
XmlOutput::~XmlOutput()
{
    closeAll();
}

ZString XmlOutput::convert(const ZString &text) const
{
    if (text.isEmpty())
        return text;
    switch (conversion) {
    case XMLConversion:
        return xmlConverted(text);
    case EscapeConversion:
        return escapeConverted(text);
    case NoConversion:
        break;
    }
    return text;
}

// Must run after each change of level, since the writers use the cached currentIndent; at level 3
// it holds three indent units.
void XmlOutput::updateIndent()
{
    currentIndent.clear();
    currentIndent.reserve(indentUnit.size() * level);
    for (int i = 0; i < level; ++i)
        currentIndent += indentUnit;
}

// Does nothing unless a start tag is pending, so it can be called before any content.
void XmlOutput::closeOpen()
{
    if (state == AttributesPending) {
        stream << ">";
        state = TagOpen;
    }
}

// The text is not converted; callers that need escaping call convert first.
void XmlOutput::addRaw(const ZString &text)
{
    closeOpen();
    stream << text;
}

// A line start: a flushed line feed, then the current indentation.
void XmlOutput::newLine()
{
    stream << endl << currentIndent;
}

// Callers use constData() of the returned temporary inside the same full expression, which keeps
// it alive until the message is sent.
ZByteArray XmlOutput::innermostName() const
{
    if (tagStack.isEmpty())
        return ZByteArray("Root");
    return tagStack.last().toUtf8();
}

void XmlOutput::addDeclaration(const ZString &version, const ZString &encoding)
{
    if (state != Bare) {
        misuseReporter(addDeclarationFunction, __LINE__)
            .debug(
                "<%s>: Cannot add declaration when not in bare state", innermostName().constData());
        return;
    }
    // addRaw leaves the Bare state as it is, so the root tag can follow.
    addRaw(ZStringLiteral("<?xml version=\"%1\" encoding=\"%2\"?>")
               .arg(convert(version))
               .arg(convert(encoding)));
}

void XmlOutput::openTag(const ZString &name)
{
    Z_ASSERT_X(!name.isEmpty(), "XmlOutput", "Cannot open an empty tag");
    // The parent's start tag must be ended before the child is written, or the child would land
    // among the parent's attributes.
    closeOpen();
    if (format == NewLine)
        newLine();
    stream << "<" << convert(name);
    state = AttributesPending;
    tagStack.append(name);
    // Raised after the tag is written, so the tag stands at its parent's depth and its attributes
    // and children one unit deeper.
    ++level;
    updateIndent();
}

void XmlOutput::closeTag()
{
    switch (state) {
    case AttributesPending:
        stream << " />";
        tagStack.removeLast();
        // From here the state describes the parent, whose own start tag was ended when this child
        // was opened; with no parent left it becomes Bare.
        state = TagOpen;
        if (level > 0)
            --level;
        updateIndent();
        if (level == 0)
            state = Bare;
        break;
    case TagOpen:
        if (level > 0)
            --level;
        // The indentation shrinks before the line break, so that the end tag lines up with its
        // start tag.
        updateIndent();
        if (level == 0)
            state = Bare;
        if (format == NewLine)
            newLine();
        stream << "</" << convert(tagStack.last()) << ">";
        tagStack.removeLast();
        break;
    case Bare:
        if (tagStack.isEmpty())
            misuseReporter(closeTagFunction, __LINE__)
                .debug("<Root>: Cannot close tag, no tags on stack");
        else
            misuseReporter(closeTagFunction, __LINE__)
                .debug("<Root>: Cannot close tag in Bare state, %d tags on stack", tagStack.size());
        break;
    }
}

// Closes tags from the innermost outwards, up to and including the nearest one of that name: with
// A, B, C open, "B" closes C and B and leaves A. A null name closes them all, as it equals no
// opened name.
void XmlOutput::closeTo(const ZString &name)
{
    if (!name.isNull() && !tagStack.contains(name)) {
        misuseReporter(closeToFunction, __LINE__)
            .debug("<%s>: Cannot close to tag <%s>, not on stack", innermostName().constData(),
                name.toUtf8().constData());
        return;
    }
    // Taken before the loop because closeTag shrinks the stack.
    const int openCount = tagStack.size();
    for (int i = 0; i < openCount; ++i) {
        const bool found = tagStack.last() == name;
        closeTag();
        if (found)
            break;
    }
}

void XmlOutput::closeAll()
{
    if (!tagStack.isEmpty())
        closeTo(ZString());
}

void XmlOutput::addAttribute(const ZString &name, const ZString &value)
{
    if (state != AttributesPending) {
        misuseReporter(addAttributeFunction, __LINE__)
            .debug("<%s>: Cannot add attribute (%s) since tag's not open",
                innermostName().constData(), name.toUtf8().constData());
        return;
    }
    if (format == NewLine)
        stream << endl;
    // currentIndent already counts the open tag, so the attribute stands one unit deeper than the
    // tag's name.
    stream << currentIndent << convert(name) << "=\"" << convert(value) << "\"";
}

void XmlOutput::addAttributeTag(const ZString &name, const ZString &value)
{
    if (state != AttributesPending) {
        misuseReporter(addAttributeTagFunction, __LINE__)
            .debug("<%s>: Cannot add attribute (%s) since tag's not open",
                innermostName().constData(), name.toUtf8().constData());
        return;
    }
    stream << " " << convert(name) << "=\"" << convert(value) << "\"";
}

XmlOutput &XmlOutput::operator<<(const XmlItem &item)
{
    switch (item.kind) {
    case XmlItem::Raw:
        addRaw(item.text);
        break;
    case XmlItem::Declaration:
        addDeclaration(item.text, item.value);
        break;
    case XmlItem::OpenTag:
        openTag(item.text);
        break;
    case XmlItem::TagWithValue:
        // The element is written complete and never enters the stack, so it needs no close and
        // leaves the level alone.
        addRaw(ZStringLiteral("\n%1<%2>").arg(currentIndent).arg(item.text));
        addRaw(convert(item.value));
        addRaw(ZStringLiteral("</%1>").arg(item.text));
        break;
    case XmlItem::ValueTag:
        // Even an empty text ends the start tag here, so closeTag writes "</name>" and not " />".
        // Without a line break in between, the value keeps no added white space: "<a>text</a>".
        addRaw(convert(item.text));
        format = NoNewLine;
        closeTag();
        format = NewLine;
        break;
    case XmlItem::Close:
        // A non-empty value, whatever it says, closes all tags and takes precedence over a name in
        // text; with both empty only the innermost tag is closed.
        if (!item.value.isEmpty())
            closeAll();
        else if (!item.text.isEmpty())
            closeTo(item.text);
        else
            closeTag();
        break;
    case XmlItem::Attribute:
        addAttribute(item.text, item.value);
        break;
    case XmlItem::AttributeSameLine:
        addAttributeTag(item.text, item.value);
        break;
    case XmlItem::Text:
        if (item.text.isEmpty()) {
            // Nothing is written but the pending ">", which makes a later closeTag write a
            // separate end tag.
            closeOpen();
        } else {
            ZString content = convert(item.text);
            // Indents the continuation lines. With XMLConversion no line feed is left at this
            // point, as convert has turned each into "&#x0a;", so this matters for the other
            // conversions.
            content.replace(ZChar(u'\n'), ZString(ZChar(u'\n')) + currentIndent);
            addRaw(ZStringLiteral("\n%1%2").arg(currentIndent).arg(content));
        }
        break;
    case XmlItem::Import:
        addRaw(ZStringLiteral("\n%1<Import %2=\"%3\" />")
                   .arg(currentIndent)
                   .arg(item.text)
                   .arg(item.value));
        break;
    case XmlItem::Comment:
        addRaw(ZStringLiteral("<!--%1-->").arg(item.text));
        break;
    case XmlItem::CData:
        addRaw(ZStringLiteral("<![CDATA[\n%1\n]]>").arg(item.text));
        break;
    default:
        break;
    }
    return *this;
}
