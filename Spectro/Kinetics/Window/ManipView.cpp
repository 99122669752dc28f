/*
 * Hosts the analysis controls that the document's panes make, shows at most one of them below a
 * painted caption strip, and hands all of them their decimals, name format and time unit.
 * OnInitialUpdate has the controls made and then applies the settings, since paneOf finds nothing
 * before that. SetActiveControl switches the control, and the caption follows because paintEvent
 * takes its text from GetDisplayName. When a document update finds no files left, the pane goes
 * back to showing no control.
 */
#include "Spectro/Kinetics/Window/ManipView.h"

#include "Common/TevOcx/OcxData.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Measurement/KineInstrumentSide.h"
#include "Spectro/Kinetics/Window/ViewSettings.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"

#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace Kinetics {

namespace {

// The caption of each control class.
struct PaneCaption {
    const QMetaObject* cls;
    UINT text;
};
// GetDisplayName takes the first entry whose class the control is or derives from, so a derived
// class must stand before its base.
const PaneCaption kPaneCaptions[] = {
    {&CKineMainGrid::staticMetaObject, IDS_CAPTION_MAIN_TABLE},
    {&Spectrum::CAreameter::staticMetaObject, IDS_CAPTION_PEAK_AREA},
    {&Spectrum::CPointFinder::staticMetaObject, IDS_CAPTION_POINT_FINDER},
    {&Spectrum::CDataList::staticMetaObject, IDS_CAPTION_DATA_LIST},
    {&Spectrum::CPeakFinder::staticMetaObject, IDS_CAPTION_PEAK_FINDER},
    {&Spectrum::CSplicer::staticMetaObject, IDS_CAPTION_SPLICER},
    {&CActivity::staticMetaObject, IDS_CAPTION_ACTIVITY_TABLE},
    {&Spectrum::CManipulator::staticMetaObject, IDS_CAPTION_MANIPULATE},
};

// Looks the control up by its class in the document's panes. The result is null without a document
// or when no such control is found, so each caller tests it and skips that pane.
template <typename W> W* paneOf(CKineticsDoc* doc)
{
    return doc ? qobject_cast<W*>(doc->GetPanes().FindControl(W::staticMetaObject)) : nullptr;
}

// The pointer stays null when the pane or its control is missing, or when the control does not
// offer IOcxData.
ComPtr<IOcxData> dataOf(Spectrum::CControlWrapper* pane)
{
    ComPtr<IOcxData> data;
    if (pane && pane->GetControlUnknown())
        pane->GetControlUnknown()->QueryInterface(IOcxData::iid, data.putVoid());
    return data;
}

} // namespace

CManipView::CManipView(CKineticsDoc* document, QWidget* parent) : CKineBaseView(document, parent)
{
    if (document)
        connect(document, &CKineticsDoc::viewsUpdated, this, &CManipView::OnUpdate);
}

CManipView::~CManipView()
{
    m_pActive = nullptr;
    if (CKineticsDoc* doc = GetDocument()) {
        // Takes back the two controls OnInitialUpdate handed over, so the instrument side is not
        // left with controls of a closed pane.
        doc->GetInstrumentSide().SetRegionControls(nullptr, nullptr);
        doc->GetPanes().SaveAnalysisControlSettings();
    }
}

void CManipView::OnInitialUpdate()
{
    // A second call would have the controls made again.
    if (m_bInitialized)
        return;
    CKineBaseView::OnInitialUpdate();
    CKineticsDoc* doc = GetDocument();
    if (doc) {
        // The controls must be made before paneOf can find the two tables below. A missing table
        // is handed over as null.
        doc->GetPanes().CreateAnalysisControls(this);
        // The tables whose time ranges follow a change of the time unit.
        auto* activity = paneOf<CActivity>(doc);
        auto* list = paneOf<Spectrum::CDataList>(doc);
        doc->GetInstrumentSide().SetRegionControls(activity ? activity->GetControlUnknown() : nullptr,
                                                   list ? list->GetControlUnknown() : nullptr);
    }
    ApplyDecimals();
    ApplyMiscSettings();
    ApplyMethod();
    if (doc)
        doc->ClearUndoHistory();
    m_bInitialized = true;
}

void CManipView::OnUpdate(quint32 hint)
{
    // Zero and odd hints go on; 2 or 0x100 returns here.
    if (hint != 0 && hint % 2 == 0)
        return;
    CKineticsDoc* doc = GetDocument();
    if (doc && !doc->GetTimeCourseManager()->HasFiles())
        SetActiveControl(nullptr);
}

