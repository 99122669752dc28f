// What the tests of printing from the report window share: PDF text and pages read back, the
// report window in a main frame over a fake container, the print-to-PDF dialog answered by keys,
// linked page fields and histories of a given length.
#pragma once

#include "DocumentFixture.h"

#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Report/History/HistoryCtrl.h"
#include "Report/History/HistoryGrid.h"
#include "Report/LegendCtl/LegendCtlCtrl.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGPreviewView.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMakerStrings.h"
#include "Report/ReportMaker/RulerBar.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/PdfText.h"

#include <QCoreApplication>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cmath>

namespace ReportTesting {

// The class id under which SetUp() adds the fake report client to the container, apart from the
// report module's own.
constexpr GUID kPrintingClient = makeGuid("{5E2A6C1D-8B3F-4D70-A1C2-3B4D5E6F7081}");

// Counts the events of one type that reach an object.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The comparison adds 0 or 1. The object is not looked at, so one counter installed on
        // several objects would give their sum.
        count += event->type() == m_type;
        // False lets the event go on to its receiver; counting does not swallow it.
        return false;
    }

private:
    QEvent::Type m_type;
};

// The PDF's pages rendered at 72 dpi (a pixel a point), through poppler's pdftoppm.
inline std::vector<QImage> pdfPages(const QString& pdf, const QString& folder)
{
    std::vector<QImage> out;
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    // Any result but 0, including the negative ones for a program that cannot be started or
    // crashes, gives an empty list, so callers should check the number of pages.
    if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"),
                                                       QStringLiteral("-png"), pdf, prefix}) != 0)
        return out;
    QDir dir(folder);
    // pdftoppm pads page numbers with zeros to equal length, so the order of names is the order of
    // pages. Every page*.png in the folder is taken, so each PDF needs a folder without earlier
    // pictures.
    for (const QString& name : dir.entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        out.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return out;
}

