// Time courses of the earlier package (Lumeta) and of RX-230-series instruments, converted into new
// kinetics files in memory: the file on disk is read whole first, so a file that cannot be read
// changes nothing in memory; the copy is new and modified until the user saves it.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/FillText.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/ProgressScope.h"

#include <QFileInfo>

namespace Kinetics {

namespace {

// Shown once per loading of the module unless the user asks for it again by loading it anew.
bool g_rx230Notice = true;

// Loads a text from the document's string table and puts the argument into its first placeholder.
// Notices, the progress text and history entries all get their wording this way.
QString withArgument(UINT id, const QString& argument)
{
    return TevUtil::FillFirst(KineticsDocText(id), argument);
}

// "%H", "%M" and "%S" of the storage name's pattern.
QString storageNameAt(const QDateTime& when)
{
    QString name = KineticsDocText(IDS_CONVERTED_STORAGE);
    name.replace(QLatin1String("%H"), when.toString(QStringLiteral("HH")));
    name.replace(QLatin1String("%M"), when.toString(QStringLiteral("mm")));
    name.replace(QLatin1String("%S"), when.toString(QStringLiteral("ss")));
    return name;
}

} // namespace

// Undoes an earlier tick of "don't ask again" for the RX-230 notice. The flag lives in memory at
// file scope, so all documents share it.
void CKineticsDoc::ArmRx230Notice()
{
    g_rx230Notice = true;
}

// Shows an OK-only notice and returns whether the user ticked the box; storing that choice is left
// to the caller. The message holds the addresses of two locals, so both must outlive the call to
// show.
bool CKineticsDoc::ShowNoticeBox(UINT id, const QString& text)
{
    CDontAskAgainDlg box;
    bool ticked = false;
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    message.style = MB_OK | MB_ICONINFORMATION;
    message.checkText = TevUI::TevUIString(TevUI::IDS_TEVUI_DONT_ASK_AGAIN);
    message.checked = &ticked;
    message.presenter = &box;
    TevUtil::messageService().show(message);
    return ticked;
}

// Runs in a fixed order: read the file, choose or create the target file, create the storage, hand
// over the data set, then write history, show the result and notify. A FALSE from any step ends
// the import there.
BOOL CKineticsDoc::ImportLegacyFile(const QString& path)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CTmcFileManager& manager = m_tmcManager;
    manager.SetSecondFileName(path);
    QString newName;
    manager.MakeTimeStampedName(path, newName, QStringLiteral("kin"));
    QString storage = storageNameAt(manager.Now());

    // The file is read whole before memory changes.
    auto dataSet = std::make_unique<CTmcElementData>();
    // If the control cannot be created, the pointer stays null, and both the parameter paragraph
    // and the storing of the method are skipped.
    ComPtr<IUnknown> method;
    CoCreateInstance(CLSID_MethodTextControl, method);
    CEventArray events;
    if (!ReadLegacyFile(path, *dataSet, method.get(), events))
        return FALSE;

