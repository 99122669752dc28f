// Repeated and automatic scan series over the fake driver: the names and files of the series'
// scans, the repeat timer (fired by the test, never waited for) and the waiting text, the end of a
// series with its GLP save and report, and the cell changer's way back to the first cell.
#include "Spectro/Spectrum/Document/tests/ScanFixture.h"

#include "Spectro/ModuleFramework/BrowseEdit.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Files/RenameDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

namespace DocTesting {
namespace {

using Spectrum::CSpectrumDoc;

class ScanSeriesTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        reports->printResult = S_OK;
        open();
        connect();
        ASSERT_NE(doc->GetInstrument(), nullptr);
        // A short scan of 11 points, the same for every start of the series.
        scriptScan(410.0, 400.0, 1.0);
        const int run = driver->runLength;
        driver->whileInside = [this, run](const QString& call) {
            if (call == QLatin1String("StartMeasurement"))
                driver->runLength = run;
        };
        setRange(410.0, 400.0, 3, 1.0);
        folder = env().homeDir();
        page->m_strFileName = QDir(folder).filePath(QStringLiteral("Sample.spc"));
        // The clock of the series: 10:30:00, one second later at every reading.
        doc->SetClock([this] { return QDateTime(QDate(2026, 12, 14), QTime(10, 30, 0).addSecs(ticks++)); });
        doc->m_bGLPCompliant = FALSE;
        page->m_strAnalyst = QStringLiteral("Ada"); // a series under GLP needs one
    }
    void TearDown() override
    {
        driver->whileInside = nullptr;
        ScanTest::TearDown();
    }
    void repeatMode(int count, int seconds)
    {
        page->m_nScanMode = CSpectrumDoc::ScanRepeat;
        page->m_nRepeatCount = count;
        page->m_nTimeInterval = seconds;
    }
    void cellChanger(long usedCells)
    {
        driver->cellChangerAttached = true;
        driver->usedCellCount = usedCells;
        driver->cellPosition = 0;
        doc->UpdateInstrumentState();
    }
    // Fires the frame's repeat timer as the frame does: killed first, then the document's round.
    void fireRepeatTimer()
    {
        ASSERT_TRUE(frame->timerSet);
        frame->timerSet = false;
        doc->OnRepeatTimer();
    }
    QStringList seriesFiles() const
    {
        QStringList all, files;
        doc->m_memoryManager.GetFileNames(all);
        for (const QString& file : all)
            if (QFileInfo(file).fileName().startsWith(QStringLiteral("Sample_")))
                files << QFileInfo(file).fileName();
        files.sort();
        return files;
    }

    QString folder;
    int ticks = 0;
};

TEST_F(ScanSeriesTest, ARepeatOf3WithoutIntervalStoresRawData001To003InOneStorageOfOneFile)
{
    repeatMode(3, 0);
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(3));
    EXPECT_EQ(driver->starts, 3);
    EXPECT_TRUE(frame->timerStarts.empty()); // no interval, no timer
    ASSERT_EQ(seriesFiles(), QStringList{QStringLiteral("Sample_103000.spc")});
    const QString file = QDir(folder).filePath(QStringLiteral("Sample_103000.spc"));
    QStringList storages;
    doc->m_memoryManager.GetStorageNames(file, storages);
    ASSERT_EQ(storages.size(), 1) << storages.join(QLatin1Char(',')).toStdString();
    for (const char* name : {"RawData-001", "RawData-002", "RawData-003"}) {
        double *x = nullptr, *y = nullptr;
        long count = 0, mode = 0;
        EXPECT_TRUE(doc->m_memoryManager.GetDataSet(file, storages[0], QString::fromLatin1(name), &x, &y,
                                                    &count, &mode))
            << name;
        EXPECT_EQ(count, 11) << name;
    }
    EXPECT_TRUE(idleAfterRun());
    EXPECT_EQ(doc->GetScanSeries().GetSeriesCount(), 1);
    EXPECT_EQ(doc->GetScanSeries().GetRepeatIndex(), 0);
    EXPECT_EQ(doc->GetScanSeries().GetCellRound(), 1);
    EXPECT_TRUE(doc->GetScanSeries().GetSeriesStartTime().isEmpty());
    EXPECT_FALSE(frame->timerSet);
}

TEST_F(ScanSeriesTest, ARepeatOf2On6CellsScans12TimesAndWaitsForTheTimerBetweenRounds)
{
    cellChanger(6);
    repeatMode(2, 1);
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(6));
    // The first round is done: the series waits for the timer set at its start.
    EXPECT_EQ(frame->timerStarts, std::vector<UINT>{1000});
    EXPECT_TRUE(doc->GetScanSeries().IsWaitingForTimer());
    EXPECT_EQ(status->textsSoFar().back(), QStringLiteral("等待..."));
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqScan);
    EXPECT_NE(doc->GetLockCookie(), 0u); // held across the wait
    EXPECT_EQ(driver->cellPosition, 0);  // back at the first cell for the next round
    EXPECT_EQ(driver->starts, 6);
    fireRepeatTimer();
    ASSERT_TRUE(frame->waitForEnds(12));
    EXPECT_EQ(driver->starts, 12);
    EXPECT_EQ(frame->timerStarts, (std::vector<UINT>{1000, 1000})); // at repeat indexes 0 and 6
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_TRUE(idleAfterRun());
    EXPECT_FALSE(frame->timerSet);
    EXPECT_FALSE(doc->GetScanSeries().IsWaitingForTimer());
}