class PrintingTest : public DocumentTest {
protected:
    // The order matters: the container's services and modules and the control classes are
    // registered first, then the application and its main window are made, and the module is
    // initialized last, when it can find all of them.
    void SetUp() override
    {
        DocumentTest::SetUp();
        undo = Testing::FakeUndoManager::create();
        TEVRegisterContainerServices({ComPtr<ITEVContainer>(container.get()), menus, undo, {}});
        container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet.get()));
        container->addModule(kPrintingClient, ComPtr<IUnknown>(client->unknown()));
        History::CHistoryCtrl::registerClass();
        LegendCtl::CLegendCtlCtrl::registerClass();
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(1000, 760);
        main->setMenuBar(new QMenuBar);
        // Counts the "printing done" events that reach the main window, in the member done.
        main->installEventFilter(&done);
        app->setMainWindow(main.get());
        module->Initialize(0);
    }
    void TearDown() override
    {
        // A static flag outlives the test, so it is cleared here for the next one.
        Testing::TestControl::s_pagePrinting = false;
        // An open preview is closed before its document. Each link is tested because a test may
        // have ended without a report, a frame or a preview.
        if (CRGDoc* d = report())
            if (CRGChildFrame* f = frameOf(d); f && f->GetView() && f->GetView()->printing().previewView())
                f->ClosePreview();
        app->CloseAllDocuments(true);
        // Objects given to deleteLater() are destroyed now, while the application and the main
        // window still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Done by hand because the members would otherwise go in reverse order, the window before
        // the application, and only after the base class has been torn down.
        app.reset();
        main.reset();
        DocumentTest::TearDown();
    }
    CRGDocTemplate* reportTemplate() const
    {
        for (const auto& t : app->docTemplates())
            if (auto* r = qobject_cast<CRGDocTemplate*>(t.get()))
                return r;
        return nullptr;
    }
    CRGDoc* report() const
    {
        // Without an application, before SetUp() has made it or after TearDown() has dropped it,
        // there is no report and the answer is null.
        CRGDocTemplate* t = app ? reportTemplate() : nullptr;
        return t ? qobject_cast<CRGDoc*>(t->firstDocument()) : nullptr;
    }
    static CRGChildFrame* frameOf(CRGDoc* doc)
    {
        // Climbs from the document's first view through its parents to the enclosing child frame;
        // null when there is no document, view or frame.
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w; w = w->parentWidget())
            if (auto* f = qobject_cast<CRGChildFrame*>(w))
                return f;
        return nullptr;
    }
    // The report window, shown and active.
    CRGChildFrame* shown()
    {
        auto* doc = qobject_cast<CRGDoc*>(reportTemplate()->OpenDocumentFile(QString(), true));
        CRGChildFrame* frame = frameOf(doc);
        EXPECT_TRUE(frame);
        main->show();
        // Waits for exposure and then for activation, since the keys a test sends are meant for an
        // active window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        if (frame)
            frame->ActivateFrame();
        return frame;
    }
    // The print dialog ("Print to PDF") names the file base name in the reports folder; none cancels.
    void answerPrintDialog(CRGDoc* doc, const QString& base)
    {
        // The runner is called later, when the document prints, so base is captured by value. The
        // fixture is captured by pointer and must outlive the document's use of the runner.
        doc->printerCfg()->SetDialogRunner([this, base](QDialog& dialog, CPrintJob*) {
            // Counted before any decision, so cancelled dialogs and dialogs of another kind are
            // included.
            ++printDialogs;
            auto* save = qobject_cast<CRGSaveAsDialog*>(&dialog);
            if (base.isEmpty() || !save)
                return int(QDialog::Rejected);
            // Shown rather than executed: exec() would block before the keys below could be sent.
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            // Selects the suggested name so that typing replaces it instead of adding to it.
            QTest::keyClick(save->fileNameBox(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(save->fileNameBox(), base);
            QTest::keyClick(save->fileNameBox(), Qt::Key_Return);
            return dialog.result();
        });
    }
    QString pdfPath(const QString& base) { return reportsFolder() + base + QStringLiteral(".pdf"); }
    // The PDF's pages as text; empty (with a failure) when it cannot be read.
    QStringList pdfPageTexts(const QString& pdf)
    {
        QString why;
        const std::optional<QString> text = Testing::pdfText(pdf, why);
        EXPECT_TRUE(text) << why.toStdString();
        if (!text)
            return {};
        // Pages are separated by form feeds, and one after the last page leaves an empty piece:
        // "A\fB\f" splits into three and is cut back to two. Blank pages at the end are dropped
        // too, while one in the middle keeps its place.
        QStringList pages = text->split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // The preview's pages, with the main window active again (a dialog may have had it).
    QWidget* keysOf(CReportMakerPreviewView* preview)
    {
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        return preview->pagesWidget();
    }
    static ReportField::CReportFieldCtrl* fieldOf(CRGCntrItem* item)
    {
        // The cast is unchecked, so the item must hold a report field.
        return static_cast<ReportField::CReportFieldCtrl*>(
            TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
    }
    // A linked own field on every page.
    CRGCntrItem* pageField(CRGDoc& d, const char* name = "Page number with label and total pages")
    {
        CRGCntrItem* item = place(d, ReportField::CLSID_ReportFieldCtrl, 0, {7200, 500, 11500, 900});
        const QString group = QStringLiteral("Report"), field = QString::fromLatin1(name);
        fieldOf(item)->SetField(&CLSID_RGModule, &group, &field);
        item->SetField(TRUE);
        return item;
    }
    // A history of `events` events ("Event 001" ...) on page 1, as tall as `rows` rows and its header.
    CRGCntrItem* history(CRGDoc& d, int events, int rows, int top = 1080)
    {
        // The height of 100 is provisional. The real one depends on the grid's row heights, which
        // can be asked only once the control exists.
        CRGCntrItem* item = place(d, History::CLSID_HistoryCtrl, 1, {720, top, 11000, top + 100});
        auto* c = static_cast<History::CHistoryCtrl*>(TevOcx::CTevOleControl::FromUnknown(item->GetObject()));
        Spectrum::CHistoryEventArray list;
        // Times rise with the number. The number is padded to three digits ("Event 007"), which
        // events() relies on: it would read event 1000 as 100.
        for (int i = 1; i <= events; ++i)
            list.push_back(
                Spectrum::CHistoryEvent(i, 45000.0 + i / 100.0, 0, QStringLiteral("ada"),
                                        QStringLiteral("Event %1").arg(i, 3, 10, QLatin1Char('0'))));
        c->SetHistoryEvents(list);
        History::CHistoryGrid* grid = c->ensureGrid();
        // Half a row to spare, so that rounding to twips and back keeps `rows` rows.
        const double pixels = grid->GetRowHeight(0) + (rows + 0.5) * grid->GetRowHeight(1);
        const int dpi = TevOcx::CTevOleControl::GetLogPixels(nullptr).height();
        // Pixels to twips: with a header and rows of 20 pixels at 96 dpi, 10 rows need 20 + 10.5 x
        // 20 = 230 pixels, or 3450 twips.
        const int bottom = top + int(std::lround(pixels * 1440.0 / dpi));
        // 15840 is the height of a Letter page and 360 the bottom margin, so the history must end
        // above 15480.
        EXPECT_LT(bottom, 15840 - 360) << "the history fits inside the margins";
        item->SetItemRect(720, top, 11000, bottom);
        return item;
    }
    // The event numbers on a page's text, in order.
    static std::vector<int> events(const QString& page)
    {
        std::vector<int> out;
        static const QRegularExpression number(QStringLiteral("Event (\\d{3})"));
        for (auto it = number.globalMatch(page); it.hasNext();)
            out.push_back(it.next().captured(1).toInt());
        return out;
    }
    int notices() const
    {
        int n = 0;
        // The text must match in full, so a change of the message's wording has to be made here as
        // well.
        for (const auto& m : messages.messages())
            n += m.text == QStringLiteral("At least one of the tables will require multiple pages.");
        return n;
    }
    QStringList shownMessages() const
    {
        QStringList out;
        for (const auto& m : messages.messages())
            out << m.text;
        return out;
    }

    ComPtr<Testing::FakeUndoManager> undo;
    ComPtr<Testing::FakeMenuHandler> menus = Testing::FakeMenuHandler::create();
    ComPtr<Testing::RecordingPinnedSheet> sheet = Testing::RecordingPinnedSheet::create();
    ComPtr<Testing::FakeReportClient> client = Testing::FakeReportClient::create();
    // PDF is the only printer and, at index 0, the default, so printing leads to the dialog that
    // answerPrintDialog() answers.
    ScopedPrinters pdf{printersOf({{PdfPrinterNames(), CPrinterSettings{}}})};
    // Declared before main, so the filter still exists when the window it is installed on is
    // destroyed.
    EventCounter done{TEV_PRINTING_DONE_EVENT};
    int printDialogs = 0;
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
};

} // namespace ReportTesting
