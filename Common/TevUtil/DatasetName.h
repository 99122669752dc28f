// The one name of a data set that modules and controls pass around: file, storage inside the file
// and data set inside the storage, packed into a canonical text "file?storage|dataset", with display
// forms that shorten themselves to fit a pixel width.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

class QFontMetrics;

namespace TevUtil {

class ORVEXA_EXPORT CDatasetName {
public:
    // Display forms: form n is tevutil's string resource 15600 + n, a delimited list of templates,
    // longest first. In a template %s is the storage, %d the data set, %f the file's name without
    // its folder and %F the file (shortened to fit).
    enum Format {
        StorageDatasetPath = 0,  // "|%s - %d - %F|%s - %d - ...|%d ..."
        StorageDatasetFile = 1,  // "|%s - %d - %f|%s - %d ...|%d ..."
        StorageDataset = 2,      // "|%s - %d|%d ..."
        DatasetStorage = 3,      // "|%d - %s|%d ..."
        StoragePath = 4,         // "|%s - %F|%s ..."
        StorageFile = 5,         // "|%s - %f|%s ..."
        Dataset = 6,             // "|%d"
        PathDataset = 7,         // "|%F - %d|%d ..."
        FileDataset = 8,         // "|%f - %d|%d ..."
        DatasetPath = 9,         // "|%d - %F|%d - ..."
        DatasetFile = 10,        // "|%d - %f|%d - ..."
        DatasetStorageFile = 11, // "|%d - %s - %f|%d - %s - ...|%d - ..."
        FileStorage = 12,        // "|%f - %s|%f - ..."
        Storage = 13,            // "|%s"
        File = 14,               // "|%f"
    };
    static const QString s_csFmtChars; // "%sdfF": the escape, then the field codes

    CDatasetName() = default;
    CDatasetName(const QString& canonical) { Parse(canonical); }
    CDatasetName(const char* canonical) { Parse(QString::fromUtf8(canonical)); }
    CDatasetName(const QString& file, const QString& storage, const QString& dataset)
        : m_dataset(dataset), m_storage(storage), m_file(file)
    {
    }
    CDatasetName& operator=(const QString& canonical)
    {
        Parse(canonical);
        return *this;
    }

    void SetFilename(const QString& file) { m_file = file; }
    void SetStorage(const QString& storage) { m_storage = storage; }
    void SetDataset(const QString& dataset) { m_dataset = dataset; }
    const QString& GetFilename() const { return m_file; }
    const QString& GetStorage() const { return m_storage; }
    const QString& GetDataset() const { return m_dataset; }
    bool HasFilename() const { return !m_file.isEmpty(); }
    bool HasStorage() const { return !m_storage.isEmpty(); }
    bool HasDataset() const { return !m_dataset.isEmpty(); }
    bool IsCompleteSpec() const { return HasFilename() && HasStorage() && HasDataset(); }
    // 0 without a file, 1 file only, 2 file and storage, 3 all three.
    UINT Count() const;

    QString GetCanonicalString() const;
    void GetCanonicalString(QString& out) const { out = GetCanonicalString(); }

    // Display text in a form: unlimited without metrics, else fitted to width pixels of the font.
    QString GetString(Format form) const { return GetString(nullptr, 0, form); }
    QString GetString(const QFontMetrics* metrics, int width, Format form) const;
    void GetString(QString& out, Format form) const { out = GetString(form); }
    void GetString(QString& out, const QFontMetrics* metrics, int width, Format form) const
    {
        out = GetString(metrics, width, form);
    }
    // The same with caller-supplied templates in the delimited form.
    QString GetString(const QString& templates) const { return GetString(nullptr, 0, templates); }
    QString GetString(const QFontMetrics* metrics, int width, const QString& templates) const;
    void GetString(QString& out, const QString& templates) const { out = GetString(templates); }
    void GetString(QString& out, const QFontMetrics* metrics, int width, const QString& templates) const
    {
        out = GetString(metrics, width, templates);
    }

    // The first part that differs (1 file, 2 storage, 3 data set), 0 when all are equal or when
    // the counts differ: callers compare the counts first.
    UINT Compare(const CDatasetName& other) const;
    // Equality of the parts after the first skip ones (skip 1 ignores the file).
    bool IsEqual(const CDatasetName& other, UINT skip = 0) const;

private:
    void Parse(const QString& canonical);
    bool FormatString(QString& out, const QString& templ, const QFontMetrics* metrics, int width) const;
    QString FileNoPath() const;
    static bool DoesStringFit(const QFontMetrics* metrics, int width, const QString& text);
    static QString LoadFormat(Format form);

    QString m_dataset;
    QString m_storage;
    QString m_file;
};

// Names of files that Orvexa creates may not contain '?' or '|': those characters separate the
// parts of a data set's canonical name. False (with the message text in *message) for such a name.
ORVEXA_EXPORT bool IsValidNewFileName(const QString& path, QString* message = nullptr);

} // namespace TevUtil
