// The container's list of recently opened files, kept in the machine-wide profile. Writing deletes
// the whole section first and then writes only the entries that hold a file name.
#pragma once

#include "Container/Settings/MachineProfile.h"

#include <QString>
#include <QStringList>

namespace Container {

class ORVEXA_EXPORT TEVRecentFileList {
public:
    // entryFormat names entry i (from 1) with its "%d"; the profile must outlive the list.
    TEVRecentFileList(const MachineProfile& profile, const QString& section, const QString& entryFormat,
                      int size, int maxDisplayLength);
    virtual ~TEVRecentFileList();
    TEVRecentFileList(const TEVRecentFileList&) = delete;
    TEVRecentFileList& operator=(const TEVRecentFileList&) = delete;

    virtual void ReadList();
    virtual void WriteList();

    // Puts the file first; a file already in the list moves up, the last one drops out.
    void Add(const QString& path);
    void Remove(int index);
    int GetSize() const { return int(m_names.size()); }
    // The whole name; empty for an unused entry.
    QString operator[](int index) const { return m_names.value(index); }
    // The name as the menu shows it, shortened to the display length (the file name is kept).
    QString GetDisplayName(int index) const;

    QString entryName(int index) const; // entry of the 0-based index: "File1", ...
    const QString& section() const { return m_section; }

private:
    const MachineProfile& m_profile;
    QString m_section;
    QString m_entryFormat;
    int m_maxDisplayLength;
    QStringList m_names;
};

} // namespace Container
