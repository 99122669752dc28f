// Print jobs and page setup of a report's printer configuration: the job's printer from the stored
// settings, the print dialog's choices, "PDF" through its save dialog or into the reports folder,
// and the page-setup dialog by keys.
#include "PrinterFixture.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"
#include "Testing/Printers.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <sys/stat.h>

namespace PrintJobTesting {

using namespace ReportTesting;

// The first page's size in points, from the PDF's media box.
QSizeF pdfPageSize(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 turns every byte into one character, so the binary parts of the PDF cannot break the
    // search. The pattern only accepts a box with its origin at 0 0, and the first match in the
    // file wins.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/MediaBox\\s*\\[\\s*0 0 ([0-9.]+) ([0-9.]+)\\s*\\]"))
            .match(QString::fromLatin1(f.readAll()));
    // An unreadable file and a missing box both give an invalid size, -1 by -1, which fails the
    // callers' range checks instead of passing for a page.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Prints one page on the job's printer.
bool printOnePage(CPrintJob& job)
{
    QPainter painter;
    // Painting can only begin on a job that still has its printer, so this comes after
    // PreparePrinting and before EndPrinting, which drops it.
    if (!painter.begin(job.printer.get()))
        return false;
    painter.drawText(QPointF(100, 100), QStringLiteral("Absorbance report"));
    // Ending the painter completes the document; a PDF must not be read before this.
    return painter.end();
}

// Runs each dialog without exec(): the configuration calls the runner that byKeys builds, and that
// runner sends real key events and hands back the dialog's result. The site records the page
// setups handed over and the redraws asked for.
class PrintJobTest : public PrinterTest {
protected:
    // Shows the dialog, lets keys act on it and answers its result.
    template <class Keys> CPrinterCfg::DialogRunner byKeys(Keys keys)
    {
        // The keys function is copied into the runner, but whatever it captured by reference must
        // still be alive when the configuration opens the dialog.
        return [this, keys](QDialog& dialog, CPrintJob* job) {
            dialog.show();
            // Accelerators move the focus only in an active window, so no key may be sent before
            // this.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            keys(dialog, job);
            // If the keys leave the dialog open, for instance because an ASSERT inside them
            // returned early, it counts as cancelled and the test goes on instead of hanging.
            if (dialog.isVisible())
                dialog.reject();
            ++dialogs;
            return dialog.result();
        };
    }
    static void type(QWidget* box, const QString& text)
    {
        // Selects the old text first so that the typed text replaces it; otherwise 20 would be
        // added to the value already shown.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    static QDoubleSpinBox* margin(QDialog& dialog, const char* name)
    {
        // Looks the box up by its object name and answers null if the dialog has none of that
        // name.
        return dialog.findChild<QDoubleSpinBox*>(QLatin1String(name));
    }
    // The widget that has the keyboard after an accelerator.
    static QWidget* afterKey(QDialog& dialog, Qt::Key key)
    {
        // Alt with the letter goes to the dialog, whose mnemonic moves the focus to the matching
        // control. The answer is null if nothing has the focus, so a test can check it before
        // typing.
        QTest::keyClick(&dialog, key, Qt::AltModifier);
        return QApplication::focusWidget();
    }

    // The configurations keep a pointer to this recorder. As a member of the fixture it outlives
    // those made in a test's body.
    PrinterSiteRecorder site;
    int dialogs = 0;
};

TEST_F(PrintJobTest, PageSetupShowsMarginsInTheReportsUnitAndTakesThemBackToTwips)
{
    // Units 1 are millimetres and 0 inches. With 1440 twips to the inch, the margin of 360 twips
    // shows as 0.25 inch or 6.35 mm, and the typed 0.5 inch or 12.70 mm must come back as 720
    // twips.
    const struct {
        int units;
        const char* shown;
        const char* typed;
        int typedTwips;
    } cases[] = {
        {1, "6.35", "12.70", 720},
        {0, "0.250", "0.5", 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        // The recorder is shared by both rounds; without this the second would find two page
        // setups where one is expected.
        site.pageSetups.clear();
        CPrinterCfg cfg(&site);
        cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
            for (const char* side : {"left", "top", "right", "bottom"})
                EXPECT_EQ(margin(dialog, side)->text(), QLatin1String(c.shown)) << side;
            QWidget* left = afterKey(dialog, Qt::Key_F);
            // An ASSERT here leaves only the lambda. The runner then rejects the dialog, so
            // PageSetup answers false and the test still fails.
            ASSERT_NE(left, nullptr);
            // The keyboard may be with the spin box itself or with the line edit inside it; both
            // count as the left margin.
            EXPECT_TRUE(left == margin(dialog, "left") || margin(dialog, "left")->isAncestorOf(left));
            type(left, QLatin1String(c.typed));
            // Pictures of the dialog are saved only when the environment variable names a folder;
            // a normal run skips this.
            if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !shots.isEmpty())
                dialog.grab().save(QDir(shots).filePath(QStringLiteral("page-setup-%1.png").arg(c.units)));
            // Return goes to whichever widget has the focus and reaches the dialog's default
            // button from there, as it would for a user.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }));
        EXPECT_TRUE(cfg.PageSetup(&c.units));
        ASSERT_EQ(site.pageSetups.size(), 1u);
        const auto& [before, after] = site.pageSetups.front();
        EXPECT_EQ(before.margins, QMargins(360, 360, 360, 360));
        // Only the left margin was typed, so the other three must survive the trip through the
        // dialog's unit without rounding: 360 twips stay 360.
        EXPECT_EQ(after.margins, QMargins(c.typedTwips, 360, 360, 360));
        EXPECT_EQ(after.paper, QSize(12240, 15840)); // through the dialog's unit and back
        EXPECT_EQ(after.names, laser().names);
        EXPECT_EQ(after.devMode, laser().settings);
        EXPECT_EQ(cfg.GetPageSetupState(), after);
    }
}

TEST_F(PrintJobTest, CancellingPageSetupChangesNothingAndHandsNothingOver)
{
    // Margin and orientation are both changed before Escape, so the test would notice if the
    // dialog wrote either of them straight into the configuration.
    CPrinterCfg cfg(&site);
    const CPageSetupState before = cfg.GetPageSetupState();
    cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
        type(afterKey(dialog, Qt::Key_F), QStringLiteral("20"));
        afterKey(dialog, Qt::Key_L);
        // The accelerator's click is animated and checks the button a little later, so this waits
        // for it; Escape sent too soon would cancel before the change was made.
        QTRY_VERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }));
    const int millimetres = 1;
    EXPECT_FALSE(cfg.PageSetup(&millimetres));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(site.pageSetups.empty());
    EXPECT_EQ(cfg.GetPageSetupState(), before);
    EXPECT_EQ(cfg.Settings(), laser().settings);
}

