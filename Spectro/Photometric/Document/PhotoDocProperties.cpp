/*
 * Runs the property sheet over the document's file record and keeps the record's software, user,
 * mode and instrument texts current. Both ways of showing the sheet end in one loop, which writes
 * the entered values into the record and then decides whether the typed file name renames the
 * document. The document's change marker ties the parts together: while it is set, the texts are
 * refreshed before the sheet opens and before a missing analyst is asked for. The status values
 * are taken once per request, so the request has to come before the update.
 */
#include "Spectro/Photometric/Document/PhotoDocProperties.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Method/FilePropSheet.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QFileInfo>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

constexpr UINT kFilePropertiesCaption = 22651; // "File Properties"

void tell(UINT id, const QString& text)
{
    TevUtil::Message message;
    message.text = text;
    message.id = id;
    TevUtil::messageService().show(message);
}

// Drops the folder and the last suffix, so "C:/data/run.1.pho" becomes "run.1". Names that differ
// only in folder or extension therefore count as the same name.
QString baseName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace

// Returns 0 without a record, else the result of the last sheet shown. With mayCancel false only
// IDOK leaves the loop.
int CPhotoDocProperties::runSheet(int page, bool mayCancel)
{
    CFilePropData* record = m_doc.GetFileProperties();
    if (!record)
        return 0;
    if (m_doc.GetChangeMarker())
        RefreshFileProperties();
    const QString title = m_doc.GetTitle().isEmpty() ? m_doc.GetPathName() : m_doc.GetTitle();
    const QString alternate = m_doc.GetAlternateSavePath();
    // Each pass builds a new sheet from the record. A cancelled pass has saved nothing, so what
    // was typed into it is gone when the sheet comes up again.
    for (;;) {
        CFilePropSheet sheet(kFilePropertiesCaption, nullptr, UINT(page));
        sheet.LoadFromFileProperties(*record);
        // The file's whole path: the page completes a bare name with the data folder, and would
        // take the title's bare name for another name and refuse its own existing file.
        sheet.SetNewFileName(!alternate.isEmpty() ? alternate
                             : m_doc.HasName()    ? m_doc.GetPathName()
                                                  : title);
        sheet.SetDocumentPath(m_doc.GetPathName());
        sheet.SetDocumentFlag(m_doc.GetChangeMarker());
        sheet.SetEditLock(m_doc.ContainerLinks().HasRight(QStringLiteral("Overwrite Data")));
        sheet.SetOpenMode(m_doc.GetCurrentKind());
        sheet.SetDataSetInfo(m_doc.ContainerLinks().IsGLPCompliant(),
                             m_doc.ContainerLinks().IsSecurityEnabled(), m_doc.HasName() ? 0 : 1,
                             page == 1 ? 1 : 0);
        sheet.SetMethodControl(m_doc.GetMethodControl());
        const int result = m_runner ? m_runner(sheet) : sheet.DoModal();
        if (result != IDOK) {
            if (mayCancel)
                return result;
            tell(IDS_CANCEL_REFUSED, documentString(IDS_CANCEL_REFUSED));
            continue;
        }
        sheet.SaveToFileProperties(*record);
        const QString entered = sheet.SummaryPage().m_strFileName;
        // With title "A" and alternate path "B.pho", entering "a" goes back to the title's name,
        // "B" changes nothing and "C" is a rename. Without an alternate path, whatever differs
        // from the title is a rename.
        const bool titleName = baseName(entered).compare(baseName(title), Qt::CaseInsensitive) == 0;
        bool rename = false;
        if (!alternate.isEmpty()) {
            if (titleName) {
                // Back at the title's own name the alternate path is dropped, and the save counter
                // that the rename put on hold is restored.
                m_doc.SetAlternateSavePath(QString());
                m_doc.SaveCounter().Restore();
            } else if (baseName(entered) != baseName(alternate)) {
                rename = true;
            }
        } else if (!titleName) {
            rename = true;
        }
        // An emptied name field also differs from a title, so it gets here with rename set; the
        // second test keeps it from becoming the save path.
        if (rename && !entered.isEmpty()) {
            m_doc.SetAlternateSavePath(entered);
            m_doc.SaveCounter().Hold();
            m_doc.SetModifiedFlag(true);
            if (mayCancel)
                m_bNewName = TRUE;
        }
        // The change marker makes the next showing of the sheet refresh the record first.
        if (sheet.IsModified()) {
            m_doc.SetModifiedFlag(true);
            m_doc.SetChangeMarker(TRUE);
        }
        return result;
    }
}

int CPhotoDocProperties::ShowFileProperties(int page)
{
    CTEVManageState state(moduleResources());
    return runSheet(page, true);
}

void CPhotoDocProperties::ShowFilePropertiesUntilOk(int page)
{
    CTEVManageState state(moduleResources());
    runSheet(page, false);
}

