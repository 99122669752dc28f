// A finished time course becomes time-course data sets: the points of each cell are read back from
// the overlay graph's series, where the run left them, and stored under the names the Save Wizard
// or the file-name counter gives. A cell that cannot be stored is named to the user; nothing of a
// run is dropped without a word.
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUtil/DatasetName.h"
#include "Common/TevUtil/IntlNumber.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Com/Automation.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/EventList.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Dialogs/DataSaveWiz.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveWizardStrings.h"
#include "Spectro/Kinetics/Files/Graphs/TmcCustomGraph.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"
#include "Spectro/Kinetics/Measurement/KineticsRuns.h"
#include "Spectro/Kinetics/Measurement/TimeCourseRun.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/UserMessages.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>

namespace Kinetics {

namespace {

// The note on a data set whose activity region is not the method's; empty when it is.
QString narrowedRegionNote(const CTimeCourseRun& run, const CTmcElementData& dataSet,
                           const QString& shownName)
{
    const double* seconds = dataSet.GetTimeArray(TimeUnitSeconds);
    const int n = int(dataSet.m_nPoints);
    // The bounds are compared exactly, which works because FillTimeCourseData copies them from the
    // run unchanged and replaces them only when they reach past the readings. Without points there
    // is no first and last time to quote.
    if (!seconds || n < 1 ||
        (dataSet.m_dActivityStart == run.activityStart && dataSet.m_dActivityEnd == run.activityEnd))
        return {};
    const auto s = [](double v) { return TevUtil::CIntlNumber(v, 2).Format(2); };
    return KineticsDocText(IDS_REGION_NARROWED)
        .arg(shownName, s(dataSet.m_dActivityStart), s(dataSet.m_dActivityEnd), s(run.activityStart),
             s(run.activityEnd), s(seconds[0]), s(seconds[n - 1]));
}

// The method-text control's member that takes a paragraph out again.
constexpr DISPID kRemoveParagraph = 13;

// Counterpart of AddMethodParagraph, with the title as the key. The member is called by number
// through IDispatch; a control without that interface is left alone, and the outcome of the call
// is not looked at.
void removeParagraph(IUnknown* control, const QString& title)
{
    ComPtr<IDispatch> text;
    if (!control || FAILED(control->QueryInterface(IDispatch::iid, text.putVoid())) || !text)
        return;
    const Platform::Com::Variant name = Platform::Com::Variant::fromString(title);
    Platform::Com::Variant answer;
    TevOcx::InvokeMember(text.get(), kRemoveParagraph, DISPATCH_METHOD, {&name}, &answer);
}

// Cells count from 0 in the code and from 1 for the user: cell 0 with file "a" becomes "1: a".
QString cellEntry(int cell, const QString& file)
{
    return QStringLiteral("%1: %2").arg(cell + 1).arg(file);
}

} // namespace

// Both ways of saving end here, so the user gets one message with a line for each failed cell
// instead of one message per cell.
void CKineticsRuns::ReportCellsNotStored(const QStringList& cells)
{
    if (cells.isEmpty())
        return;
    TevUtil::Message message;
    message.text = SaveWizardText(IDS_SAVE_CELLS_NOT_STORED).arg(cells.join(QLatin1Char('\n')));
    message.id = IDS_SAVE_CELLS_NOT_STORED;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    TevUtil::messageService().show(message);
}

// Only series 0 of each cell is counted, so a second wavelength does not double the figure: three
// cells with 100 points each give 300. A missing overlay or series adds nothing.
int CKineticsRuns::CountReadings(const CTimeCourseRun& run) const
{
    CTmcCustomGraph* overlay = m_doc.GetTmcViews().GetTmcOverlayGraph();
    int readings = 0;
    for (int cell = 0; overlay && cell < run.cellCount; ++cell) {
        std::vector<double> x, y;
        long count = 0;
        if (overlay->GetDataArrays(run.SeriesName(cell, 0), &x, &y, &count))
            readings += int(count);
    }
    return readings;
}

// TRUE means the user agreed and the loss has been recorded; FALSE sends SaveWithWizard back to
// its dialog.
BOOL CKineticsRuns::ConfirmDiscard(const CTimeCourseRun& run)
{
    const QString readings = QString::number(CountReadings(run));
    // At least one cell is named in the question, even for a run whose cell count is 0.
    const QString cells = QString::number(std::max(run.cellCount, 1));
    TevUtil::Message question;
    question.text = SaveWizardText(IDS_SAVE_DISCARD_QUESTION).arg(readings, cells);
    question.id = IDS_SAVE_DISCARD_QUESTION;
    // Return keeps the readings: only a deliberate Yes throws them away.
    question.style = MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2;
    question.parent = QApplication::activeWindow();
    if (TevUtil::messageService().show(question) != IDYES)
        return FALSE;
    const QString line = SaveWizardText(IDS_SAVE_RUN_DISCARDED).arg(readings, cells);
    Spectrum::TellOutputWindow(line);
    // attach takes over the reference that the call returned. Without a store the line in the
    // output window is the only record.
    if (const auto store = ComPtr<ITEVSecurityStore>::attach(TEVGetSecurityStore()))
        store->WriteEvent(line);
    return TRUE;
}

// TRUE only when every cell was stored. FALSE covers a wizard that could not be set up, a
// discarded run and a run stored in part, so it does not mean that nothing was saved.
BOOL CKineticsRuns::SaveWithWizard(const CTimeCourseRun& run)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CTmcFileManager& manager = m_doc.m_tmcManager;
    const QString flagged = manager.GetFlaggedFileName();
    QStringList files;
    manager.GetFileNames(files);
    // Without a security store nobody can be named: the run is stored with empty user texts.
    QString user, fullName, group;
    m_doc.GetLoggedOnUser(user, fullName, group);

