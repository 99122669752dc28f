// The data list's direct print onto PDF printers: every page of the table printed with its number
// shown, Cancel by keyboard during page 2 of 5 ending the job, a refused page ending it, a job
// that cannot start printing nothing; the pages come from a snapshot, so removing the data sets
// while pages print changes nothing printed. The control is enabled again after every job.
#include "Spectro/SpectrumComponents/DataList/SpeedPrint.h"
#include "Spectro/SpectrumComponents/DataList/tests/DataListFixture.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/PdfText.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace DataListPrintTesting {

using namespace DataListTesting;

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(
        QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

void setUpPrinter(QPagedPaintDevice& device)
{
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

// A PDF writer that refuses a page.
class RefusingWriter : public QPdfWriter {
public:
    RefusingWriter(const QString& path, int refused) : QPdfWriter(path), refused(refused) {}
    bool newPage() override { return ++started == refused ? false : QPdfWriter::newPage(); }
    int refused, started = 1;
};

class DataListPrintTest : public DataListFixture {
protected:
    void SetUp() override
    {
        DataListFixture::SetUp();
        pdf = QDir(env().root()).filePath(QStringLiteral("list.pdf"));
        ctrl->choosePrinter = [this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            setUpPrinter(printer);
            return true;
        };
        ctrl->printPageShown = [this](CSpeedPrintDlg& dialog, unsigned page) {
            shown << dialog.line(CSpeedPrintDlg::IDC_PAGE)->text();
            printer = dialog.line(CSpeedPrintDlg::IDC_PRINTER)->text();
            port = dialog.line(CSpeedPrintDlg::IDC_PORT)->text();
            enabledWhilePrinting = ctrl->isEnabled();
            if (onPage)
                onPage(dialog, page);
        };
        // Two data sets over 0-300.
        for (int i = 0; i < 2; ++i) {
            series.emplace_back(0, 300, 1, [i](double x) { return x / 100.0 + i; });
            ASSERT_TRUE(add(i == 0 ? "s1" : "s2", series.back()));
        }
    }
    // The table's pages on the test's A4 page.
    int pagesOfTable()
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        setUpPrinter(printer);
        CTablePages pages(SnapshotTable(ctrl->table()));
        pages.Paginate(printer.pageLayout().paintRectPixels(printer.logicalDpiX()).size());
        return pages.pageCount();
    }
    // Ends the range where the table takes exactly n pages.
    void listPages(int n)
    {
        double end = 10;
        ctrl->SetEndValue(end);
        while (pagesOfTable() < n) {
            end += 10;
            ctrl->SetEndValue(end);
        }
        while (pagesOfTable() > n) {
            end -= 1;
            ctrl->SetEndValue(end);
        }
        ASSERT_EQ(pagesOfTable(), n);
    }

    QString pdf, printer, port;
    QStringList shown;
    bool enabledWhilePrinting = true;
    std::function<void(CSpeedPrintDlg&, unsigned)> onPage;
    std::deque<Series> series;
};

TEST_F(DataListPrintTest, EveryPageIsPrintedWithItsNumberShown)
{
    ctrl->SetEndValue(10);
    ASSERT_EQ(pagesOfTable(), 1);
    onPage = [](CSpeedPrintDlg& dialog, unsigned page) {
        if (page == 1)
            Testing::saveShot(dialog.grab().toImage(), "datalist-print-progress");
    };
    ctrl->SpeedPrint();
    EXPECT_EQ(shown, QStringList{"Page 1"});
    EXPECT_EQ(printer, QStringLiteral("PDF"));
    EXPECT_EQ(port, pdf);
    EXPECT_FALSE(enabledWhilePrinting);
    EXPECT_TRUE(ctrl->isEnabled());
    EXPECT_EQ(pdfPages(pdf), 1);

    listPages(5);
    shown.clear();
    ctrl->SpeedPrint();
    EXPECT_EQ(shown, (QStringList{"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}));
    EXPECT_EQ(pdfPages(pdf), 5);
}

TEST_F(DataListPrintTest, CancelDuringPageTwoEndsTheJob)
{
    listPages(5);
    onPage = [](CSpeedPrintDlg& dialog, unsigned page) {
        if (page == 2)
            QTest::keyClick(&dialog, Qt::Key_Escape);
    };
    ctrl->SpeedPrint();
    EXPECT_EQ(shown, (QStringList{"Page 1", "Page 2"}));
    // The job was aborted: the printer discards what it was sent.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(ctrl->isEnabled());
    EXPECT_TRUE(SpeedPrintAborted());
}

TEST_F(DataListPrintTest, ARefusedPageOrAJobThatCannotStartPrintsNothingMore)
{
    listPages(3);
    const QString path = QDir(env().root()).filePath(QStringLiteral("refused.pdf"));
    RefusingWriter writer(path, 2);
    setUpPrinter(writer);
    writer.setResolution(96);
    bool discarded = false;
    PrintTarget target{&writer, QStringLiteral("Refusing"), path, [&] { discarded = true; }};
    ctrl->PrintTable(target);
    // Page 2 is announced and refused: nothing after it.
    EXPECT_EQ(shown, (QStringList{"Page 1", "Page 2"}));
    EXPECT_EQ(writer.started, 2);
    EXPECT_TRUE(discarded);
    EXPECT_TRUE(ctrl->isEnabled());

    // A job that cannot start: the dialog comes and goes, no page.
    shown.clear();
    PrintTarget none{nullptr, QStringLiteral("None"), QString(), [&] { discarded = true; }};
    ctrl->PrintTable(none);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(ctrl->isEnabled());
}

TEST_F(DataListPrintTest, PagesComeFromTheSnapshotTakenWhenTheJobStarts)
{
    listPages(4);
    onPage = [&](CSpeedPrintDlg&, unsigned page) {
        if (page == 1) {
            ctrl->RemoveAllData();
            ctrl->SetEndValue(5);
        }
    };
    ctrl->SpeedPrint();
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(pdfPages(pdf), 4);
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
    EXPECT_EQ(rows(), 6);
}

TEST_F(DataListPrintTest, APageShowsTheHeadingAndTheTable)
{
    ctrl->SetEndValue(40);
    CTablePages pages(SnapshotTable(ctrl->table()));
    const QSize size(600, 500);
    pages.Paginate(size);
    ASSERT_GE(pages.pageCount(), 1);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        pages.DrawPage(painter, 0);
    }
    Testing::saveShot(image, "datalist-print-page");
    // Something dark in the heading's band and in the table's band.
    auto inked = [&](int top, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < size.width(); ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(0, 20));
    EXPECT_TRUE(inked(60, 200));
}

// Drawn for a report on a printer, the table's text keeps its screen size: the painter's units are
// screen pixels there, so a font in points would grow with the printer's resolution a second time
// and every cell would show only a piece of its text.
TEST_F(DataListPrintTest, DrawnOnAPrinterTheCellsKeepTheirWholeTexts)
{
    ctrl->SetEndValue(20);
    ASSERT_GE(rows(), 3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    setUpPrinter(printer);
    const double scale =
        printer.logicalDpiX() / double(TevOcx::CTevOleControl::GetLogPixels(nullptr).width());
    {
        QPainter painter(&printer);
        ASSERT_EQ(ctrl->DrawTo(&painter, QRect(0, 0, int(400 * scale), int(300 * scale)), &printer), S_OK);
    }
    QString why;
    const std::optional<QString> text = Testing::pdfText(pdf, why);
    ASSERT_TRUE(text) << why.toStdString();
    for (int r = 1; r <= 3; ++r) {
        const QString row = QRegularExpression::escape(cell(r, 1)) + QStringLiteral("\\s+") +
                            QRegularExpression::escape(cell(r, column("s1"))) + QStringLiteral("\\s+") +
                            QRegularExpression::escape(cell(r, column("s2")));
        EXPECT_TRUE(text->contains(QRegularExpression(row))) << row.toStdString() << "\n"
                                                             << text->toStdString();
    }
}

} // namespace DataListPrintTesting
