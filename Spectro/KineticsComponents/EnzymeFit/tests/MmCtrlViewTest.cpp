// The enzyme analysis control as a user and a host meet it: drawn into images and printed, its
// English tables, dialog and concentration page by keyboard, the control host's simulated data
// set, and the library registered as an installer registers it.
#include "MmCtrlTestSupport.h"

#include "Common/TevUtil/SecureObject.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/KineticsComponents/EnzymeFit/ConcPropPage.h"
#include "Spectro/KineticsComponents/EnzymeFit/SelectKmAndVmax.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/ControlRegistration.h"
#include "Testing/PdfText.h"
#include "Testing/UnwritableRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include "Common/TevUI/ListCtrlEx.h"

#include <dlfcn.h>

namespace MmCtrlViewTesting {

using namespace MmCtrlTestSupport;

using MmCtrlViewTest = CtrlTest;

// Pixels of an image that differ from its first pixel.
int inked(const QImage& image)
{
    // The corner pixel is taken as the background, so the count means "ink" only where the drawing
    // leaves that corner bare. An evenly filled image gives 0, and an image without pixels must
    // not be passed.
    int n = 0;
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background ? 1 : 0;
    return n;
}

// Compares amounts of ink, not exact pixels, so fonts and styles may vary: the caption alone gives
// some, a filled table gives more, and a control with updates off gives less than the table. The
// printed version is checked by its text instead.
TEST_F(MmCtrlViewTest, DrawsTheActiveTableIntoImagesAndPdf)
{
    // No active table: the caption alone.
    ctrl->SetActiveTable(-1);
    const QImage captionOnly = Testing::drawControl(ctrl, QSize(400, 150));
    EXPECT_GT(inked(captionOnly), 0);
    QRect print;
    TevOcx::CDC dc;
    ctrl->SetActiveTable(MmTableIndex);
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A");
    const QImage table = Testing::drawControl(ctrl, QSize(600, 300));
    EXPECT_GT(inked(table), inked(captionOnly));
    // With redrawing off nothing is drawn.
    ctrl->setUpdatesEnabled(false);
    const QImage frozen = Testing::drawControl(ctrl, QSize(600, 300), Qt::white);
    // Updates go back on before the checks, since the same control is printed next.
    ctrl->setUpdatesEnabled(true);
    EXPECT_LT(inked(frozen), inked(table));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("control.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The painter is declared after the printer and so ends first. Both are gone at the
        // closing brace, which completes the PDF before it is read back.
        QPainter painter(&printer);
        ASSERT_EQ(ctrl->DrawTo(&painter, QRect(0, 0, 4000, 2000), &printer), S_OK);
    }
    QString why;
    const std::optional<QString> text = Testing::pdfText(pdf, why);
    ASSERT_TRUE(text) << why.toStdString();
    // The plot's caption and the last of the five rows show that the print reached both the
    // heading and the end of the table.
    EXPECT_TRUE(text->contains(QStringLiteral("Lineweaver-Burk"))) << text->toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("r5")));
}

// Printed, the control leaves the paper white below and beside its table; on screen that area has
// the window's colour.
TEST_F(MmCtrlViewTest, PrintedTheAreaBesideTheTableIsThePaper)
{
    ctrl->SetActiveTable(MmTableIndex);
    ASSERT_EQ(create(MmTableIndex, "A"), TRUE);
    addSetATo(MmTableIndex, "A");
    const QSize size(900, 700);
    // Two pixels in from the bottom right, (898, 698) here, which is beyond the table's last row
    // and column at this size.
    const QPoint corner(size.width() - 2, size.height() - 2);
    const QImage screen = Testing::drawControl(ctrl, size, Qt::white);
    EXPECT_EQ(screen.pixelColor(corner), ctrl->palette().color(QPalette::Window));
    // Filled with white beforehand, so a corner that is still white was left unpainted or painted
    // white. Either way the paper shows.
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter painter(&paper);
        ASSERT_EQ(ctrl->DrawTo(&painter, QRect(QPoint(), size), &paper), S_OK);
    }
    EXPECT_EQ(paper.pixelColor(corner), QColor(Qt::white));
    EXPECT_GT(inked(paper), 0) << "the table is printed";
}

// Runs work on the modal dialog once it is up and active.
void whenModal(std::function<void(QWidget*)> work)
{
    // A modal dialog blocks the test that opens it, so the work has to be waiting beforehand and
    // run inside the dialog's own event loop. The timer polls every 10 ms until the dialog is
    // active, because key presses need a settled focus.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isActiveWindow()) {
            // Stopped before the work runs: the work may process events itself, and another tick
            // would then start it a second time.
            timer->stop();
            timer->deleteLater();
            work(modal);
        }
    });
    timer->start();
}

