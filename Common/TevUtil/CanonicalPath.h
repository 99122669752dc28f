// A file path split into root, folders and file name, shortened for display to a count of
// characters or a pixel width by replacing leading folders with "\..." ("/..." for POSIX paths).
//
// A path is in Windows form when it holds a backslash or starts with a drive ("C:"): the root is
// the drive or, for a UNC path, "\\server\share". Any other path is in POSIX form: the root is
// empty for an absolute path and the first folder's name for a relative one.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QString>

class QFontMetrics;

namespace TevUtil {

class ORVEXA_EXPORT CCanonicalPath {
public:
    static constexpr QChar s_cSlash = u'\\';
    static const QString s_csDots; // "\..."

    CCanonicalPath() = default;
    CCanonicalPath(const QString& path) { Assign(path); }
    explicit CCanonicalPath(UINT id);
    CCanonicalPath(const CCanonicalPath& other) { Assign(other.m_path); }

    CCanonicalPath& operator=(const CCanonicalPath& other);
    CCanonicalPath& operator=(const QString& path);
    CCanonicalPath& operator=(UINT id);

    // Shortened to at most maxChars characters.
    QString GetString(int maxChars, int keepFile) const;
    void GetString(QString& out, int maxChars, int keepFile) const { out = GetString(maxChars, keepFile); }
    // Shortened to at most width pixels of the font measured by metrics.
    QString GetString(const QFontMetrics* metrics, int width, int keepFile) const;
    void GetString(QString& out, const QFontMetrics* metrics, int width, int keepFile) const
    {
        out = GetString(metrics, width, keepFile);
    }

    const QString& Path() const { return m_path; }
    const QString& Root() const { return m_root; }
    const QString& FileName() const { return m_fileName; }
    const QList<QString>& Folders() const { return m_folders; }

private:
    void Assign(const QString& path);
    bool IsUNC() const;
    int FindSlash(int from) const;
    void Parse();
    QString Abbreviate(int limit, int keepFile, const QFontMetrics* metrics) const;
    static int Length(const QFontMetrics* metrics, const QString& text);

    QString m_path;
    QString m_root;
    QString m_fileName;
    QList<QString> m_folders;
    QChar m_slash = s_cSlash; // '/' for a POSIX path
};

} // namespace TevUtil