TEST_F(PrintJobTest, PrinterOrientationAndTwoSidedChosenInPageSetupLastThroughRegistryAndReportToTheNextJob)
{
    CPrinterCfg cfg(&site);
    // Starting from one-sided printing gives the Down key below a known starting point: one step
    // leads to value 2.
    CPrinterSettings simplex = laser().settings;
    simplex.duplex = 1;
    cfg.ApplyPageSetup({cfg.GetMargins(), cfg.GetPaperSize(), cfg.DevNames(), simplex});
    cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
        QTest::keyClick(afterKey(dialog, Qt::Key_P), Qt::Key_Up); // Inkjet
        afterKey(dialog, Qt::Key_L); // landscape, once the button's animated click is done
        QTRY_VERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked());
        QTest::keyClick(afterKey(dialog, Qt::Key_W), Qt::Key_Down); // from "None" to "Long side"
        QTest::keyClick(afterKey(dialog, Qt::Key_C), Qt::Key_Up);   // two copies
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    const int inches = 0;
    ASSERT_TRUE(cfg.PageSetup(&inches));
    // Only the three fields changed by keys may differ from the settings put in, even though
    // another printer was chosen as well.
    CPrinterSettings expected = simplex;
    expected.orientation = 2;
    expected.duplex = 2;
    expected.copies = 2;
    EXPECT_EQ(cfg.Settings(), expected);
    EXPECT_EQ(cfg.GetDeviceName(), QStringLiteral("Inkjet"));
    // Landscape swaps the sides: 12240 by 15840 twips becomes 15840 by 12240.
    EXPECT_EQ(cfg.GetPaperSize(), QSize(15840, 12240));

    cfg.SaveToRegistry();
    // Every stage reads into a new configuration, so a value can only arrive through the registry
    // or the report's storage and not from an object that still remembers it.
    CPrinterCfg reopened(nullptr);
    reopened.LoadFromRegistry();
    EXPECT_EQ(reopened.Settings(), expected);
    const ComPtr<IStorage> report = reportWith(nullptr);
    // The flag gives the direction: TRUE writes into the report's storage, FALSE reads from it.
    reopened.SerializeToStorage(report.get(), TRUE);
    CPrinterCfg fromReport(nullptr);
    fromReport.SerializeToStorage(report.get(), FALSE);
    EXPECT_EQ(fromReport.Settings(), expected);
    EXPECT_EQ(fromReport.GetDeviceName(), QStringLiteral("Inkjet"));

    CPrintJob job;
    // PreparePrintInfo alone already fills the job's names, settings and printer; no dialog is
    // needed to see them.
    ASSERT_TRUE(fromReport.PreparePrintInfo(job));
    ASSERT_TRUE(job.settings);
    EXPECT_EQ(job.settings->duplex, 2);
    EXPECT_EQ(job.names->device, QStringLiteral("Inkjet"));
    EXPECT_EQ(job.printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(job.printer->copyCount(), 2);
}

