/*
 * Shows the method sheet modally and carries an accepted method into the document. EditMethod
 * calls runOnce for each showing; a finished wizard leaves the sheet in wizard mode, so the loop
 * goes round again and the ordinary sheet follows it. runOnce checks the right, the instrument and
 * the sheet, sets the sheet up from the document's tables, and reports acceptance through its out
 * parameter. After each accepted showing the save extension, the graphs and the cell blanks are
 * brought in line with the new method, before the modified flag is considered.
 */
#include "Spectro/Photometric/Document/PhotoMethodEditor.h"

#include "Common/TevUI/PropertySheet.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"

#include <QFileInfo>

namespace Photometric {

namespace {

QString modeText(int mode)
{
    return commandString(mode == 0 ? IDS_MODE_USER_ENTRY : IDS_MODE_INSTRUMENT);
}

} // namespace

void CPhotoMethodEditor::EditMethod()
{
    CPhotoMethodSht* sheet = nullptr;
    do {
        // Starts at FALSE in every round, so an accepted wizard does not count for the ordinary
        // sheet that follows. If that second sheet is cancelled the function returns, but what the
        // wizard set has already been applied.
        BOOL applied = FALSE;
        if (!runOnce(applied))
            return;
        if (applied) {
            m_doc.Calibration().SetAvailable(TRUE);
            UpdateSaveExtension();
            m_doc.Graphs().RefreshAfterMethodChange();
            // Tested after the method has been accepted, because the new method decides whether
            // the blanks still fit. The message has just an OK button: it announces the deletion
            // and offers no choice.
            if (m_doc.Blanks().GetCellBlanks() && m_doc.Blanks().CellBlanksOutOfDate()) {
                TevUtil::AfxMessageBox(commandString(IDS_CELL_BLANKS_DELETED), MB_OK);
                m_doc.Blanks().DeleteCellBlanks();
            }
            if (m_doc.GetMethodSheet() && m_doc.GetMethodSheet()->IsMethodModified())
                m_doc.Events().SetModified(CPhotoDocEvents::MethodFlag, TRUE);
        }
        // Asked for again after the showing; without a sheet the loop ends.
        sheet = m_doc.GetMethodSheet();
    } while (sheet && sheet->m_bWizard);
}

BOOL CPhotoMethodEditor::runOnce(BOOL& applied)
{
    if (!m_doc.ContainerLinks().HasRight(QStringLiteral("Edit Method")))
        return FALSE;
    Spectrum::CInstrument* instrument = m_doc.GetInstrument();
    if (!instrument) {
        TevUtil::AfxMessageBox(commandString(IDS_NO_INSTRUMENT_INSTALLED), MB_OK);
        return FALSE;
    }
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!sheet)
        return FALSE;
    // If the instrument gives no range, the sheet keeps the limits it had.
    double lowest = 0, highest = 0;
    if (SUCCEEDED(instrument->GetWavelengthRange(&lowest, &highest)))
        sheet->SetWavelengthPageValues(lowest, highest);
    sheet->SetTableControls(m_doc.GetStandardGrid(), m_doc.GetSampleGrid(), m_doc.GetSepGrid());
    sheet->m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Readings in either the standards grid or the separate grid count as standards read. In
    // SetModeFlags the second argument tells the sides apart: 0 for standards, 1 for samples.
    const BOOL standardsRead = CTableLink(m_doc.GetStandardGrid()).HaveMeasuredData() ||
                               CTableLink(m_doc.GetSepGrid()).HaveMeasuredData();
    sheet->SetModeFlags(standardsRead ? 1 : 0, 0);
    sheet->SetModeFlags(CTableLink(m_doc.GetSampleGrid()).HaveMeasuredData() ? 1 : 0, 1);
    sheet->m_nGLP = m_doc.ContainerLinks().IsGLPCompliant() ? 1 : 0;