TEST_F(ScanSeriesTest, StopWhileWaitingEndsTheSeriesPrintsItsReportAndSavesItUnderGlp)
{
    doc->m_bGLPCompliant = TRUE;
    repeatMode(3, 5);
    page->m_bAutoPrint = TRUE;
    page->m_strReportFile = QStringLiteral("/reports/series.rpt");
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(1));
    ASSERT_TRUE(doc->GetScanSeries().IsWaitingForTimer());
    doc->OnStopScan();
    EXPECT_EQ(driver->starts, 1);
    EXPECT_EQ(reports->printed, QStringList{QStringLiteral("/reports/series.rpt|1")});
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Sample_103000.spc"))));
    EXPECT_TRUE(idleAfterRun());
    EXPECT_FALSE(frame->timerSet);
    EXPECT_FALSE(doc->GetScanSeries().IsWaitingForTimer());
    EXPECT_EQ(doc->GetScanSeries().GetRepeatIndex(), 0);
}

TEST_F(ScanSeriesTest, ASeriesWhoseNextStartFailsEndsAndIsStillSavedUnderGlp)
{
    doc->m_bGLPCompliant = TRUE;
    repeatMode(3, 0);
    page->m_bAutoPrint = TRUE;
    page->m_strReportFile = QStringLiteral("/reports/series.rpt");
    driver->whileInside = [this, run = driver->runLength](const QString& call) {
        if (call == QLatin1String("StartMeasurement"))
            driver->runLength = run;
        // The instrument goes away after the first scan: the second start fails.
        if (call == QLatin1String("GetDataPoint") && driver->starts == 1)
            driver->scriptResult(QStringLiteral("StartMeasurement"), E_FAIL, -1);
    };
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(1));
    EXPECT_EQ(frame->ends.size(), 1u);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Sample_103000.spc"))));
    EXPECT_TRUE(reports->printed.isEmpty()); // the report is for a series that ran
    EXPECT_EQ(doc->GetAcquisitionState(), CSpectrumDoc::AcqIdle);
    EXPECT_EQ(doc->GetLockCookie(), 0u);
    EXPECT_EQ(doc->GetScanSeries().GetRepeatIndex(), 0); // the next series starts afresh
    EXPECT_FALSE(frame->timerSet);
}

TEST_F(ScanSeriesTest, AnAutomaticSeriesOn6CellsGivesSixFilesAndTheChangerGoesBackToTheFirstCell)
{
    cellChanger(6);
    page->m_nScanMode = CSpectrumDoc::ScanAutomatic;
    doc->OnStartScan();
    ASSERT_TRUE(frame->waitForEnds(6));
    EXPECT_EQ(driver->starts, 6);
    const QStringList files = seriesFiles();
    ASSERT_EQ(files.size(), 6) << files.join(QLatin1Char(',')).toStdString();
    for (const QString& file : files) {
        QStringList storages;
        doc->m_memoryManager.GetStorageNames(QDir(folder).filePath(file), storages);
        EXPECT_EQ(storages.size(), 1) << file.toStdString();
    }
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_EQ(doc->GetScanSeries().GetAutoScanNumber(), 6); // it keeps counting across series
    EXPECT_TRUE(idleAfterRun());
    EXPECT_TRUE(doc->GetScanSeries().GetSeriesStartTime().isEmpty());
}

TEST_F(ScanSeriesTest, AHundredRoundsLeaveNoTimerRunning)
{
    repeatMode(100, 1);
    doc->OnStartScan();
    for (size_t round = 1; round < 100; ++round) {
        ASSERT_TRUE(frame->waitForEnds(round));
        ASSERT_TRUE(doc->GetScanSeries().IsWaitingForTimer()) << round;
        fireRepeatTimer();
    }
    ASSERT_TRUE(frame->waitForEnds(100));
    EXPECT_EQ(driver->starts, 100);
    EXPECT_EQ(frame->timerStarts.size(), 100u);
    EXPECT_FALSE(frame->timerSet);
    EXPECT_TRUE(idleAfterRun());
}

