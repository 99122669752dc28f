/*
 * Holds the three-part name of a data set and proposes default names for new files, storages and
 * data sets. CKineDataSetName joins and splits the packed form and gives its parts out together
 * only when none is empty. CDefaultNames is independent of it: it runs text patterns through a
 * date and time formatter, using a clock that the caller can supply.
 */
#include "Spectro/ModuleFramework/DataSetNames.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"

#include <QDir>
#include <QFileInfo>

namespace Spectrum {

// ---- CKineDataSetName -------------------------------------------------------------------------

CKineDataSetName::~CKineDataSetName() = default;

QString CKineDataSetName::GetPackedName() const
{
    return m_strFile + QLatin1Char('?') + m_strStorage + QLatin1Char('|') + m_strDataSet;
}

void CKineDataSetName::ParsePackedName(const QString& text)
{
    // The parts are cleared first, so text that does not parse leaves an empty name, not the
    // previous one.
    m_strFile.clear();
    m_strStorage.clear();
    m_strDataSet.clear();
    const qsizetype p = text.indexOf(QLatin1Char('?'));
    if (p < 0)
        return;
    const qsizetype q = text.indexOf(QLatin1Char('|'));
    // Covers both a missing '|' (q is -1) and one that stands before the '?'.
    if (q <= p)
        return;
    m_strFile = text.left(p);
    // For "a.spc?S1|D1" p is 5 and q is 8, so two characters from position 6 give "S1". The split
    // is at the first '?', while SplitFullDataSetName uses the last one in its token.
    m_strStorage = text.mid(p + 1, q - p - 1);
    m_strDataSet = text.mid(q + 1);
}

BOOL CKineDataSetName::IsComplete() const
{
    return !m_strFile.isEmpty() && !m_strStorage.isEmpty() && !m_strDataSet.isEmpty();
}

BOOL CKineDataSetName::GetNames(QString& file, QString& storage, QString& dataSet) const
{
    // An incomplete name leaves the caller's strings untouched.
    if (!IsComplete())
        return FALSE;
    file = m_strFile;
    storage = m_strStorage;
    dataSet = m_strDataSet;
    return TRUE;
}

BOOL CKineDataSetName::GetDisplayName(QString& name) const
{
    if (m_strStorage.isEmpty() || m_strDataSet.isEmpty())
        return FALSE;
    name = QStringLiteral("%1 - %2").arg(m_strStorage, m_strDataSet);
    return TRUE;
}

BOOL CKineDataSetName::SetFileExtension(const QString& extension)
{
    if (!IsComplete())
        return FALSE;
    const QFileInfo info(m_strFile);
    // Only the last suffix is replaced: with "txt", "/d/run.1.spc" becomes "/d/run.1.txt", while
    // "/d/run" becomes "/d/run.txt". The extension is expected without its dot.
    const QString withExtension =
        info.suffix().isEmpty()
            ? m_strFile + QLatin1Char('.') + extension
            : QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('.') + extension);
    // A relative file name is made absolute against the current directory, so the stored name can
    // change by more than its extension.
    m_strFile = QFileInfo(withExtension).absoluteFilePath();
    return TRUE;
}

// ---- CDefaultNames ----------------------------------------------------------------------------

CDefaultNames::CDefaultNames(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
}

QString CDefaultNames::format(const QString& pattern) const
{
    // The clock is read on each call, so names requested one after another can carry different
    // times.
    return TevUtil::CIntlDateTime(m_clock()).Format(pattern);
}

void CDefaultNames::GetDefaultFileName(const QString& folder, const QString& extension, QString* result) const
{
    if (!result)
        return;
    auto withoutSeparator = [](QString path) {
        // The size check keeps the root "/" from becoming an empty path.
        if (path.endsWith(QLatin1Char('/')) && path.size() > 1)
            path.chop(1);
        return path;
    };
    QString base = withoutSeparator(folder);
    // An empty folder, or one that is not an existing directory, is replaced by the current
    // directory.
    if (folder.isEmpty() || !QFileInfo(base).isDir())
        base = withoutSeparator(QDir::currentPath());
    // The pattern's first %s stays empty and its second takes the extension; the %% become the
    // time codes. A '%' in the extension is kept as a character.
    QString pattern = frameworkString(IDS_DEFAULT_FILE_NAME);
    QString escaped = extension;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const qsizetype first = pattern.indexOf(QStringLiteral("%s"));
    if (first >= 0)
        pattern.replace(first, 2, QString());
    const qsizetype second = pattern.indexOf(QStringLiteral("%s"));
    // A placeholder character holds the extension's place until the "%%" pairs are reduced. If
    // "a%b", escaped to "a%%b", went in now, the reduction would turn it back into "a%b" and the
    // formatter would take %b for a time code.
    if (second >= 0)
        pattern.replace(second, 2, QStringLiteral("\x01"));
    pattern.replace(QStringLiteral("%%"), QStringLiteral("%"));
    // Only the pattern is formatted; the folder is put in front afterwards, so a '%' in its path
    // is not read as a code.
    pattern.replace(QStringLiteral("\x01"), escaped);
    *result = base + format(pattern);
}

void CDefaultNames::GetDefaultStorageName(QString* result) const
{
    if (result)
        *result = format(frameworkString(IDS_DEFAULT_STORAGE_NAME));
}

void CDefaultNames::GetDefaultDataSetName(QString* result) const
{
    if (result)
        *result = format(frameworkString(IDS_DEFAULT_DATASET_NAME));
}

} // namespace Spectrum
