/*
 * Splits a path into root, folders and file name, and shortens it to a limit by replacing leading
 * folders with dots. Setting a path always goes through Assign, which parses at once, so the parts
 * match the stored text. Both GetString forms share one routine that measures either in characters
 * or in pixels.
 */
#include "Common/TevUtil/CanonicalPath.h"
#include "Platform/Resources/Resources.h"

#include <QFontMetrics>

namespace TevUtil {

const QString CCanonicalPath::s_csDots = QStringLiteral("\\...");

CCanonicalPath::CCanonicalPath(UINT id)
{
    Assign(Platform::Resources::loadString(id));
}

CCanonicalPath& CCanonicalPath::operator=(const CCanonicalPath& other)
{
    if (this != &other)
        Assign(other.m_path);
    return *this;
}

CCanonicalPath& CCanonicalPath::operator=(const QString& path)
{
    Assign(path);
    return *this;
}

CCanonicalPath& CCanonicalPath::operator=(UINT id)
{
    Assign(Platform::Resources::loadString(id));
    return *this;
}

void CCanonicalPath::Assign(const QString& path)
{
    m_path = path;
    Parse();
}

bool CCanonicalPath::IsUNC() const
{
    return m_path.size() > 2 && m_path.at(0) == u'\\' && m_path.at(1) == u'\\';
}

// Returns the length of the path when no slash follows, so callers can use the result as an end
// position.
int CCanonicalPath::FindSlash(int from) const
{
    const int at = int(m_path.indexOf(m_slash, from));
    return at < 0 ? int(m_path.size()) : at;
}

void CCanonicalPath::Parse()
{
    m_root.clear();
    m_fileName.clear();
    m_folders.clear();
    // Decides which separator the rest of the class uses, so it must be settled before FindSlash
    // is called. In the Windows form '/' and ':' also end a folder part in the scan below.
    const bool windowsForm = m_path.contains(u'\\') || (m_path.size() >= 2 && m_path.at(1) == u':');
    m_slash = windowsForm ? u'\\' : u'/';

    int lastSeparator = -1;
    for (int i = 0; i < m_path.size(); ++i) {
        const QChar c = m_path.at(i);
        if (c == m_slash || (windowsForm && (c == u'/' || c == u':')))
            lastSeparator = i;
    }
    const int fileStart = lastSeparator + 1;
    m_fileName = m_path.mid(fileStart);
    if (lastSeparator < 0)
        return; // a bare file name

    // The root ends just before the slash of the first folder: "C:" for a drive path, server and
    // share for a UNC path, nothing for "/usr/lib/x", and "dir" for "dir/sub/f".
    int rootEnd;
    if (!windowsForm)
        rootEnd = m_path.startsWith(u'/') ? 0 : FindSlash(0);
    else if (IsUNC())
        rootEnd = FindSlash(FindSlash(2) + 1);
    else
        rootEnd = int(qMin<qsizetype>(2, m_path.size()));
    m_root = m_path.left(rootEnd);

    for (int pos = rootEnd + 1; pos < fileStart;) {
        // Folders keep their leading slash: "C:\data\runs\a.txt" gives "\data" and "\runs". The
        // minimum stops at the last separator, which may be a '/' that FindSlash does not look
        // for.
        const int next = qMin(FindSlash(pos), fileStart - 1);
        m_folders.append(m_path.mid(pos - 1, next - (pos - 1)));
        pos = next + 1;
    }
}

int CCanonicalPath::Length(const QFontMetrics* metrics, const QString& text)
{
    return metrics ? metrics->horizontalAdvance(text) : int(text.size());
}

QString CCanonicalPath::Abbreviate(int limit, int keepFile, const QFontMetrics* metrics) const
{
    if (Length(metrics, m_path) <= limit)
        return m_path;
    const QString slash(m_slash);
    const QString dots = slash + QStringLiteral("...");
    const int fileLength = Length(metrics, m_fileName);
    // No shortening helps here. With keepFile the name is returned even if it exceeds the limit,
    // otherwise the result is empty.
    if (fileLength >= limit)
        return keepFile ? m_fileName : QString();

    // For "C:\data\runs\day1\a.txt" and limit 20 this is 20 - 5 - 1 - 2 - 4 = 8. "\day1" fits and
    // leaves 3, "\runs" does not, so the result is "C:\...\day1\a.txt".
    int available =
        limit - fileLength - Length(metrics, slash) - Length(metrics, m_root) - Length(metrics, dots);
    if (available <= 0)
        return m_fileName;
    qsizetype first = m_folders.size(); // the first folder kept
    while (first > 0) {
        const int length = Length(metrics, m_folders.at(first - 1));
        // Stops at the first folder that does not fit, so the kept ones are an unbroken run next
        // to the file name.
        if (length > available)
            break;
        available -= length;
        --first;
    }
    QString result = m_root + dots;
    for (qsizetype i = first; i < m_folders.size(); ++i)
        result += m_folders.at(i);
    return result + slash + m_fileName;
}

QString CCanonicalPath::GetString(int maxChars, int keepFile) const
{
    return Abbreviate(maxChars, keepFile, nullptr);
}

// The width is in pixels of the given font; with null metrics it counts characters instead.
QString CCanonicalPath::GetString(const QFontMetrics* metrics, int width, int keepFile) const
{
    return Abbreviate(width, keepFile, metrics);
}

} // namespace TevUtil