    CDataSaveWiz wizard(SaveWizardText(IDS_SAVE_WIZARD_CAPTION), QApplication::activeWindow());
    if (!wizard.Initialize(run.cellCount, run.IsTwoWavelength(), manager.GetSingleFileMode(), flagged, files,
                           m_doc.m_bGLPMode, fullName, &manager))
        return FALSE;
    // The run's points go with the scan once this returns: a wizard left without Finish throws
    // them away only when the user says so, and that is recorded.
    int result = IDCANCEL;
    // The same wizard object is shown again after a No, and Finish leaves the loop without the
    // question.
    for (;;) {
        // A runner, when set, stands in for the modal dialog and must return the same kind of
        // result, ID_WIZFINISH for Finish.
        result = m_saveWizardRunner ? m_saveWizardRunner(wizard) : wizard.DoModal();
        if (result == ID_WIZFINISH || ConfirmDiscard(run))
            break;
    }
    if (result != ID_WIZFINISH) {
        if (CTmcCustomGraph* overlay = m_doc.GetTmcViews().GetTmcOverlayGraph())
            overlay->InvalidateGraph();
        return FALSE;
    }
    QString analyst, comments;
    wizard.GetAnalyst(analyst);
    wizard.GetComments(comments);
    QStringList notStored;
    // A cell without a target name, or one that fails to store, is noted and the next is tried. A
    // file that cannot be created ends the loop instead.
    for (int cell = 0; cell < run.cellCount; ++cell) {
        QString file, storage;
        if (!wizard.GetTargetName(cell, file, storage)) {
            notStored.append(cellEntry(cell, file));
            continue;
        }
        // Several cells may share a file, and the file may exist already, so it is created only
        // when the manager does not know it.
        if (!manager.HasFileName(file) && !manager.CreateFile(file, 1, 0, 0)) {
            // This cell and all after it are listed. With six cells and a failure at index 2, the
            // message names cells 3 to 6, while cells stored before stay stored.
            for (int rest = cell; rest < run.cellCount; ++rest) {
                wizard.GetTargetName(rest, file, storage);
                notStored.append(cellEntry(rest, file));
            }
            break;
        }
        if (!StoreCellResults(run, cell, file, storage, analyst, comments)) {
            notStored.append(cellEntry(cell, file));
            continue;
        }
        // Saved after each stored cell, so a file shared by several cells is written again as each
        // one is added.
        if (m_doc.m_bGLPMode)
            m_doc.SaveTmcFile(file, file);
    }
    // The first cell's file stands for the single target. A failure here gets its own message and
    // does not change the result, since the cells are already stored.
    if (wizard.GetSingleTarget()) {
        QString file, storage;
        wizard.GetTargetName(0, file, storage);
        if (!manager.SetSingleTarget(file)) {
            TevUtil::Message message;
            message.text = SaveWizardText(IDS_SAVE_SINGLE_TARGET_FAILED);
            message.id = IDS_SAVE_SINGLE_TARGET_FAILED;
            TevUtil::messageService().show(message);
        }
    }
    ReportCellsNotStored(notStored);
    return notStored.isEmpty() ? TRUE : FALSE;
}