QRect CManipView::controlArea() const
{
    // A pane lower than the caption gives a control area of height 0, not a negative one.
    return QRect(0, kCaptionHeight, width(), std::max(0, height() - kCaptionHeight));
}

void CManipView::SetActiveControl(QWidget* control)
{
    // Setting the same control again does nothing. OnUpdate relies on this: repeated updates
    // without files do not clear the undo history each time.
    if (control == m_pActive)
        return;
    if (m_pActive)
        m_pActive->hide();
    m_pActive = control;
    if (control) {
        // Only the active control follows a resize, so a control coming back into view is fitted
        // to the present area first.
        control->setGeometry(controlArea());
        control->show();
    }
    ShowPropertiesIfOpen();
    // Repaints the strip, whose caption depends on the active control.
    update();
    if (CKineticsDoc* doc = GetDocument())
        doc->ClearUndoHistory();
}

void CManipView::GetDisplayName(QString& name) const
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    UINT text = IDS_CAPTION_OPERATION_PANE;
    // With no active control, or one of a class not in the table, the general caption of the pane
    // stays.
    if (m_pActive)
        for (const PaneCaption& c : kPaneCaptions)
            if (m_pActive->metaObject()->inherits(c.cls)) {
                text = c.text;
                break;
            }
    name = KineticsDocText(text);
}

BOOL CManipView::ApplyDecimals()
{
    CKineticsDoc* doc = GetDocument();
    CViewSettings* sheet = doc ? doc->GetViewSettings() : nullptr;
    // No settings sheet counts as success with nothing to do; a sheet that cannot give the seven
    // values is a failure, and no table is changed.
    if (!sheet)
        return TRUE;
    // X axis, Y axis, activity, mAbs/Min, factors, wavelength, SD.
    int d[7] = {};
    if (!sheet->GetTimeDecimals(7, d))
        return FALSE;
    if (auto* area = paneOf<Spectrum::CAreameter>(doc)) {
        area->SetRangeDecPts(short(d[0]));
        area->SetResultsDecPts(short(d[1]));
    }
    if (auto* peaks = paneOf<Spectrum::CPeakFinder>(doc)) {
        peaks->SetXDecimalPoints(short(d[0]));
        peaks->SetYDecimalPoints(short(d[1]));
    }
    if (auto* list = paneOf<Spectrum::CDataList>(doc)) {
        list->SetXDecimalPoints(short(d[0]));
        list->SetYDecimalPoints(short(d[1]));
    }
    if (auto* points = paneOf<Spectrum::CPointFinder>(doc)) {
        points->SetDecimalPoints(d[0]);
        points->SetYDecimalPoints(d[1]);
    }
    // The main table takes all seven values and the activity table the first three; the panes
    // above use only the two axis values.
    if (auto* table = paneOf<CKineMainGrid>(doc))
        table->SetDecimals(short(d[0]), short(d[1]), short(d[2]), short(d[3]), short(d[4]), short(d[5]),
                           short(d[6]));
    if (auto* activity = paneOf<CActivity>(doc))
        activity->SetDecimals(short(d[0]), short(d[1]), short(d[2]));
    return TRUE;
}

BOOL CManipView::ApplyMiscSettings()
{
    CKineticsDoc* doc = GetDocument();
    if (!doc)
        return TRUE;
    int format = 0;
    CKineModuleRegKey().GetInt(SectionSettings, ValueDataFormat, format, 0);
    const short f = short(format);
    // These four are reached through their IOcxData interface, the others through methods of their
    // own. The casts give the list one common pointer type, and a missing pane ends as null data
    // and is skipped.
    for (Spectrum::CControlWrapper* pane :
         {static_cast<Spectrum::CControlWrapper*>(paneOf<Spectrum::CAreameter>(doc)),
          static_cast<Spectrum::CControlWrapper*>(paneOf<Spectrum::CDataList>(doc)),
          static_cast<Spectrum::CControlWrapper*>(paneOf<Spectrum::CPointFinder>(doc)),
          static_cast<Spectrum::CControlWrapper*>(paneOf<Spectrum::CPeakFinder>(doc))})
        if (const ComPtr<IOcxData> data = dataOf(pane))
            data->SetDataSetNameFormat(f);
    if (auto* table = paneOf<CKineMainGrid>(doc))
        table->SetDatasetFormat(f);
    if (auto* activity = paneOf<CActivity>(doc))
        activity->SetDatasetFormat(f);
    if (auto* manipulator = paneOf<Spectrum::CManipulator>(doc))
        manipulator->SetDataSetNameFormat(f);
    if (auto* splicer = paneOf<Spectrum::CSplicer>(doc))
        splicer->SetDataSetNameFormat(f);
    return TRUE;
}

