#include "Platform/Registry/RegText.h"

#include <QStringDecoder>

namespace Platform::Registry {

namespace {

QByteArray quoted(const QString& text)
{
    QByteArray out = "\"";
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += '\\';
        out += QString(c).toUtf8();
    }
    out += '"';
    return out;
}

// A String value is written as text when it reads back to the same bytes.
bool isPlainString(const Value& v)
{
    if (v.type != ValueType::String || v.data.isEmpty() || v.data.back() != '\0')
        return false;
    QByteArray body = v.data.left(v.data.size() - 1);
    for (char c : body)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    QString s = decoder(body);
    return !decoder.hasError() && s.toUtf8() == body;
}

void writeHex(QByteArray& out, const QByteArray& data, int prefixLength)
{
    int column = prefixLength;
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += QByteArray::number(static_cast<unsigned char>(data[i]), 16).rightJustified(2, '0');
        column += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            if (column > 76) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
}

} // namespace

QByteArray regTextHeader()
{
    return QByteArrayLiteral("REGEDIT4\r\n\r\n");
}

void writeRegKey(QByteArray& out, const KeyNode& node, const QString& fullName)
{
    out += '[';
    out += fullName.toUtf8();
    out += "]\r\n";
    if (!node.className.isEmpty())
        out += ";@class=" + quoted(node.className) + "\r\n";
    for (const auto& [name, v] : node.values) {
        QByteArray line = name.isEmpty() ? QByteArray("@") : quoted(name);
        line += '=';
        if (isPlainString(v)) {
            line += quoted(QString::fromUtf8(v.data.left(v.data.size() - 1)));
        } else if (v.type == ValueType::DWord && v.data.size() == 4) {
            line += "dword:" + QByteArray::number(v.toDWord(), 16).rightJustified(8, '0');
        } else {
            line += v.type == ValueType::Binary
                        ? QByteArray("hex:")
                        : "hex(" + QByteArray::number(static_cast<DWORD>(v.type), 16) + "):";
            writeHex(line, v.data, int(line.size()));
        }
        out += line + "\r\n";
    }
    out += "\r\n";
    for (const auto& c : node.children)
        writeRegKey(out, *c, fullName + QLatin1Char('\\') + c->name);
}