TEST_F(PrintJobTest, UndoAndRedoOfPageSetupPutBackTheStatesHandedOverAndRedraw)
{
    CPrinterCfg cfg(&site);
    cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
        QTest::keyClick(afterKey(dialog, Qt::Key_P), Qt::Key_Up);   // Inkjet
        QTest::keyClick(afterKey(dialog, Qt::Key_W), Qt::Key_Down); // "Short side"
        type(afterKey(dialog, Qt::Key_F), QStringLiteral("20"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }));
    const int millimetres = 1;
    ASSERT_TRUE(cfg.PageSetup(&millimetres));
    ASSERT_EQ(site.pageSetups.size(), 1u);
    // Copies the pair, unlike a reference into the recorder's list, so the states used by the
    // steps below stay valid whatever is recorded later.
    const auto [before, after] = site.pageSetups.front();
    // 20 mm / 25.4 * 1440 is 1133.86 twips, rounded to 1134.
    EXPECT_EQ(after.margins.left(), 1134); // 2000 hundredths of a millimetre
    EXPECT_EQ(after.names, inkjet().names);
    ASSERT_TRUE(after.devMode);
    EXPECT_EQ(after.devMode->duplex, 3);

    const struct {
        const char* what;
        const CPageSetupState& state;
    } steps[] = {{"undo", before}, {"redo", after}, {"undo again", before}};
    for (const auto& step : steps) {
        // Counted anew for each step, so that one redraw per applied state is required, neither
        // none nor two.
        const int redraws = site.redraws;
        cfg.ApplyPageSetup(step.state);
        EXPECT_EQ(cfg.GetPageSetupState(), step.state) << step.what;
        EXPECT_EQ(cfg.Settings(), *step.state.devMode) << step.what;
        EXPECT_EQ(site.redraws, redraws + 1) << step.what;
    }
    const int redraws = site.redraws;
    // Four different values would reveal sides that were mixed up; setting margins alone must also
    // redraw exactly once.
    cfg.SetMargins(QMargins(1, 2, 3, 4));
    EXPECT_EQ(cfg.GetMargins(), QMargins(1, 2, 3, 4));
    EXPECT_EQ(site.redraws, redraws + 1);
}