BOOL CManipView::ApplyMethod()
{
    CKineticsDoc* doc = GetDocument();
    if (!doc)
        return TRUE;
    const int unit = doc->GetTimeUnit();
    QString name;
    GetTimeUnitName(unit, name);
    // The analysis tables head their time column with the unit, the manipulator takes the bare name.
    Spectrum::CTEVManageState state(KineticsDocStrings());
    const QString heading = KineticsDocText(IDS_UNITS_TIME).arg(name);
    if (auto* area = paneOf<Spectrum::CAreameter>(doc))
        area->SetXDataText(heading);
    if (auto* points = paneOf<Spectrum::CPointFinder>(doc))
        points->SetXColumnText(heading);
    if (auto* list = paneOf<Spectrum::CDataList>(doc))
        list->SetMainColumnText(heading);
    if (auto* peaks = paneOf<Spectrum::CPeakFinder>(doc))
        peaks->SetXColumnText(heading);
    if (auto* manipulator = paneOf<Spectrum::CManipulator>(doc))
        manipulator->SetUnits(name);
    // The main table counts units from 1 and the document from 0, so unit 0 is passed as 1.
    if (auto* table = paneOf<CKineMainGrid>(doc))
        table->SetTimeUnit(short(unit + 1));
    return TRUE;
}

void CManipView::resizeEvent(QResizeEvent* event)
{
    CKineBaseView::resizeEvent(event);
    if (m_pActive)
        m_pActive->setGeometry(controlArea());
}

void CManipView::paintEvent(QPaintEvent*)
{
    // Drawn off screen first, so the strip never flickers while the pane is resized.
    QPixmap strip(std::max(1, width()), kCaptionHeight);
    // The strip is at least one pixel wide, because a pixmap of width 0 is null and cannot be
    // painted on.
    const QPalette& pal = palette();
    strip.fill(pal.color(QPalette::Button));
    {
        // This painter lives only in the inner block, so it has finished with the strip before the
        // strip is copied to the pane.
        QPainter p(&strip);
        // A raised edge: highlight above, shadow below.
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(0, 0, strip.width() - 1, 0);
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(0, kCaptionHeight - 1, strip.width() - 1, kCaptionHeight - 1);
        // The pane's picture: a small table in the 3D colours.
        const QRect icon(5, (kCaptionHeight - 16) / 2, 16, 16);
        p.fillRect(icon, pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Shadow));
        // With a one pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so 15 by 15 gives a frame that exactly fits the 16 pixel picture.
        p.drawRect(icon.adjusted(0, 0, -1, -1));
        p.fillRect(QRect(icon.left() + 1, icon.top() + 1, 14, 3), pal.color(QPalette::Highlight));
        // Draws two row lines, 7 and 11 pixels below the picture's top; the next, at 15, would
        // fall on the frame.
        for (int y = icon.top() + 7; y < icon.bottom(); y += 4)
            p.drawLine(icon.left() + 2, y, icon.right() - 2, y);
        p.drawLine(icon.left() + 6, icon.top() + 4, icon.left() + 6, icon.bottom() - 1);
        QString caption;
        GetDisplayName(caption);
        p.setPen(pal.color(QPalette::ButtonText));
        // The picture ends at x 20, so the text starts at 25 and stops 5 pixels short of the right
        // edge: in a strip 300 wide it has 270 pixels.
        p.drawText(QRect(icon.right() + 5, 0, strip.width() - icon.right() - 10, kCaptionHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    QPainter p(this);
    p.fillRect(rect(), pal.color(QPalette::Button));
    p.drawPixmap(0, 0, strip);
    // The focus frame comes last, or the strip would cover its upper part. The inset of 1 keeps
    // the 2 pixel pen inside the pane.
    if (hasFocus()) {
        p.setPen(QPen(pal.color(QPalette::Highlight), 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

} // namespace Kinetics
