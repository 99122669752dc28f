// CRGDocTemplate: the report window's document template. The program keeps one report document
// with its one window for its whole run: New, Open and a ".rpt" file handed to the program (File >
// Open of the container, the command line, OpenReportFile) all go to that document, which first
// asks to save its changes. The clients' groups and the working copy live in that one document.
#pragma once

#include "Spectro/ModuleFramework/ManageState.h"

namespace ReportMaker {

enum : UINT {
    IDR_REPORT_TYPE = 30729,
};

class ORVEXA_EXPORT CRGDocTemplate : public Spectrum::CTEVMultiDocTemplate {
    Q_OBJECT
public:
    // The densities of the view (0: the screen's).
    explicit CRGDocTemplate(int densityX = 0, int densityY = 0);
    // 5 for the report open now, 4 for a ".rpt" file, else no attempt.
    Confidence MatchDocType(const QString& path, TevUI::CDocument*& match) const override;
    // The first call makes the document and its window; later ones reuse them.
    TevUI::CDocument* OpenDocumentFile(const QString& path, bool makeVisible = true) override;
};

} // namespace ReportMaker