TEST_F(PrintJobTest, WithoutAnotherPrinterPdfIsTheDefaultAndItsDialogNamesTheFileWritten)
{
    ScopedPrinters onlyPdf(printersOf({{PdfPrinterNames(), CPrinterSettings{}}}));
    CPrinterCfg cfg(&site);
    EXPECT_TRUE(cfg.HasPrinter());
    EXPECT_TRUE(IsPdfPrinter(*cfg.DevNames()));
    CPrinterSettings a4 = cfg.Settings();
    // The paper is given twice, in the printer settings and as a size in twips. A point is 20
    // twips, so 11906 by 16838 becomes the 595.3 by 841.9 points expected of the PDF below.
    SetPaper(a4, QPageSize(QPageSize::A4));
    cfg.ApplyPageSetup({cfg.GetMargins(), QSize(11906, 16838), cfg.DevNames(), a4});

    QString title, offered;
    cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
        auto* save = qobject_cast<CRGSaveAsDialog*>(&dialog);
        ASSERT_NE(save, nullptr);
        title = dialog.windowTitle();
        // The offered name has to be read before the next line types over it.
        offered = QDir(save->directory().absolutePath()).filePath(save->fileNameBox()->text());
        // Typed without an extension; the file written must still end in .pdf.
        type(save->fileNameBox(), QStringLiteral("monthly"));
        QTest::keyClick(save->fileNameBox(), Qt::Key_Return);
    }));
    CPrintJob job;
    ASSERT_TRUE(cfg.PreparePrintInfo(job));
    ASSERT_TRUE(cfg.PreparePrinting(job));
    EXPECT_EQ(title, QStringLiteral("Print to PDF"));
    EXPECT_EQ(QDir::cleanPath(offered), QDir::cleanPath(reportsFolder() + QStringLiteral("Untitled.pdf")));
    // The path is kept here because EndPrinting releases the job's printer, which could then no
    // longer be asked for it.
    const QString written = reportsFolder() + QStringLiteral("monthly.pdf");
    EXPECT_EQ(job.printer->outputFileName(), written);
    ASSERT_TRUE(printOnePage(job));
    cfg.EndPrinting(job);
    EXPECT_FALSE(job.printer);
    const QSizeF page = pdfPageSize(written);
    EXPECT_NEAR(page.width(), 595.3, 0.5);
    EXPECT_NEAR(page.height(), 841.9, 0.5);

    // Cancelled: no job.
    cfg.SetDialogRunner(
        byKeys([](QDialog& dialog, CPrintJob*) { QTest::keyClick(&dialog, Qt::Key_Escape); }));
    CPrintJob cancelled;
    // The same configuration is used again, so a cancelled dialog must refuse this job even after
    // an earlier one succeeded.
    cfg.PreparePrintInfo(cancelled);
    EXPECT_FALSE(cfg.PreparePrinting(cancelled));
}