// name is written only on success. The counter moves on with each try, so a second call continues
// behind the names already tested.
BOOL CKineticsRuns::NextAutoFileName(const CTimeCourseRun& run, QString& name)
{
    m_doc.m_incrementNumber.SetBaseIfChanged(run.fileNameBase);
    // One round of the counter at most: every name of it may be taken.
    for (int tries = 0; tries < 999; ++tries) {
        QString next;
        // A counter that cannot make a name ends the search at once.
        if (!m_doc.m_incrementNumber.MakeNextName(next))
            return FALSE;
        // The name must be free in the manager and on disk; testing one alone would accept a name
        // taken only in the other.
        if (!m_doc.m_tmcManager.HasFileName(next) && !QFileInfo::exists(next)) {
            name = next;
            return TRUE;
        }
    }
    return FALSE;
}

// Works in stages: name and create the files, store the cells, remove files left empty, save in
// GLP mode, report. The result has the same meaning as that of SaveWithWizard.
BOOL CKineticsRuns::SaveAutomatically(const CTimeCourseRun& run)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CTmcFileManager& manager = m_doc.m_tmcManager;
    // A negative count is treated as 0. With sameFile one file is still made then; as no cell goes
    // into it, it is removed again below and the result is TRUE.
    const int cells = std::max(run.cellCount, 0);
    // Every file is named (and held) before anything is stored, so a counter without free names
    // leaves the whole run to the Save Wizard.
    struct Target {
        QString name;
        bool made = false;
    };
    std::vector<Target> targets;
    for (int i = 0; i < (run.sameFile ? 1 : cells); ++i) {
        Target target;
        if (!NextAutoFileName(run, target.name)) {
            // Files made so far are taken back before the wizard opens; otherwise they would stay
            // in the manager as empty files beside the ones the user chooses.
            for (const Target& held : targets)
                if (held.made)
                    manager.RemoveFile(held.name);
            // With an empty base name the wizard opens without this message, which would have no
            // name to show.
            if (!run.fileNameBase.isEmpty()) {
                TevUtil::Message message;
                message.text = SaveWizardText(IDS_SAVE_NAMES_USED_UP).arg(run.fileNameBase);
                message.id = IDS_SAVE_NAMES_USED_UP;
                message.style = MB_OK | MB_ICONINFORMATION;
                TevUtil::messageService().show(message);
            }
            return SaveWithWizard(run);
        }
        // Created at once so that the next search finds this name taken. A file that could not be
        // created keeps its place in the list, because targets are looked up by cell number; its
        // cell is reported later.
        target.made = manager.CreateFile(target.name, 1, 0, 0) != FALSE;
        targets.push_back(target);
    }
    QStringList notStored, stored;
    for (int cell = 0; cell < cells; ++cell) {
        const Target& target = targets[size_t(run.sameFile ? 0 : cell)];
        // The storage name carries the cell number, Cell_1 for cell 0, which keeps the cells apart
        // when all of them go into one file.
        if (!target.made || !StoreCellResults(run, cell, target.name, QStringLiteral("Cell_%1").arg(cell + 1),
                                              run.analyst, run.comments)) {
            notStored.append(cellEntry(cell, target.name));
            continue;
        }
        // With one file for all cells the name is entered once, so the GLP save below writes it
        // once.
        if (!stored.contains(target.name))
            stored.append(target.name);
    }
    // A file that took no cell is not kept.
    for (const Target& target : targets)
        if (target.made && !stored.contains(target.name))
            manager.RemoveFile(target.name);
    // Saving waits until all cells are in and the empty files are gone.
    if (m_doc.m_bGLPMode)
        for (const QString& name : std::as_const(stored))
            m_doc.SaveTmcFile(name, name);
    ReportCellsNotStored(notStored);
    return notStored.isEmpty() ? TRUE : FALSE;
}