    QString target;
    // In single file mode the set goes into the flagged file. If there is none, a new file is
    // created whichever way the user answers; the answer only decides the third argument, 1 for
    // Yes and 0 otherwise.
    if (manager.GetSingleFileMode()) {
        target = manager.GetFlaggedFileName();
        if (target.isEmpty()) {
            const int answer = AskYesNo(IDS_SINGLE_TARGET_INVALID, KineticsText(IDS_SINGLE_TARGET_INVALID));
            if (!manager.CreateFile(newName, 0, answer == IDYES ? 1 : 0, TRUE))
                return FALSE;
            target = newName;
        }
    } else {
        // A loaded file of the same name is replaced only on Yes; any other answer ends the import
        // and leaves that file loaded. It is removed first so that the name is free for the new
        // one.
        if (manager.HasFileName(newName)) {
            if (AskYesNo(IDS_FILE_ALREADY_LOADED, KineticsText(IDS_FILE_ALREADY_LOADED)) != IDYES)
                return FALSE;
            manager.RemoveFile(newName);
        }
        if (!manager.CreateFile(newName, 0, 0, TRUE)) {
            ShowMessage(IDS_CREATE_FILE_FAILED, KineticsText(IDS_CREATE_FILE_FAILED));
            return FALSE;
        }
        target = newName;
    }
    manager.SetCurrentFileName(target);
    CMMFileBase* file = nullptr;
    if (!manager.FindFile(target, &file))
        return FALSE;
    target = file->GetName();
    // May change the storage name, so it has to run before the storage is created and before the
    // name is packed.
    file->MakeUniqueStorageName(storage);
    CMMStorageBase* made = nullptr;
    if (!manager.CreateStorage(target, storage) || !manager.FindStorage(target, storage, &made))
        return FALSE;
    if (auto* courses = dynamic_cast<CTmcStorageBase*>(made))
        courses->SetEventArray(events);
    if (method)
        dataSet->m_method.Store(method.get(), TRUE, FALSE);
    // The name and the plain pointer are taken before the move, because dataSet is null afterwards
    // and the history is written through the pointer once the set has been added.
    const QString name = dataSet->GetDataSetName();
    CTmcElementData* added = dataSet.get();
    std::unique_ptr<CKineDataBase> owned = std::move(dataSet);
    if (!manager.AddDataSet(target, storage, name, owned))
        return FALSE;
    const QString packed = PackName(target, storage, name);

    int generation = -1;
    LegacyFiles::GetLumetaFileType(path, &generation);
    const bool rx230 = generation == LegacyFiles::kRx230FileFlag;
    // Written only now because the entry quotes the packed name, which needs the final file and
    // storage names.
    AddConversionHistory(packed, *added, rx230 ? IDS_HISTORY_RX230 : IDS_HISTORY_LUMETA);
    manager.SetFileFlag(target, 1);
    m_pTmcViews->ShowTmcDataSet(packed);
    m_pTmcViews->ActivateTmcDataSet(packed);

    // The branch depends on the file's kind alone, so an RX-230 file whose notice is switched off
    // does not fall through to the notice for the earlier package. A tick clears the flag here,
    // while the other branch stores 0 through SetNotifyConverting.
    if (rx230) {
        if (g_rx230Notice && ShowNoticeBox(IDS_RX230_NOTICE, withArgument(IDS_RX230_NOTICE, newName)))
            g_rx230Notice = false;
    } else if (GetNotifyConverting()) {
        SetNotifyConverting(
            ShowNoticeBox(IDS_PREVIOUS_PACKAGE_NOTICE, withArgument(IDS_PREVIOUS_PACKAGE_NOTICE, newName))
                ? 0
                : 1);
    }
    return TRUE;
}