TEST_F(PrintJobTest, ThePdfOfferedIsNamedAfterTheReportFileElseItsWindowTitle)
{
    ScopedPrinters onlyPdf(printersOf({{PdfPrinterNames(), CPrinterSettings{}}}));
    struct Case {
        const char* path;
        const char* title;
        const char* offered;
    };
    // A report's path comes first, with its extension replaced by .pdf; without a path the title
    // is used. If nothing usable remains, as with two dots or an empty title, the name falls back
    // to Untitled.
    const Case cases[] = {
        {"/lab/reports/walk1report.rpt", "walk1report.rpt", "walk1report.pdf"},
        {"", "Report1", "Report1.pdf"}, // an unsaved report: its window's title
        {"", "Report2", "Report2.pdf"},
        {"", "Assay 3/4: \"pH\"", "Assay 3 4 pH.pdf"}, // what a file name cannot hold goes
        {"", "..", "Untitled.pdf"},
        {"", "", "Untitled.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        site.path = QString::fromUtf8(c.path);
        site.title = QString::fromUtf8(c.title);
        CPrinterCfg cfg(&site);
        QString offered;
        cfg.SetDialogRunner(byKeys([&](QDialog& dialog, CPrintJob*) {
            auto* save = qobject_cast<CRGSaveAsDialog*>(&dialog);
            ASSERT_NE(save, nullptr);
            offered = save->fileNameBox()->text();
            // Escape once the name has been read: PreparePrinting answers false and no job is left
            // to paint.
            QTest::keyClick(&dialog, Qt::Key_Escape);
        }));
        CPrintJob job;
        cfg.PreparePrintInfo(job);
        EXPECT_FALSE(cfg.PreparePrinting(job));
        EXPECT_EQ(offered, QString::fromUtf8(c.offered));
    }
}

TEST_F(PrintJobTest, AJobWithoutDialogOnPdfWritesIntoThePrintedFolderUnderTheReportsName)
{
    ScopedPrinters onlyPdf(printersOf({{PdfPrinterNames(), CPrinterSettings{}}}));
    site.path = QStringLiteral("/lab/reports/Quarterly results.rpt");
    CPrinterCfg cfg(&site);
    // This runner counts and refuses, so a dialog opened by mistake would show up both in the
    // count and as a failed PreparePrinting.
    cfg.SetDialogRunner([&](QDialog&, CPrintJob*) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    CPrintJob job;
    job.direct = true;
    cfg.PreparePrintInfo(job);
    ASSERT_TRUE(cfg.PreparePrinting(job));
    EXPECT_EQ(dialogs, 0);
    const QFileInfo out(job.printer->outputFileName());
    EXPECT_EQ(out.absolutePath(), QDir::cleanPath(reportsFolder() + QStringLiteral("Printed")));
    // The report's name is followed by a stamp of two groups of six digits, which keeps successive
    // prints apart.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quarterly results \\d{6}-\\d{6}\\.pdf$"))
                    .match(out.fileName())
                    .hasMatch())
        << out.fileName().toStdString();
    ASSERT_TRUE(printOnePage(job));
    EXPECT_TRUE(out.exists());

    // A preview writes nothing.
    CPrintJob preview;
    // The only printer here is PDF, yet a preview must get one without an output file, and without
    // the save dialog.
    preview.preview = true;
    cfg.PreparePrintInfo(preview);
    ASSERT_TRUE(cfg.PreparePrinting(preview));
    EXPECT_TRUE(preview.printer->outputFileName().isEmpty());
}

// In the account's folder the reports folder, its Printed folder and the PDFs printed there are
// the account's alone, whatever the umask.
TEST_F(PrintJobTest, PdfsPrintedInTheAccountsFolderAreItsOwn)
{
    ScopedPrinters onlyPdf(printersOf({{PdfPrinterNames(), CPrinterSettings{}}}));
    const QString reports = env().homeDir() + QStringLiteral("/Reports/");
    Platform::Registry::Key settings;
    // The folder setting has to be stored before the job is prepared, since that is when the
    // output path is chosen.
    ASSERT_EQ(moduleKey.create(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
    ASSERT_EQ(settings.setString(QStringLiteral("ReportDir"), reports), ERROR_SUCCESS);
    site.path = QStringLiteral("/lab/reports/Daily check.rpt");
    CPrinterCfg cfg(&site);
    // Under this mask, ordinary creation would give 0755 folders and 0644 files, so the strict
    // modes below can only come from the printing code. The variable hides the function's name,
    // hence the :: on the calls.
    const mode_t umask = ::umask(022);
    CPrintJob job;
    job.direct = true;
    cfg.PreparePrintInfo(job);
    // Results are kept in variables until the mask is restored; an ASSERT here would return early
    // and leave the changed mask to the rest of the process.
    const bool prepared = cfg.PreparePrinting(job);
    const QString pdf = prepared ? job.printer->outputFileName() : QString();
    const bool printed = prepared && printOnePage(job);
    cfg.EndPrinting(job);
    ::umask(umask);
    ASSERT_TRUE(printed);
    const auto modeOf = [](const QString& path) {
        // Masking with 07777 drops the file type and keeps the permission and special bits. A
        // failed stat gives a value that equals none of the expected modes.
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    };
    EXPECT_EQ(modeOf(reports), 0700u);
    EXPECT_EQ(modeOf(reports + QStringLiteral("Printed")), 0700u);
    EXPECT_EQ(modeOf(pdf), 0600u) << pdf.toStdString();
}

TEST_F(PrintJobTest, JobsWithoutDialogInTheSameSecondEachWriteTheirOwnPdf)
{
    ScopedPrinters onlyPdf(printersOf({{PdfPrinterNames(), CPrinterSettings{}}}));
    site.path = QStringLiteral("/lab/reports/Daily check.rpt");
    CPrinterCfg cfg(&site);
    // Three jobs at once are more than a second apart only if the machine stalls for seconds;
    // then the names differ by their times, which the checks below accept as well.
    std::vector<CPrintJob> jobs(3);
    QSet<QString> names;
    // All three jobs are prepared before the first is painted, so a name must count as taken from
    // the moment it is given out, not only once its PDF is complete.
    for (CPrintJob& job : jobs) {
        job.direct = true;
        cfg.PreparePrintInfo(job);
        ASSERT_TRUE(cfg.PreparePrinting(job));
        names.insert(job.printer->outputFileName());
    }
    EXPECT_EQ(names.size(), 3);
    for (CPrintJob& job : jobs) {
        ASSERT_TRUE(printOnePage(job));
        const QFileInfo out(job.printer->outputFileName());
        // The number in brackets is optional: the first job of a second has none, the next ones
        // carry it.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Daily check \\d{6}-\\d{6}( \\(\\d\\))?\\.pdf$"))
                        .match(out.fileName())
                        .hasMatch())
            << out.fileName().toStdString();
        EXPECT_GT(out.size(), 0) << out.fileName().toStdString();
    }
}

// Two prints of a report in one second: the second PDF takes a name of its own instead of
// overwriting the first.
TEST_F(PrintJobTest, APdfNameThatIsTakenGetsTheNextFreeNumber)
{
    const QDir folder(reportsFolder());
    // Making "." creates the folder itself, with any missing parents.
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    const QString name = QStringLiteral("Quarterly results 261217-225419");
    const QStringList expected{name + QStringLiteral(".pdf"), name + QStringLiteral(" (2).pdf"),
                               name + QStringLiteral(" (3).pdf")};
    for (const QString& file : expected) {
        // Each round creates the file it was given, so the next call finds that name taken: first
        // the plain name, then (2), then (3). There is no (1).
        const QString path = UnusedPdfPath(folder.path(), name);
        EXPECT_EQ(path, folder.filePath(file));
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
}

TEST_F(PrintJobTest, AJobWithoutDialogUsesTheConfiguredPrinterUnlessSilentModeIsOn)
{
    CPrinterCfg cfg(&site);
    cfg.ApplyPageSetup({cfg.GetMargins(), cfg.GetPaperSize(), inkjet().names, unusual()});
    // With silent mode off, the job takes the configured inkjet with its unusual settings; with it
    // on, the default laser with its own settings, copies included.
    const struct {
        BOOL silent;
        CInstalledPrinter expected;
    } cases[] = {
        {FALSE, {inkjet().names, unusual()}},
        {TRUE, laser()},
    };
    for (const auto& c : cases) {
        module->SetSilentMode(c.silent);
        CPrintJob job;
        job.direct = true;
        cfg.PreparePrintInfo(job);
        ASSERT_TRUE(cfg.PreparePrinting(job)) << c.silent;
        EXPECT_EQ(job.names, c.expected.names) << c.silent;
        EXPECT_EQ(job.settings, c.expected.settings) << c.silent;
        EXPECT_EQ(job.printer->copyCount(), c.expected.settings.copies) << c.silent;
    }
    // The mode belongs to the module and not to the configuration, so it is put back before the
    // last check.
    module->SetSilentMode(FALSE);
    ScopedPrinters none(CPrinterList{});
    CPrintJob job;
    job.direct = true;
    // With no printer installed and the configuration's handles freed, a job without a dialog has
    // nothing to print on and must be refused.
    cfg.FreeHandles();
    EXPECT_FALSE(cfg.PreparePrinting(job));
}

TEST_F(PrintJobTest, ThePrinterChosenInThePrintDialogStaysAndItsLandscapeHoldsForThatJobOnly)
{
    CPrinterCfg cfg(&site);
    QString dialogKind;
    cfg.SetDialogRunner([&](QDialog& dialog, CPrintJob* job) {
        // What a user's choice in the system's dialog leaves: another printer, landscape.
        dialogKind = QString::fromLatin1(dialog.metaObject()->className());
        job->names = inkjet().names;
        job->printer->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    CPrintJob job;
    cfg.PreparePrintInfo(job);
    EXPECT_EQ(job.names->device, QStringLiteral("Laser"));
    ASSERT_TRUE(cfg.PreparePrinting(job));
    EXPECT_EQ(dialogKind, QStringLiteral("QPrintDialog"));
    // The orientation was set on the printer only, so PreparePrinting has to carry it back into
    // the job's settings.
    EXPECT_EQ(job.settings->orientation, 2);
    EXPECT_EQ(job.printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(cfg.GetDeviceName(), QStringLiteral("Inkjet"));
    // The configuration takes over the device name but not the landscape: its settings are still
    // the ones from before the dialog.
    EXPECT_EQ(cfg.Settings(), laser().settings);
    cfg.EndPrinting(job);

    for (const bool direct : {false, true}) {
        CPrintJob next;
        next.direct = direct;
        cfg.PreparePrintInfo(next);
        // Only the direct job goes through PreparePrinting; the other would meet the runner again,
        // which would choose landscape once more and hide what the configuration kept.
        if (direct) {
            ASSERT_TRUE(cfg.PreparePrinting(next));
        }
        EXPECT_EQ(next.names->device, QStringLiteral("Inkjet")) << direct;
        EXPECT_EQ(next.settings->orientation, 1) << direct;
        EXPECT_EQ(next.printer->pageLayout().orientation(), QPageLayout::Portrait) << direct;
    }
}

TEST_F(PrintJobTest, APrinterThatHasGoneIsForgottenAndThePrintDialogOffersTheDefaultOne)
{
    struct Case {
        const char* name;
        std::vector<CInstalledPrinter> installedAtPrint; // the first is the default
        const char* offered;                             // the printer the dialog opens on
        const char* dialog;                              // its class
        bool error;                                      // CheckDialogError afterwards
        const char* configured;                          // after OK
    };
    // A printer still installed is kept without an error. A removed one gives way to the default
    // and sets the error. With none left, the PDF save dialog opens, and the job still succeeds
    // with no device configured.
    const Case cases[] = {
        {"still installed", {laser(), inkjet()}, "Inkjet", "QPrintDialog", false, "Inkjet"},
        {"removed", {laser()}, "Laser", "QPrintDialog", true, "Laser"},
        {"no printer left", {}, "", "ReportMaker::CRGSaveAsDialog", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held in an optional so that the installed printers can be exchanged in the middle of a
        // round.
        std::optional<ScopedPrinters> installed(std::in_place, printersOf({laser(), inkjet()}));
        CPrinterCfg cfg(&site);
        ASSERT_TRUE(cfg.SelectPrinter(QString(), QStringLiteral("Inkjet"), QString(), FALSE));
        ASSERT_EQ(cfg.GetDeviceName(), QStringLiteral("Inkjet"));
        EXPECT_FALSE(cfg.CheckDialogError());
        // The printers change after the configuration has chosen the inkjet but before the job is
        // prepared. emplace destroys the old list's object before it builds the new one, so the
        // two never overlap.
        installed.emplace(printersOf(c.installedAtPrint));
        QString offered, kind;
        cfg.SetDialogRunner([&](QDialog& dialog, CPrintJob* job) {
            kind = QString::fromLatin1(dialog.metaObject()->className());
            // A job without names counts as offering nothing, which is what the case without
            // printers expects.
            offered = job && job->names ? job->names->device : QString();
            return int(QDialog::Accepted);
        });
        CPrintJob job;
        cfg.PreparePrintInfo(job);
        EXPECT_TRUE(cfg.PreparePrinting(job));
        EXPECT_EQ(offered, QString::fromLatin1(c.offered));
        EXPECT_EQ(kind, QString::fromLatin1(c.dialog));
        EXPECT_EQ(cfg.CheckDialogError() != FALSE, c.error);
        EXPECT_EQ(cfg.GetDeviceName(), QString::fromLatin1(c.configured));
        cfg.EndPrinting(job);
    }
    // A configuration made where no printer is installed says so.
    ScopedPrinters none(printersOf({}));
    // No job or dialog is needed here: the error is already set once the configuration has been
    // constructed.
    CPrinterCfg bare(&site);
    EXPECT_TRUE(bare.CheckDialogError());
    EXPECT_EQ(bare.LastDialogError(), CPrinterCfg::DialogError::NoDefaultPrinter);
}

} // namespace PrintJobTesting
