/*
 * Keeps a fixed number of file names, newest first, and moves them between memory and the profile.
 * The constructor makes the slots and leaves them empty; ReadList fills them, Add and Remove
 * change them in memory, and nothing is stored until WriteList.
 */
#include "Container/Settings/RecentFileList.h"

#include "Common/TevUtil/CanonicalPath.h"

namespace Container {

TEVRecentFileList::TEVRecentFileList(const MachineProfile& profile, const QString& section,
                                     const QString& entryFormat, int size, int maxDisplayLength)
    : m_profile(profile), m_section(section), m_entryFormat(entryFormat), m_maxDisplayLength(maxDisplayLength)
{
    // A negative size gives a list without slots, on which Add does nothing.
    for (int i = 0; i < std::max(size, 0); ++i)
        m_names.append(QString());
}

TEVRecentFileList::~TEVRecentFileList() = default;

QString TEVRecentFileList::entryName(int index) const
{
    // The format is the container's own text; only its number is filled in.
    return QString(m_entryFormat).replace(QStringLiteral("%d"), QString::number(index + 1));
}

void TEVRecentFileList::ReadList()
{
    for (int i = 0; i < m_names.size(); ++i)
        m_names[i] = m_profile.GetMachineProfileString(m_section, entryName(i), QString());
}

void TEVRecentFileList::WriteList()
{
    // The null entry name deletes the section, so numbers left over from a fuller list do not come
    // back on the next read.
    m_profile.WriteMachineProfileString(m_section, QString(), QString());
    for (int i = 0; i < m_names.size(); ++i) {
        if (!m_names[i].isEmpty())
            m_profile.WriteMachineProfileString(m_section, entryName(i), m_names[i]);
    }
}

// With [a, b, c, empty], adding b gives [b, a, c, empty] and adding d gives [d, a, b, c]. Names
// are compared exactly, so another spelling of the same path counts as a new file.
void TEVRecentFileList::Add(const QString& path)
{
    if (m_names.isEmpty() || path.isEmpty())
        return;
    qsizetype at = m_names.indexOf(path);
    if (at < 0)
        at = m_names.size() - 1;
    m_names.removeAt(at);
    m_names.prepend(path);
}

void TEVRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_names.size())
        return;
    // Later names move up one place and an empty slot fills the end, so the number of slots stays
    // the same.
    m_names.removeAt(index);
    m_names.append(QString());
}

QString TEVRecentFileList::GetDisplayName(int index) const
{
    const QString name = m_names.value(index);
    if (name.isEmpty())
        return {};
    return TevUtil::CCanonicalPath(name).GetString(m_maxDisplayLength, TRUE);
}

} // namespace Container
