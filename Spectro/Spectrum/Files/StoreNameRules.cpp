/*
 * Answers whether the names typed for new data can be used, as a verdict holding the message, its
 * text and the edit to focus. A check stops at its first refusal, so the order of its tests
 * decides which message the user sees. The file check builds the full name with its extension
 * first and compares that with the files in memory and on disk. The storage and data-set checks
 * ask the memory for the names held under the same parent.
 */
#include "Spectro/Spectrum/Files/StoreNameRules.h"

#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/Spectrum/Files/MemoryManager.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QFileInfo>
#include <QStringList>

namespace Spectrum {

namespace {

QString namePart(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text; "C:/data/a.spc"
    // gives "a.spc".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool hasFileNameCharacter(const QString& name)
{
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name)
        if (kForbidden.contains(c))
            return true;
    return false;
}

StoreNameVerdict refuse(UINT messageId, int focusId = 0, const QString& argument = {})
{
    StoreNameVerdict verdict;
    verdict.messageId = messageId;
    verdict.focusId = focusId;
    verdict.argument = argument;
    return verdict;
}

} // namespace

bool HasListCharacter(const QString& name)
{
    return name.contains(QLatin1Char('?')) || name.contains(QLatin1Char('|'));
}

QString SpectrumFileFullName(const QString& typed)
{
    const QString name = namePart(typed);
    // Searching after the last slash keeps a dot in a folder name from counting: "run.1/a" becomes
    // "run.1/a.spc", and "a.txt" becomes "a.txt.spc".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && name.mid(dot + 1).toUpper() == QLatin1String("SPC"))
        return typed;
    return typed + QStringLiteral(".spc");
}

NewFileVerdict CheckNewFileName(const QString& typed, const CMemoryManager& memory, bool glp,
                                bool notifyOverwriting)
{
    NewFileVerdict result;
    if (typed.isEmpty()) {
        result.verdict = refuse(IDS_FILE_NAME_REQUIRED, IDC_STORE_FILE);
        return result;
    }
    if (HasListCharacter(typed)) {
        result.verdict = refuse(IDS_INVALID_NAME_CHARACTER);
        return result;
    }
    // The folder part is not tested, so the colon in "C:/data/run" passes, while a backslash
    // anywhere after the last '/' is refused.
    if (hasFileNameCharacter(namePart(typed))) {
        result.verdict = refuse(IDS_INVALID_FILE_NAME, IDC_STORE_FILE);
        result.verdict.selectAll = true;
        return result;
    }
    const QString fullName = SpectrumFileFullName(typed);
    QStringList held;
    memory.GetFileNames(held);
    // A file in memory is refused whatever the GLP mode or the overwrite setting, and before the
    // disk is looked at.
    for (const QString& file : held)
        if (file.compare(fullName, Qt::CaseInsensitive) == 0) {
            result.verdict = refuse(IDS_FILE_IN_MEMORY, 0, file.toUpper());
            return result;
        }
    if (QFileInfo::exists(fullName)) {
        // Data stored under GLP are never replaced.
        if (glp) {
            result.verdict = refuse(IDS_CANNOT_OVERWRITE_SPECTRUM_FILE);
            return result;
        }
        // With the setting off an existing file is accepted without a question.
        result.askOverwrite = notifyOverwriting;
    }
    result.fullName = fullName;
    return result;
}

StoreNameVerdict CheckStorageName(const QString& file, const QString& storage, const CMemoryManager& memory)
{
    if (storage.isEmpty())
        return refuse(IDS_STORAGE_NAME_REQUIRED);
    if (HasListCharacter(storage))
        return refuse(IDS_INVALID_NAME_CHARACTER, IDC_STORE_STORAGE);
    QStringList storages;
    memory.GetStorageNames(file, storages);
    if (storages.contains(storage, Qt::CaseSensitive))
        return refuse(IDS_STORAGE_IN_MEMORY, 0, storage);
    return {};
}

StoreNameVerdict CheckDataSetName(const QString& file, const QString& storage, const QString& dataSet,
                                  const CMemoryManager& memory)
{
    if (dataSet.isEmpty())
        return refuse(IDS_DATASET_NAME_REQUIRED);
    if (HasListCharacter(dataSet))
        return refuse(IDS_INVALID_NAME_CHARACTER, IDC_STORE_DATASET);
    QStringList dataSets;
    memory.GetDataSetNames(file, storage, dataSets);
    if (dataSets.contains(dataSet, Qt::CaseInsensitive))
        return refuse(IDS_DATASET_IN_MEMORY, 0, dataSet);
    return {};
}

StoreNameVerdict CheckAnalystName(const QString& analyst, bool glp)
{
    if (glp && analyst.isEmpty())
        return refuse(IDS_ANALYST_REQUIRED, IDC_STORE_ANALYST);
    return {};
}

} // namespace Spectrum