// The storage comes first, then its events, then one data set per series. The first series that
// fails ends the cell with FALSE; what was added before it stays in the file.
BOOL CKineticsRuns::StoreCellResults(const CTimeCourseRun& run, int cell, const QString& file,
                                     const QString& storage, const QString& analyst, const QString& comments)
{
    // A run may have no blanks, or fewer than cells; such a cell is stored with a null blank, and
    // its method text gets no blank paragraph.
    const CBlankCell* blank =
        run.blanks && cell >= 0 && cell < run.blanks->GetSize() ? &(*run.blanks)[cell] : nullptr;
    CTmcFileManager& manager = m_doc.m_tmcManager;
    if (!manager.CreateStorage(file, storage))
        return FALSE;
    CMMStorageBase* made = nullptr;
    // Each cell's storage receives the run's events, or an empty list when the run has none.
    if (manager.FindStorage(file, storage, &made))
        if (auto* courses = dynamic_cast<CTmcStorageBase*>(made))
            courses->SetEventArray(run.events ? *run.events : CEventArray());
    // The wavelength mode decides how many series a cell has. The position in this list is also
    // the series number that SeriesName and FillTimeCourseData use, so its order must match
    // theirs.
    const QStringList dataSets = CTimeCourseRun::DataSetNames(run.wavelengthMode);
    for (int series = 0; series < dataSets.size(); ++series)
        if (!StoreSeries(run, series, PackName(file, storage, dataSets[series]), run.SeriesName(cell, series),
                         analyst, comments, blank))
            return FALSE;
    // Reached only when every series of the cell was stored.
    manager.SetFileFlag(file, 1);
    return TRUE;
}

// The data set is filled completely before the history is written, because the note on the region
// compares its final bounds with the run's.
BOOL CKineticsRuns::StoreSeries(const CTimeCourseRun& run, int series, const QString& packedName,
                                const QString& seriesName, const QString& analyst, const QString& comments,
                                const CBlankCell* blank)
{
    auto dataSet = std::make_unique<CTmcElementData>();
    TmcDisplayAttributes attributes;
    // The part behind the last bar: "a|b|c" gives "c". Without a bar lastIndexOf gives -1, and the
    // whole text is the name.
    const QString name = packedName.mid(packedName.lastIndexOf(QLatin1Char('|')) + 1);
    if (!FillTimeCourseData(run, series, *dataSet, name, seriesName, analyst, comments, &attributes, blank))
        return FALSE;
    QString user, fullName, group;
    m_doc.GetLoggedOnUser(user, fullName, group);
    int format = 0;
    CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
    const QString shown = TevUtil::CDatasetName(packedName).GetString(TevUtil::CDatasetName::Format(format));
    QString createdText = SaveWizardText(IDS_SAVE_DATA_SET_CREATED);
    // This text marks its place with %s, which QString's arg would not fill in.
    createdText.replace(QLatin1String("%s"), shown);
    DATE now = 0;
    DateFromQDateTime(m_doc.m_tmcManager.Now(), now);
    dataSet->AddHistoryEvent(
        Spectrum::CHistoryEvent(int(dataSet->GetNextHistoryID()), now, 0, fullName, createdText));
    // A region other than the method's is said, with why, in the data set's history and the
    // output window: its activity and initial value come from that region.
    if (const QString note = narrowedRegionNote(run, *dataSet, shown); !note.isEmpty()) {
        // The history id is asked for again, after the first event has been added.
        dataSet->AddHistoryEvent(
            Spectrum::CHistoryEvent(int(dataSet->GetNextHistoryID()), now, 0, fullName, note));
        Spectrum::TellOutputWindow(note);
    }
    // From here dataSet is empty and must not be used. If the manager refuses the data set,
    // whatever owned still holds is freed on return.
    std::unique_ptr<CKineDataBase> owned = std::move(dataSet);
    if (!m_doc.m_tmcManager.AddDataSet(packedName, owned))
        return FALSE;
    // The views are addressed by the packed name, so the data set has to be in the manager first.
    m_doc.GetTmcViews().ShowTmcDataSet(packedName, &attributes);
    m_doc.GetTmcViews().ActivateTmcDataSet(packedName);
    return TRUE;
}

