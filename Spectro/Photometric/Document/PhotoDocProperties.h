// CPhotoDocProperties: the photometric document's file properties: the "File Properties" sheet
// with its file-name rules (a new name becomes the alternate save path, the title's own name
// clears it), the sheet that Cancel cannot leave, the refresh of the software, user, mode and
// instrument texts with the mode change in the file history, the status texts taken when a file
// is opened, and the GLP analyst check of the save and reading roads.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <functional>

namespace Photometric {

class CPhotoDoc;
class CFilePropSheet;

class CPhotoDocProperties {
public:
    explicit CPhotoDocProperties(CPhotoDoc& doc) : m_doc(doc) {}

    // The sheet on the document's record, opened on page (0 summary, 1 with the analyst focused);
    // the sheet's result, 0 without a record.
    int ShowFileProperties(int page);
    // The same sheet, opened again after message 24110 for as long as it is cancelled.
    void ShowFilePropertiesUntilOk(int page);
    // Software name and version, the user, the modes (a change goes into the file history) and,
    // after readings, the instrument into the record.
    void RefreshFileProperties();
    // After a file was opened: its instrument type text (the file's, else "UV") and the GLP status
    // of the table that holds its calibration.
    void UpdateFileStatusInfo();
    void RequestStatusRefresh() { m_bRefreshStatus = TRUE; }
    BOOL GetGLPStatus() const { return m_bGLPStatus; }
    // Under GLP compliance the record must name an analyst: 22013 and the sheet when it does not;
    // with repeat, until it does. TRUE when an analyst is named (or GLP is off).
    BOOL CheckAnalyst(BOOL repeat = FALSE);
    // Set when the sheet gave the document a new file name.
    BOOL HasNewName() const { return m_bNewName; }
    void ClearNewName() { m_bNewName = FALSE; }

    // How the sheet is run (tests answer it); by default modally.
    void SetSheetRunner(std::function<int(CFilePropSheet&)> runner) { m_runner = std::move(runner); }

private:
    int runSheet(int page, bool mayCancel);

    CPhotoDoc& m_doc;
    std::function<int(CFilePropSheet&)> m_runner;
    BOOL m_bNewName = FALSE;
    BOOL m_bRefreshStatus = FALSE;
    BOOL m_bGLPStatus = FALSE;
};

} // namespace Photometric