void CPhotoDocProperties::RefreshFileProperties()
{
    CFilePropData* record = m_doc.GetFileProperties();
    if (!record)
        return;
    // Read before GlpMode and SecurityMode are overwritten below; taken later, it could not show
    // the change that goes into the history.
    const QString modeBefore = record->GetModeText();
    QString softwareName, softwareVersion;
    if (ITEVContainer* container = TEVGetContainer()) {
        // The holder takes over the reference from TEVGetContainer and releases it at the end of
        // this block.
        const auto hold = ComPtr<ITEVContainer>::attach(container);
        if (FAILED(container->GetSoftwareName(&softwareName)))
            softwareName.clear();
        if (FAILED(container->GetSoftwareVersion(&softwareVersion)))
            softwareVersion.clear();
    }
    QString userName;
    // A user is asked for only with security on. Under GLP alone the name stays empty, and the
    // analyst in the record is kept.
    if (m_doc.ContainerLinks().IsSecurityEnabled()) {
        if (ITEVSecurityStore* store = m_doc.ContainerLinks().GetSecurityStore()) {
            QString user, fullName, group;
            store->GetCurrentUser(&user, &fullName, &group);
            userName = fullName.isEmpty() ? user : fullName;
        }
    }
    QString registeredName, company;
    TEVGetRegisteredUserInfo(registeredName, company);
    record->SoftwareName = softwareName;
    record->SoftwareVersion = softwareVersion;
    // A name typed into the sheet is not emptied by a refresh that knows no user.
    if ((m_doc.ContainerLinks().IsGLPCompliant() || m_doc.ContainerLinks().IsSecurityEnabled()) &&
        !userName.isEmpty())
        record->Analyst = userName;
    record->Company = company;
    record->GlpMode = m_doc.ContainerLinks().IsGLPCompliant() ? 1 : 0;
    record->SecurityMode = m_doc.ContainerLinks().IsSecurityEnabled() ? 1 : 0;
    const QString modeAfter = record->GetModeText();
    if (modeAfter != modeBefore)
        record->AddHistoryEntryNow(
            TevUtil::FormatTextOf(documentString(IDS_MODE_CHANGED), modeBefore, modeAfter));
    // Until readings are taken, the record keeps the instrument texts it has, such as those that
    // came with a file.
    if (m_doc.Reading().AreReadingsTaken()) {
        IUnknown* driver = nullptr;
        QString name;
        const HRESULT hr = TEVGetCurrentInstrument(driver, name);
        // Only the name is needed here. The driver is released whether or not the call succeeded.
        if (driver)
            driver->Release();
        QString type;
        QStringList labels, numbers;
        if (SUCCEEDED(hr) && !name.isEmpty() &&
            SUCCEEDED(TEVGetInstrumentUserInfo(name, type, labels, numbers))) {
            record->InstrumentName = name;
            record->InstrumentType = type;
            record->SetInstrumentInfoNames(labels);
            record->SetInstrumentInfoValues(numbers);
            // The count follows the labels, not the values; the report's instrument rows run up to
            // it.
            record->InstrumentInfoCount = qint32(labels.size());
        } else {
            // Without a readable instrument the fields are emptied, or the record would go on
            // naming the one before.
            record->InstrumentName.clear();
            record->InstrumentType.clear();
            record->SetInstrumentInfoNames({});
            record->SetInstrumentInfoValues({});
            record->InstrumentInfoCount = 0;
        }
    }
}

void CPhotoDocProperties::UpdateFileStatusInfo()
{
    CFilePropData* record = m_doc.GetFileProperties();
    if (!record || !m_bRefreshStatus)
        return;
    if (record->InstrumentType.isEmpty()) {
        QString type;
        record->InstrumentType = m_doc.ReadInstrumentType(type) ? type : methodString(IDS_INSTRUMENT_TYPE_UV);
    }
    // Types 2 and 3 take the status from the sample table, other types from the standard table. A
    // missing table gives FALSE; the other table is not tried.
    const int calibration = m_doc.GetCalibrationType();
    if (calibration == 2 || calibration == 3)
        m_bGLPStatus = m_doc.GetSampleGrid() ? m_doc.GetSampleGrid()->GetGLPStatus() : FALSE;
    else
        m_bGLPStatus = m_doc.GetStandardGrid() ? m_doc.GetStandardGrid()->GetGLPStatus() : FALSE;
    // Uses up the request: further calls do nothing until RequestStatusRefresh() is called again.
    m_bRefreshStatus = FALSE;
}

BOOL CPhotoDocProperties::CheckAnalyst(BOOL repeat)
{
    CTEVManageState state(moduleResources());
    CFilePropData* record = m_doc.GetFileProperties();
    if (!m_doc.ContainerLinks().IsGLPCompliant() || !record)
        return TRUE;
    // The refresh may fill in the signed-in user's name, and then no question is needed.
    if (m_doc.GetChangeMarker() && record->Analyst.isEmpty())
        RefreshFileProperties();
    // With repeat, a cancelled sheet brings the message again; only a named analyst or the result
    // 0 ends the loop. Without repeat the sheet is shown once.
    while (record->Analyst.isEmpty()) {
        tell(IDS_ANALYST_REQUIRED, documentString(IDS_ANALYST_REQUIRED));
        const int result = ShowFileProperties(1);
        if (!repeat || result == 0)
            break;
    }
    // The record decides, not the sheet's result: OK with an empty analyst is still FALSE.
    return record->Analyst.isEmpty() ? FALSE : TRUE;
}

} // namespace Photometric