namespace {

struct Cursor {
    const QString& s;
    int i = 0;
    bool atEnd() const { return i >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    void skipSpaces()
    {
        while (!atEnd() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
            ++i;
    }
};

bool readQuoted(Cursor& c, QString& out)
{
    if (c.peek() != QLatin1Char('"'))
        return false;
    ++c.i;
    out.clear();
    while (!c.atEnd()) {
        QChar ch = c.s[c.i++];
        if (ch == QLatin1Char('"'))
            return true;
        if (ch == QLatin1Char('\\') && !c.atEnd())
            ch = c.s[c.i++];
        out += ch;
    }
    return false;
}

bool readHexBytes(const QString& text, QByteArray& out)
{
    out.clear();
    const auto parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (text.trimmed().isEmpty())
        return true;
    for (const QString& p : parts) {
        bool ok = false;
        uint b = p.trimmed().toUInt(&ok, 16);
        if (!ok || b > 0xFF)
            return false;
        out += char(b);
    }
    return true;
}

QByteArray utf16ToUtf8Bytes(const QByteArray& utf16)
{
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2);
    return s.toUtf8();
}

} // namespace

RegParseResult parseRegText(const QByteArray& raw)
{
    RegParseResult r;
    QString text;
    if (raw.startsWith("\xFF\xFE"))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2);
    else if (raw.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(raw.mid(3));
    else
        text = QString::fromUtf8(raw);

    // Logical lines: a trailing backslash continues a line.
    std::vector<std::pair<int, QString>> lines;
    const QStringList physical = text.split(QLatin1Char('\n'));
    QString pending;
    int pendingLine = 0;
    for (int n = 0; n < physical.size(); ++n) {
        QString l = physical[n];
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (pending.isEmpty())
            pendingLine = n + 1;
        else
            l = l.trimmed();
        QString trimmedRight = l;
        while (trimmedRight.endsWith(QLatin1Char(' ')) || trimmedRight.endsWith(QLatin1Char('\t')))
            trimmedRight.chop(1);
        if (trimmedRight.endsWith(QLatin1Char('\\')) && !trimmedRight.startsWith(QLatin1Char('['))) {
            pending += trimmedRight.left(trimmedRight.size() - 1);
            continue;
        }
        lines.emplace_back(pendingLine, pending + l);
        pending.clear();
    }
    if (!pending.isEmpty())
        lines.emplace_back(pendingLine, pending);

    auto fail = [&](int line, const QString& why) {
        r.ok = false;
        r.errorLine = line;
        r.error = why;
        r.operations.clear();
        return r;
    };

    bool headerSeen = false, version5 = false, inKey = false;
    Hive hive = Hive::CurrentUser;
    QStringList path;
    for (const auto& [lineNo, line0] : lines) {
        const QString line = line0.trimmed();
        if (line.isEmpty())
            continue;
        if (!headerSeen) {
            if (line == QLatin1String("REGEDIT4"))
                headerSeen = true;
            else if (line == QLatin1String("Windows Registry Editor Version 5.00"))
                headerSeen = version5 = true;
            else
                return fail(lineNo, QStringLiteral("missing REGEDIT4 header"));
            continue;
        }
        if (line.startsWith(QLatin1Char('['))) {
            int close = line.lastIndexOf(QLatin1Char(']'));
            if (close < 0)
                return fail(lineNo, QStringLiteral("unterminated key name"));
            QString name = line.mid(1, close - 1);
            bool del = name.startsWith(QLatin1Char('-'));
            if (del)
                name.remove(0, 1);
            QStringList segs = splitKeyPath(name);
            if (segs.isEmpty() || !hiveFromName(segs.front(), hive))
                return fail(lineNo, QStringLiteral("unknown hive in key name"));
            segs.removeFirst();
            path = segs;
            RegOperation op;
            op.kind = del ? RegOperation::DeleteKey : RegOperation::CreateKey;
            op.hive = hive;
            op.path = path;
            r.operations.push_back(op);
            inKey = !del;
            continue;
        }
        if (line.startsWith(QLatin1String(";@class="))) {
            if (!inKey)
                continue;
            Cursor c{line, 8};
            QString cls;
            if (!readQuoted(c, cls))
                return fail(lineNo, QStringLiteral("bad class text"));
            RegOperation op;
            op.kind = RegOperation::SetClass;
            op.hive = hive;
            op.path = path;
            op.name = cls;
            r.operations.push_back(op);
            continue;
        }
        if (line.startsWith(QLatin1Char(';')))
            continue;
        if (!inKey)
            return fail(lineNo, QStringLiteral("value outside a key"));
        Cursor c{line};
        QString name;
        if (c.peek() == QLatin1Char('@')) {
            ++c.i;
        } else if (!readQuoted(c, name)) {
            return fail(lineNo, QStringLiteral("bad value name"));
        }
        c.skipSpaces();
        if (c.peek() != QLatin1Char('='))
            return fail(lineNo, QStringLiteral("'=' expected"));
        ++c.i;
        c.skipSpaces();
        const QString data = line.mid(c.i);
        RegOperation op;
        op.hive = hive;
        op.path = path;
        op.name = name;
        op.kind = RegOperation::SetValue;
        if (data == QLatin1String("-")) {
            op.kind = RegOperation::DeleteValue;
        } else if (data.startsWith(QLatin1Char('"'))) {
            QString s;
            if (!readQuoted(c, s))
                return fail(lineNo, QStringLiteral("unterminated string"));
            op.value = Value::fromString(s);
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            const QString digits = data.mid(6).trimmed();
            uint v = digits.toUInt(&ok, 16);
            if (!ok || digits.size() > 8)
                return fail(lineNo, QStringLiteral("bad dword"));
            op.value = Value::fromDWord(v);
        } else if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            int colon = data.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return fail(lineNo, QStringLiteral("bad hex value"));
            ValueType type = ValueType::Binary;
            QString kind = data.left(colon);
            if (kind.size() > 3) {
                if (!kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !kind.endsWith(QLatin1Char(')')))
                    return fail(lineNo, QStringLiteral("bad hex type"));
                bool ok = false;
                uint t = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
                if (!ok)
                    return fail(lineNo, QStringLiteral("bad hex type"));
                type = static_cast<ValueType>(t);
            }
            QByteArray bytes;
            if (!readHexBytes(data.mid(colon + 1), bytes))
                return fail(lineNo, QStringLiteral("bad hex bytes"));
            if (version5 && (type == ValueType::String || type == ValueType::ExpandString ||
                             type == ValueType::MultiString))
                bytes = utf16ToUtf8Bytes(bytes);
            op.value.type = type;
            op.value.data = bytes;
        } else {
            return fail(lineNo, QStringLiteral("unknown value form"));
        }
        r.operations.push_back(op);
    }
    if (!headerSeen)
        return fail(1, QStringLiteral("missing REGEDIT4 header"));
    r.ok = true;
    return r;
}

void applyRegOperations(KeyNode& root, const std::vector<RegOperation>& ops, Hive hive)
{
    for (const RegOperation& op : ops) {
        if (op.hive != hive)
            continue;
        switch (op.kind) {
        case RegOperation::CreateKey: {
            KeyNode* n = &root;
            for (const QString& seg : op.path)
                n = n->addChild(seg);
            break;
        }
        case RegOperation::DeleteKey: {
            if (op.path.isEmpty()) {
                root.clear();
                break;
            }
            QStringList parentPath = op.path.mid(0, op.path.size() - 1);
            if (KeyNode* p = findNode(&root, parentPath))
                p->removeChild(op.path.back());
            break;
        }
        case RegOperation::SetClass:
            if (KeyNode* n = findNode(&root, op.path))
                n->className = op.name;
            break;
        case RegOperation::SetValue:
            if (KeyNode* n = findNode(&root, op.path))
                n->setValue(op.name, op.value);
            break;
        case RegOperation::DeleteValue:
            if (KeyNode* n = findNode(&root, op.path))
                n->removeValue(op.name);
            break;
        }
    }
}

} // namespace Platform::Registry