    if (!sheet->HasWavelengths()) {
        sheet->SetWizardStyle();
        sheet->m_bWizard = 1;
        sheet->SetPageTitles();
        const int result = sheet->DoModal();
        // m_bWizard deliberately stays 1 on this path: EditMethod's loop condition reads it to
        // show the sheet once more.
        if (result == ID_WIZFINISH) {
            QString name, title, analyst, comments;
            int confirmed = 0;
            sheet->GetFileWizardSettings(name, title, analyst, comments, confirmed);
            if (CFilePropData* properties = m_doc.GetFileProperties()) {
                properties->FilePath = name;
                properties->Title = title;
                properties->Analyst = analyst;
                properties->Comments = comments;
            }
            // The title typed in the wizard is the method's too (its summary shows it), unless
            // the method has one already.
            if (CSummaryData& summary = sheet->Method().Summary(); summary.Title.isEmpty())
                summary.Title = title;
            // The page's kind is the kind of the file the next save writes.
            Files(m_doc).SetAlternateSavePath(name, sheet->GetFileWizardOption());
            // Set before EditMethod calls UpdateSaveExtension, which compares against this kind. A
            // wizard choice of 0 with calibration type 2 therefore ends as kind 2 with the other
            // extension.
            m_doc.SetKindToSave(sheet->GetFileWizardOption());
            applied = TRUE;
            return TRUE;
        }
        // Cancelled: the document is the empty one it was.
        sheet->m_bWizard = 0;
        m_doc.ResetToNewDocument();
        return FALSE;
    }

    // The file page belongs to the wizard; it goes before the ordinary sheet is shown.
    if (sheet->HasFilePage())
        sheet->RemoveFilePage();
    sheet->ClearWizardStyle();
    sheet->m_bWizard = 0;
    sheet->SetPageTitles();
    const CMethodsData& method = sheet->Method();
    // Copied by value before DoModal: method is a reference into the sheet and would show the
    // edited modes afterwards, so no change could be found.
    const int standards = method.StandardsAcquiredBy, samples = method.SamplesAcquiredBy;
    const int result = sheet->DoModal();
    if (result == IDOK) {
        AddAcquisitionModeHistory(standards, samples, sheet->Method().StandardsAcquiredBy,
                                  sheet->Method().SamplesAcquiredBy);
        applied = TRUE;
        return TRUE;
    }
    // A document with nothing to save starts again from a fresh method.
    if (!m_doc.CanSave())
        m_doc.CreateMethodSheet();
    return FALSE;
}

void CPhotoMethodEditor::UpdateSaveExtension()
{
    int kind = -1;
    UINT extension = 0;
    switch (m_doc.GetCalibrationType()) {
    case 0:
    case 1:
        kind = 0;
        extension = IDS_EXTENSION_PHO;
        break;
    case 2:
    case 3:
        kind = 2;
        extension = IDS_EXTENSION_UNK;
        break;
    default:
        return;
    }
    // A negative kind to save means none was chosen, and the document's current kind is compared
    // instead.
    const int current = m_doc.GetKindToSave() >= 0 ? m_doc.GetKindToSave() : m_doc.GetCurrentKind();
    if (kind == current)
        return;
    m_doc.SetKindToSave(kind);
    // The name the next save takes; "Untitled" counts as none.
    QString name = m_doc.GetAlternateSavePath();
    if (name.isEmpty() && m_doc.HasName())
        name = m_doc.GetPathName();
    // QFileInfo::path() gives "." for a bare name, so a folder is put in front only when the name
    // has a slash. "/data/run.1.pho" with calibration type 2 becomes "/data/run.1.unk":
    // completeBaseName() drops just the last suffix.
    const QFileInfo file(name);
    const QString folder = name.contains(u'/') ? file.path() + QLatin1Char('/') : QString();
    m_doc.SetAlternateSavePath(
        QStringLiteral("%1%2.%3").arg(folder, file.completeBaseName(), commandString(extension)));
    m_doc.SaveCounter().Hold();
}

void CPhotoMethodEditor::AddAcquisitionModeHistory(int oldStandards, int oldSamples, int newStandards,
                                                   int newSamples)
{
    CFilePropData* properties = m_doc.GetFileProperties();
    if (!properties)
        return;
    // The sides are compared separately, so one edit can add two entries, one or none.
    if (oldStandards != newStandards)
        properties->AddHistoryEntryNow(TevUtil::FormatTextOf(commandString(IDS_STANDARDS_ACQUIRED_BY),
                                                             modeText(oldStandards), modeText(newStandards)));
    if (oldSamples != newSamples)
        properties->AddHistoryEntryNow(TevUtil::FormatTextOf(commandString(IDS_SAMPLES_ACQUIRED_BY),
                                                             modeText(oldSamples), modeText(newSamples)));
}

} // namespace Photometric
