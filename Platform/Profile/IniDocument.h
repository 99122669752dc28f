// An .ini file as lines, so that edits keep everything they do not touch byte for byte: each line
// keeps the bytes it was read with and its own line end. Text that is not valid UTF-8 is read with
// the legacy code page; lines written anew are UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Platform::Profile {

class IniDocument {
public:
    static IniDocument parse(const QByteArray& bytes);
    QByteArray serialize() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QStringList sectionNames() const;
    QStringList keyNames(const QString& section) const;
    QStringList entries(const QString& section) const;

    // Each returns whether the document changed.
    bool setValue(const QString& section, const QString& key, const QString& value);
    bool removeKey(const QString& section, const QString& key);
    bool removeSection(const QString& section);
    void replaceSection(const QString& section, const QStringList& entries);

private:
    enum class Kind { Other, Section, Entry };
    struct Line {
        Kind kind = Kind::Other;
        QString text;   // decoded
        QByteArray raw; // the bytes as read or written, without the line end
        QByteArray eol; // the line end as read; empty: none (the last line), or the file's own
        QString name;   // section or key, trimmed
        QString value;
    };
    static Line parseLine(const QString& text);
    // A line written anew (UTF-8, with the file's line end).
    Line newLine(const QString& text) const;
    // Index of the first header of the section, or -1; end() is one past its last line.
    qsizetype findSection(const QString& section) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, const QString& key) const;

    std::vector<Line> m_lines;
    bool m_crlf = false;
    bool m_bom = false;
};

} // namespace Platform::Profile
