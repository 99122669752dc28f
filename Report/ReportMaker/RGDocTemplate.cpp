/*
 * Creates the report document, frame and view on first use and afterwards loads new and opened
 * reports into that same document. The constructor hands the base template the factories;
 * MatchDocType rates a path, and OpenDocumentFile chooses between creating and reusing. Reuse runs
 * in a fixed order of saving, loading and then updating the window, so a refused save or failed
 * load returns null before the path or zoom is touched.
 */
#include "Report/ReportMaker/RGDocTemplate.h"

#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDoc.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMenus.h"

#include <QFileInfo>

namespace ReportMaker {

// The densities are captured by value because the view factory runs later, after the constructor's
// arguments are gone.
CRGDocTemplate::CRGDocTemplate(int densityX, int densityY)
    : CTEVMultiDocTemplate(
          moduleResources(), IDR_REPORT_TYPE, [] { return new CRGDoc; }, [] { return new CRGChildFrame; },
          [densityX, densityY](TevUI::CDocument* document, TevUI::CMDIChildWnd* frame) -> QWidget* {
              auto* reportFrame = qobject_cast<CRGChildFrame*>(frame);
              auto* doc = qobject_cast<CRGDoc*>(document);
              return reportFrame && doc ? reportFrame->CreateClient(doc, densityX, densityY) : nullptr;
          },
          [] { return CreateReportMenu(); })
{
}

// Both paths are made absolute before comparing, so a relative path still finds the open report;
// an untitled report never matches.
TevUI::CDocTemplate::Confidence CRGDocTemplate::MatchDocType(const QString& path,
                                                             TevUI::CDocument*& match) const
{
    match = nullptr;
    if (TevUI::CDocument* doc = firstDocument())
        if (!doc->GetPathName().isEmpty() &&
            QFileInfo(doc->GetPathName()).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
            match = doc;
            return yesAlreadyOpen;
        }
    if (path.endsWith(reportString(IDS_REPORT_EXTENSION), Qt::CaseInsensitive))
        return yesAttemptNative;
    return noAttempt;
}

TevUI::CDocument* CRGDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    auto* doc = qobject_cast<CRGDoc*>(firstDocument());
    if (!doc)
        return CTEVMultiDocTemplate::OpenDocumentFile(path, makeVisible);
    Spectrum::CTEVManageState state(moduleResources());
    // Must come before loading, which replaces the content the user may want to keep.
    if (!doc->SaveModified())
        return nullptr;
    if (path.isEmpty()) {
        if (!doc->OnNewDocument())
            return nullptr;
    } else {
        // A file that does not open leaves the report as it was (the document said why).
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path);
    }
    CRGChildFrame* frame = nullptr;
    // The frame is found by climbing from the view through its parents.
    if (QWidget* view = doc->GetFirstView())
        for (QWidget* w = view; w && !frame; w = w->parentWidget())
            frame = qobject_cast<CRGChildFrame*>(w);
    if (frame) {
        // Only a new report resets the zoom; an opened one does not.
        if (path.isEmpty())
            frame->ResetZoom();
        if (makeVisible)
            frame->ActivateFrame();
    }
    return doc;
}

} // namespace ReportMaker