// Fills header, points, parameters and method text in that order, since the later parts read the
// earlier ones. On FALSE the data set is only partly filled, and StoreSeries throws it away.
BOOL CKineticsRuns::FillTimeCourseData(const CTimeCourseRun& run, int series, CTmcElementData& dataSet,
                                       const QString& dataSetName, const QString& seriesName,
                                       const QString& analyst, const QString& comments,
                                       TmcDisplayAttributes* attributes, const CBlankCell* blank)
{
    // Header.
    dataSet.SetDataSetName(dataSetName);
    QString registered, company;
    if (!TEVGetRegisteredUserInfo(registered, company))
        company.clear();
    dataSet.SetUserInformation(TevUtil::CIntlDateTime(m_doc.m_tmcManager.Now()), analyst, comments, company,
                               m_doc.m_bGLPMode ? 1 : 0);
    dataSet.SetShowHideFlag(1);
    dataSet.SetDirtyFlag(1);
    if (ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer())) {
        // A failed call may leave the text in any state, so it is cleared.
        if (FAILED(container->GetSoftwareName(&dataSet.m_strSoftwareName)))
            dataSet.m_strSoftwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&dataSet.m_strSoftwareVersion)))
            dataSet.m_strSoftwareVersion.clear();
    }
    dataSet.m_nOwnerFlag = m_doc.IsSecurityEnabled() ? 1 : 0;
    if (m_doc.m_pInstrument) {
        Spectrum::CInstrumentUserInfo info;
        m_doc.m_pInstrument->GetUserInfo(&info);
        dataSet.m_strHeaderTextA = info.m_strName;
        dataSet.m_strHeaderTextB = info.m_strInfo;
        dataSet.m_pairKeys = info.m_arrItemNames;
        dataSet.m_pairValues = info.m_arrItemValues;
    }

    // Points, as the run left them in its series.
    CTmcCustomGraph* graph = m_doc.GetTmcViews().GetTmcOverlayGraph();
    std::vector<double> xs, ys;
    long count = 0;
    // Both arrays must hold at least count values, as the copies below read that many from each.
    // An empty series is a failure, which puts the cell on the list shown to the user.
    if (!graph || !graph->GetDataArrays(seriesName, &xs, &ys, &count) || count < 1 ||
        xs.size() < size_t(count) || ys.size() < size_t(count))
        return FALSE;
    long kind = 0, colour = 0, style = 0, width = 0, marker = 0, colour2 = 0;
    // Needed even when the caller wants no attributes, because kind becomes the measuring mode.
    if (!graph->GetDataAttributes(seriesName, &kind, &colour, &style, &width, &marker, &colour2))
        return FALSE;
    if (attributes)
        *attributes = {colour, style, width, marker, colour2};
    const int n = int(count);
    auto times = std::make_unique<double[]>(size_t(n));
    auto values = std::make_unique<double[]>(size_t(n));
    std::copy_n(xs.data(), n, times.get());
    std::copy_n(ys.data(), n, values.get());
    dataSet.m_nMeasuringMode = qint32(kind);
    dataSet.m_nPoints = n;
    dataSet.m_nTimeUnit = run.timeUnit;
    // The data set takes over both arrays; values and times are empty afterwards.
    dataSet.SetDataArray(n, std::move(values));
    if (!dataSet.SetTimeArray(run.timeUnit, n, std::move(times)))
        return FALSE;

    // Parameters.
    dataSet.m_strSampleId = KineticsDocText(IDS_NOT_DEFINED);
    // Series 0 and 1 take the run's two wavelengths; a further series belongs to no single one and
    // gets 0.
    dataSet.m_dWavelength = series == 0 ? run.wavelength1 : series == 1 ? run.wavelength2 : 0.0;
    dataSet.m_dActivityStart = run.activityStart;
    dataSet.m_dActivityEnd = run.activityEnd;
    dataSet.m_dFactor = run.factor;
    dataSet.m_dCorrectionFactor = run.correctionFactor;
    // No activity is worked out here, so the value is marked as not valid.
    dataSet.m_nActivityValid = 0;
    dataSet.m_dActivity = 0.0;
    // A region reaching past the readings becomes their 20 % and 80 % points.
    const double* seconds = dataSet.GetTimeArray(TimeUnitSeconds);
    // One end outside is enough to replace both. With 101 readings from 0 to 100 s and a region of
    // 10 to 120 s, points 20 and 80 are taken, and the region becomes 20 to 80 s.
    if (seconds && (dataSet.m_dActivityStart < seconds[0] || dataSet.m_dActivityEnd > seconds[n - 1])) {
        int first = (n - 1) / 5, last = 4 * (n - 1) / 5;
        // With two readings both divisions give 0, so the first and the last reading are used
        // instead. A single reading leaves both bounds at its time.
        if (first == last) {
            first = 0;
            last = n - 1;
        }
        dataSet.m_dActivityStart = seconds[first];
        dataSet.m_dActivityEnd = seconds[last];
    }

    // The method's text with this data's own paragraphs, kept with the data set. The paragraphs
    // leave the control again, so the next data set carries only its own.
    if (IUnknown* control = run.methodControl) {
        // The blank of this series' wavelength, when the cell has one.
        double blankValue = 0.0;
        bool hasBlank = false;
        // The has-value flag decides, not the number, so a measured blank of 0 still gets its
        // paragraph. Series beyond the second have no blank.
        if (blank && series == 0 && blank->m_bHasValue1) {
            hasBlank = true;
            blankValue = blank->m_dValue1;
        } else if (blank && series == 1 && blank->m_bHasValue2) {
            hasBlank = true;
            blankValue = blank->m_dValue2;
        }
        const QString blankTitle = SaveWizardText(IDS_SAVE_CELL_BLANK_PARAMETERS);
        if (hasBlank)
            Spectrum::AddMethodParagraph(
                control, blankTitle,
                {{SaveWizardText(IDS_SAVE_CELL_BLANK_VALUE), TevUtil::CIntlNumber(blankValue, 4).Format(4)}});
        QString title;
        QStringList names, parameters;
        // Comes after the wavelength, factors and region have been set, so the lines are made from
        // the values stored with this data set.
        dataSet.GetParameterLines(title, names, parameters);
        MethodText::Rows rows;
        // The shorter list sets the number of rows, so a name without a value is left out.
        for (qsizetype i = 0; i < names.size() && i < parameters.size(); ++i)
            rows.append({names[i], parameters[i]});
        const QString dataTitle = SaveWizardText(IDS_SAVE_PARAMETERS_OF_DATA);
        Spectrum::AddMethodParagraph(control, dataTitle, rows);
        // Must stand between adding and removing: this is the moment when the control holds the
        // method together with this data set's paragraphs.
        dataSet.m_method.Store(control, TRUE, FALSE);
        removeParagraph(control, dataTitle);
        // Taken out under the same condition as it was added, so no removal is tried for a
        // paragraph that was not put in.
        if (hasBlank)
            removeParagraph(control, blankTitle);
    }
    return TRUE;
}

} // namespace Kinetics