TEST_F(ScanSeriesTest, TheRepeatPaneCountsRoundsOrScansAndTheCellPaneShowsTheCell)
{
    struct Case {
        int mode;
        bool cellChanger;
        int acquiring, repeatIndex, cellRound;
        const char* repeatText;
    };
    const Case cases[] = {
        {CSpectrumDoc::ScanAutomatic, false, CSpectrumDoc::AcqScan, 0, 1, "自动扫描"},
        {CSpectrumDoc::ScanAutomatic, false, CSpectrumDoc::AcqIdle, 0, 1, ""},
        {CSpectrumDoc::ScanRepeat, false, CSpectrumDoc::AcqScan, 4, 1, "重复扫描: 5"},
        {CSpectrumDoc::ScanRepeat, true, CSpectrumDoc::AcqScan, 4, 2, "重复扫描: 2"},
        {CSpectrumDoc::ScanRepeat, false, CSpectrumDoc::AcqIdle, 0, 1, ""},
        {CSpectrumDoc::ScanSingle, false, CSpectrumDoc::AcqScan, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeatText);
        page->m_nScanMode = c.mode;
        driver->cellChangerAttached = c.cellChanger;
        driver->cellPosition = 2;
        doc->GetCellChanger().Refresh();
        doc->SetAcquisitionState(c.acquiring);
        doc->GetScanSeries().SetRepeatIndex(c.repeatIndex);
        doc->GetScanSeries().SetCellRound(c.cellRound);
        CCmdUI repeat(21103);
        doc->OnUpdateRepeatPane(&repeat);
        EXPECT_EQ(repeat.enabled(), c.mode != CSpectrumDoc::ScanSingle);
        EXPECT_EQ(repeat.text(), QString::fromUtf8(c.repeatText));
        CCmdUI cell(21101);
        doc->GetCellChanger().OnUpdatePane(&cell);
        EXPECT_EQ(cell.text(), c.cellChanger ? QStringLiteral("池位置: 3") : QString());
    }
    doc->SetAcquisitionState(CSpectrumDoc::AcqIdle);
}

// A series whose file is loaded already: 21497 asks for another name; Yes opens the rename-file
// dialog on the loaded name, whose new name (typed by keys) the series keeps; No or Cancel ends the
// start. Each row: the answer, the name typed (empty: the dialog is cancelled with Escape), the
// scans started, the file the scan went into.
TEST_F(ScanSeriesTest, ASeriesFileThatIsLoadedAlreadyIsRenamedInTheRenameFileDialog)
{
    struct Case {
        int answer;
        const char* typed;
        int starts;
        const char* file;
    };
    const Case cases[] = {
        {IDYES, "Renamed", 1, "Renamed.SPC"},
        {IDYES, "Other.spc", 1, "Other.spc"},
        {IDYES, "", 0, ""},
        {IDNO, "", 0, ""},
    };
    const QString loaded = QDir(folder).filePath(QStringLiteral("Sample_103000.spc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ticks = 0;
        driver->starts = 0;
        doc->m_memoryManager.RemoveFile(QDir(folder).filePath(QString::fromUtf8(c.file)));
        doc->m_memoryManager.AddFile(loaded, FALSE);
        page->m_nScanMode = CSpectrumDoc::ScanAutomatic;
        messages.clear();
        messages.queueAnswer(c.answer);
        QString shownName;
        bool dialogSeen = false;
        // Answers the dialog once it runs.
        QTimer answerer;
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Spectrum::CRenameFileDlg*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            answerer.stop();
            dialogSeen = true;
            shownName = dialog->nameEdit()->text();
            if (!*c.typed) {
                QTest::keyClick(dialog->nameEdit(), Qt::Key_Escape);
                return;
            }
            dialog->nameEdit()->selectAll();
            QTest::keyClicks(dialog->nameEdit(), QDir(folder).filePath(QString::fromUtf8(c.typed)));
            QTest::keyClick(dialog->nameEdit(), Qt::Key_Return);
            if (dialog->isVisible())
                dialog->EndDialog(IDCANCEL); // refused: the checks below fail instead of a hang
        });
        answerer.start();
        doc->OnStartScan();
        answerer.stop();
        EXPECT_EQ(messages.ids().value(0), UINT(Spectrum::IDS_SCAN_FILE_LOADED));
        EXPECT_TRUE(messages.messages().value(0).text.contains(loaded));
        EXPECT_EQ(dialogSeen, c.answer == IDYES);
        if (c.answer == IDYES) {
            EXPECT_EQ(shownName, loaded);
        }
        if (c.starts) {
            ASSERT_TRUE(frame->waitForEnds(1));
            frame->ends.clear();
        }
        EXPECT_EQ(driver->starts, c.starts);
        EXPECT_TRUE(idleAfterRun());
        EXPECT_EQ(doc->m_memoryManager.GetStorageCount(loaded), 0); // the loaded file is left alone
        if (*c.file) {
            const QString renamed = QDir(folder).filePath(QString::fromUtf8(c.file));
            EXPECT_EQ(doc->m_memoryManager.GetStorageCount(renamed), 1);
            // Once the series has ended the next one is named by its time again.
            EXPECT_TRUE(doc->GetScanSeries().GetSeriesStartTime().isEmpty());
            EXPECT_EQ(QFileInfo(doc->GetScanStore().MakeSeriesFileName()).fileName(),
                      QStringLiteral("Sample_.spc"));
        }
    }
}

} // namespace
} // namespace DocTesting