// Fills a data set that no manager holds yet, so a failure half way costs only the caller's
// object. The method control may be null.
BOOL CKineticsDoc::ReadLegacyFile(const QString& path, CTmcElementData& dataSet, IUnknown* methodControl,
                                  CEventArray&)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    const Spectrum::ProgressScope progress(withArgument(IDS_IMPORTING_FILE, path));
    std::unique_ptr<double[]> seconds, values;
    // The mode is taken before ResetData clears the set, so a mode the reader leaves untouched is
    // put back below.
    int count = 0, mode = dataSet.m_nMeasuringMode, lead = 0;
    TevUtil::CIntlDateTime measured;
    QString comment;
    QStringList labels, texts;
    LegacyFiles::TimeCourseInfo info;
    if (!LegacyFiles::ReadLumetaDataFile(path, seconds, values, &count, &mode, &measured, &comment, &lead,
                                         &labels, &texts, LegacyFiles::kFilterTimeCourses, &info))
        return FALSE;
    dataSet.ResetData();
    dataSet.m_nPoints = count;
    dataSet.SetDataArray(count, std::move(values));
    dataSet.SetTimeArray(TimeUnitSeconds, count, std::move(seconds));
    // The file supplies seconds only. The import fails unless the set can also give the times in
    // minutes and hours.
    if (!dataSet.GetTimeArray(TimeUnitMinutes) || !dataSet.GetTimeArray(TimeUnitHours))
        return FALSE;
    dataSet.m_nMeasuringMode = mode;
    dataSet.m_nTimeUnit = info.timeUnit;
    dataSet.m_dWavelength = info.wavelength;
    dataSet.m_dActivityStart = info.rangeStart;
    dataSet.m_dActivityEnd = info.rangeEnd;
    dataSet.m_dFactor = info.value1;
    dataSet.m_dCorrectionFactor = info.value2;

    Spectrum::AddMarkedParagraphs(methodControl, labels, texts,
                                  KineticsDocText(LegacyFiles::IDS_PARAGRAPH_MARKER));
    QString title;
    QStringList names, parameters;
    dataSet.GetParameterLines(title, names, parameters);
    MethodText::Rows rows;
    // Stops at the shorter list, so three names with two values give two rows and no index runs
    // past the end.
    for (qsizetype i = 0; i < names.size() && i < parameters.size(); ++i)
        rows.append({names[i], parameters[i]});
    if (methodControl)
        Spectrum::AddMethodParagraph(methodControl, title, rows);

    int generation = -1;
    LegacyFiles::GetLumetaFileType(path, &generation);
    const bool rx230 = generation == LegacyFiles::kRx230FileFlag;
    // A nonzero lead means raw data with state 0; zero means manipulated data with state 1. Name
    // and state must follow the same test.
    dataSet.SetDataSetName(KineticsDocText(lead ? IDS_RAW_DATA : IDS_MANIPULATED));
    dataSet.SetDataState(lead ? 0 : 1);
    dataSet.m_strSampleId = KineticsDocText(IDS_NOT_DEFINED);
    dataSet.SetUserInformation(measured, QString(), comment, QString(), 0);
    // Only the part after the last dot counts, in any case: "RUN.KIN" matches, "run.kin.bak" does
    // not. An RX-230 file gets the instrument's name whatever its suffix.
    const bool kin = QFileInfo(path).suffix().compare(QLatin1String("kin"), Qt::CaseInsensitive) == 0;
    dataSet.m_strSoftwareName = rx230 ? KineticsDocText(IDS_RX230_INSTRUMENT)
                                : kin ? QStringLiteral("Lumeta Kinetics")
                                      : QStringLiteral("Lumeta");
    dataSet.m_strSoftwareVersion.clear();
    dataSet.m_strHeaderTextA = QStringLiteral("UV");
    dataSet.m_strHeaderTextB = rx230 ? KineticsDocText(IDS_RX230_INSTRUMENT) : QStringLiteral("UV");
    dataSet.m_pairKeys.clear();
    dataSet.m_pairValues.clear();
    return TRUE;
}

// Starts the history afresh with a single entry for the conversion. If the logged-on user cannot
// be determined, the history stays empty, and the import still succeeds.
void CKineticsDoc::AddConversionHistory(const QString& packedName, CKineDataBase& dataSet, UINT messageId)
{
    dataSet.ResetHistoryArray();
    QString user, fullName, group;
    if (!GetLoggedOnUser(user, fullName, group))
        return;
    int format = 0;
    // The entry names the data set in the format chosen in the settings; format 0 applies if none
    // is stored.
    CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
    const QString shown = TevUtil::CDatasetName(packedName).GetString(TevUtil::CDatasetName::Format(format));
    DATE now = 0;
    DateFromQDateTime(m_tmcManager.Now(), now);
    dataSet.AddHistoryEvent(Spectrum::CHistoryEvent(int(dataSet.GetNextHistoryID()), now, 0, fullName,
                                                    withArgument(messageId, shown)));
}

} // namespace Kinetics