// In English: the three tables, the dialog and the concentration page, by keyboard alone (kept as
// pictures when ORVEXA_SCREENSHOTS names a folder).
TEST_F(MmCtrlViewTest, EnglishTablesDialogAndPageByKeyboard)
{
    const Platform::Resources::ResourceHandle english = Platform::Resources::loadLanguageLibrary(
        Testing::buildLibDir() + QStringLiteral("/libenzymefit-en.so"));
    ASSERT_NE(english, nullptr);
    Platform::Resources::addToResourceChain({enzymeFitBuiltInResources(), english});
    {
        // A second control is made after the English strings joined the resource chain. The
        // fixture's own control was created before that, in SetUp.
        CtrlHost shown(QSize(640, 380), QRect(0, 0, 620, 360));
        RightsCtrl* c = shown.control;
        EXPECT_EQ(c->GetCaption(), QStringLiteral("Enzyme Table"));
        c->SetConcentrationUnit(QStringLiteral("mM"));
        ASSERT_TRUE(
            c->CreateData(MmTableIndex, "Enzyme A", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(c->AddActivityData(MmTableIndex, "Enzyme A", QStringLiteral("r%1").arg(i + 1),
                                           kSetAS[i], 0, kSetAV[i], 1));
        LONG valid[4];
        double vmax[4], km[4], k0[4], k1[4], r2[4];
        // The results are asked for before GetMmOutput reads them. The arrays it fills then become
        // the starting results of the inhibitor and Hill tables below.
        c->MmTable()->GetDatasetByKey(1)->EnsureResult(0);
        ASSERT_TRUE(c->GetMmOutput(MmTableIndex, "Enzyme A", valid, vmax, km, k0, k1, r2));
        ASSERT_TRUE(c->CreateData(InhTableIndex, "Inhibitor I", valid, vmax, km, k0, k1, r2));
        // The inhibitor rows vary the inhibitor and leave the substrate at 0, while the Hill rows
        // further down vary the substrate and leave the inhibitor at 0.
        for (int i = 0; i < 4; ++i)
            c->AddActivityData(InhTableIndex, "Inhibitor I", QStringLiteral("i%1").arg(i), 0, kInhI[i],
                               kInhV[i], 1);
        ASSERT_TRUE(c->CreateData(HillTableIndex, "Hill H", valid, vmax, km, k0, k1, r2));
        for (int i = 0; i < 5; ++i)
            c->AddActivityData(HillTableIndex, "Hill H", QStringLiteral("h%1").arg(i), kSetAS[i], 0,
                               kHillV[i], 1);
        shown.window.show();
        shown.window.activateWindow();
        // Key presses and the focus checks below depend on an active window, so the test stops
        // here if it never becomes one.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
        const char* shots[] = {"enzymefit-control-mm", "enzymefit-control-inhibitor",
                               "enzymefit-control-hill"};
        for (UINT id : {ID_MM_MICHAELIS, ID_MM_INHIBITOR, ID_MM_HILL}) {
            c->RunCommand(id);
            const QImage shot = shown.window.grab().toImage();
            EXPECT_GT(inked(shot), 0);
            // The picture's name is chosen by the active table's index, so the order of shots must
            // match the table indexes: Michaelis, inhibitor, Hill.
            Testing::saveShot(shot, shots[c->GetActiveTable()]);
        }

        // Select Km and Vmax from the Hill table by keys: Tab to the box, Space, Enter.
        QString picked;
        LONG import = 0;
        QString title;
        QStringList columns;
        // Queued before SelectKmAndVmax opens the dialog, since that call returns only after the
        // dialog closes. The lambda writes to the locals above by reference, and they are checked
        // once the call is back.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<CSelectKmAndVmax*>(modal);
            title = dialog->windowTitle();
            for (int k = 0; k < dialog->List()->GetColCount(); ++k)
                columns << dialog->List()->GetColumnTitle(k);
            Testing::saveShot(dialog->grab().toImage(), "enzymefit-select-km-vmax");
            // The focus widget is looked up anew for each key, because Tab moves the focus and
            // Space must reach the box it lands on.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        ASSERT_TRUE(c->SelectKmAndVmax(&picked, &import));
        EXPECT_EQ(title, QStringLiteral("Select Km and Vmax"));
        EXPECT_EQ(columns, (QStringList{"Method", "Vmax", "Km", "r2"}));
        EXPECT_EQ(picked, QStringLiteral("Enzyme A"));
        // Space ticked the box in the dialog, and the tick comes back as 1 through the second
        // argument.
        EXPECT_EQ(import, 1);

        // The concentration page: Alt+C to the edit, a new unit, applied to the control.
        Testing::PageHost<CConcPropPage> page(static_cast<IDispatch*>(c));
        EXPECT_EQ(page.page->windowTitle(), QStringLiteral("Concentration"));
        EXPECT_EQ(page.page->Edit()->text(), QStringLiteral("mM"));
        // The mnemonic alone must bring the focus to the edit. The next line stops the test if it
        // does not, since typing would then prove nothing.
        QTest::keyClick(page.page, Qt::Key_C, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), page.page->Edit());
        page.page->Edit()->selectAll();
        QTest::keyClicks(page.page->Edit(), "µmol/L");
        Testing::saveShot(page.window.grab().toImage(), "enzymefit-concentration-page");
        // S_OK from IsPageDirty means there are changes to apply; a page without changes answers
        // S_FALSE. Typing alone must have marked the page, before Apply carries the unit to the
        // control.
        EXPECT_EQ(page.ref->IsPageDirty(), S_OK);
        ASSERT_EQ(page.ref->Apply(), S_OK);
        EXPECT_EQ(c->GetConcentrationUnit(), QString::fromUtf8("µmol/L"));
        EXPECT_EQ(page.ref->Deactivate(), S_OK);
    }
    // The chain is shared by the whole process, so it is put back for later tests, and only after
    // the block above has destroyed the control and the page that used it.
    Platform::Resources::resetResourceChain();
}

// Runs the control inside its host window, created by class id. Ctrl+T must leave one data set of
// five rows with a result line, and one entry about it in the host's event list.
TEST_F(MmCtrlViewTest, TheControlHostMakesADataSetOfSimulatedCourses)
{
    DWORD cookie = 0;
    // The class is registered for this process only, so the host can create it by CLSID without an
    // installed library. The cookie is what later takes the registration back.
    ASSERT_EQ(TevOcx::RegisterControlClass<CMmCtrl>(CLSID_MmCtrl, &cookie), S_OK);
    {
        Testing::AnalysisHost shown(CLSID_MmCtrl);
        ASSERT_EQ(shown.creationResult(), S_OK);
        // The host hands out a general control; the cast both proves the class and gives access to
        // its tables.
        auto* c = dynamic_cast<CMmCtrl*>(shown.control());
        ASSERT_NE(c, nullptr);
        shown.resize(760, 640);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
        QTest::keyClick(&shown, Qt::Key_T, Qt::ControlModifier);
        ASSERT_EQ(c->GetDatasetCount(MmTableIndex), 1);
        const QString set = c->MmTable()->GetDatasetByKey(1)->Name();
        EXPECT_EQ(c->MmTable()->GetActivityDataCount(set), 5);
        EXPECT_FALSE(c->MmTable()->GetGridWnd()->ResultText().isEmpty());
        EXPECT_EQ(shown.events().filter("Enzyme data set").size(), 1)
            << shown.events().join('\n').toStdString();
        Testing::saveShot(shown.grab().toImage(), "enzymefit-host");
    }
    // Revoked after the block, when the host and its control are already gone.
    CoRevokeClassObject(cookie);
}

TEST(EnzymeFitRegistration, NineClassesTheTypeLibraryFirstAndTheSecureObject)
{
    // Registration writes to the registry, so the test runs in an environment of its own. Its root
    // is also what is closed to writing at the end.
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(ENZYMEFIT_LIBRARY);
    ASSERT_TRUE(handle);
    const struct {
        const char* progId;
        CLSID clsid;
        bool control;
    } classes[] = {
        {"Tessarin.EnzymeFit.1", CLSID_MmCtrl, true},
        {"Tessarin.EnzymeFit.MmGridDataset.1", CLSID_MmGds, false},
        {"Tessarin.EnzymeFit.InhGridDataset.1", CLSID_InhGds, false},
        {"Tessarin.EnzymeFit.HillGridDataset.1", CLSID_HillGds, false},
        {"Tessarin.EnzymeFit.Data.1", CLSID_MmData, false},
        {"Tessarin.EnzymeFit.PPG.EnzymeFit.1", CLSID_MmPropPage, false},
        {"Tessarin.EnzymeFit.PPG.Inhibitor.1", CLSID_InhPropPage, false},
        {"Tessarin.EnzymeFit.PPG.Hill.1", CLSID_HillPropPage, false},
        {"Tessarin.EnzymeFit.PPG.Concentration.1", CLSID_ConcPropPage, false},
    };
    for (const auto& c : classes)
        Testing::expectRegisteredClass(c.progId, c.clsid, c.control);
    // The data sets and their row class can be created by class id when a stored table is read; a
    // property page is never stored, so it must not be accepted as loadable.
    for (CLSID loadable : {CLSID_MmGds, CLSID_InhGds, CLSID_HillGds, CLSID_MmData})
        EXPECT_TRUE(IsLoadableClass(loadable));
    EXPECT_FALSE(IsLoadableClass(CLSID_ConcPropPage));

    // Both exports are found by name, so nothing but these casts states their signatures. They
    // must match the library's declarations exactly.
    auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
    auto reg = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_NE(secure, nullptr);
    ASSERT_NE(reg, nullptr);
    // 0 means success here, and the key looked up next proves that something was written under the
    // given name.
    EXPECT_EQ(secure("Orvexa"), 0);
    Platform::Registry::Key k;
    EXPECT_EQ(Platform::Registry::Key::localMachine().open(
                  QStringLiteral("%1\\Orvexa\\%2")
                      .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey), StringFromGUID(CLSID_MmCtrl)),
                  k),
              ERROR_SUCCESS);
    // With the registry closed the type library fails first, and so does the secure object.
    const Testing::ScopedUnwritableRegistry unwritable(env.root());
    ASSERT_TRUE(unwritable.active());
    // The literal does not fit a signed 32-bit number, so it is converted to HRESULT to compare
    // equal to the returned failure code.
    EXPECT_EQ(reg(), HRESULT(0x80040200));
    EXPECT_EQ(secure("Orvexa"), LONG(1013));
}

} // namespace MmCtrlViewTesting
