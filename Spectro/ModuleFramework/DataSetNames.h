// Data-set names held as their three parts, and the default names of new files, storages and data
// sets made from the current time.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace Spectrum {

// A data set's name as file, storage and data set, packed as "file?storage|data set".
class ORVEXA_EXPORT CKineDataSetName {
public:
    CKineDataSetName() = default;
    CKineDataSetName(const QString& file, const QString& storage, const QString& dataSet)
        : m_strFile(file), m_strStorage(storage), m_strDataSet(dataSet)
    {
    }
    CKineDataSetName(const CKineDataSetName&) = default;
    CKineDataSetName& operator=(const CKineDataSetName&) = default;
    virtual ~CKineDataSetName();

    QString GetPackedName() const;
    // The three parts of a packed name; a text without both separators, "?" first, leaves all
    // three empty.
    void ParsePackedName(const QString& text);
    BOOL IsComplete() const;
    // The three parts, only when none is empty (FALSE, outputs untouched, otherwise).
    BOOL GetNames(QString& file, QString& storage, QString& dataSet) const;
    // "storage - data set"; FALSE, output untouched, when either is empty.
    BOOL GetDisplayName(QString& name) const;
    // The file part with the extension (appended when it has none, else replacing its own), as an
    // absolute path; FALSE, nothing changed, unless the name is complete.
    BOOL SetFileExtension(const QString& extension);

    QString m_strFile;
    QString m_strStorage;
    QString m_strDataSet;
};

// Default names from the local time, which a test may supply.
class ORVEXA_EXPORT CDefaultNames {
public:
    using Clock = std::function<QDateTime()>;
    explicit CDefaultNames(Clock clock = {});

    // "<folder>/File_yymmdd_HHMMSS.<extension>" in the folder when it exists (one trailing
    // separator taken off), else in the current directory.
    void GetDefaultFileName(const QString& folder, const QString& extension, QString* result) const;
    void GetDefaultStorageName(QString* result) const; // "Storage HHMMSS"
    void GetDefaultDataSetName(QString* result) const; // "Dataset HHMMSS"

private:
    QString format(const QString& pattern) const;
    Clock m_clock;
};

} // namespace Spectrum
