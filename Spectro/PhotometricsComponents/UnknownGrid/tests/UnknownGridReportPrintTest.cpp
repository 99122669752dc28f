// The sample table printed as a report prints it: its rows fitted to the object's rectangle on
// the paper, the rest on further pages, every sample's ID and value in the PDF's text.
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableDrawing.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableTestSupport.h"
#include "UnknownGridTestSupport.h"

#include "Common/TevOcx/TevOcxInterfaces.h"

#include <QPageSize>

#include <memory>

using namespace PhotoTblTest;
using UnknownGridTest::Table;

namespace UnknownGridReportPrintTesting {

// The table printed the way the report window prints an object of width x height inches at the
// paper's top left inch: the rows ranged with a screen painter, then drawn page by page onto a PDF
// printer, each page going on from the last row of the one before. Answers the pages' text.
QStringList printedAsReport(UnknownGrid::CUnknownGridCtrl& t, double width, double height)
{
    t.SetExtent(QSize(int(width * 2540), int(height * 2540)));
    ComPtr<ITEVPrint> print;
    EXPECT_EQ(t.QueryInterface(ITEVPrint::iid, print.putVoid()), S_OK);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setFullPage(true);
    const int dpi = printer.resolution();
    const QRect object(dpi, dpi, int(width * dpi), int(height * dpi));
    QStringList pages;
    QPainter painter(&printer);
    LONG first = 0, last = 0, remaining = 1;
    for (LONG start = 1; remaining > 0 && pages.size() < 20; start = last + 1) {
        {
            QImage screen(1, 1, QImage::Format_RGB32);
            QPainter ranging(&screen);
            if (start > 1) {
                EXPECT_EQ(print->SetStartRow(&ranging, &printer, start), S_OK);
            }
            print->SetPrintRange(&ranging, &printer);
            EXPECT_EQ(print->GetPrintRange(first, last), S_OK);
            print->GetRemainingLength(&ranging, &printer, &remaining);
        }
        EXPECT_GE(last, first) << "no row fits from row " << start;
        if (last < first)
            break;
        if (!pages.isEmpty())
            printer.newPage();
        EXPECT_EQ(t.DrawTo(&painter, object, &printer), S_OK);
        pages << QString();
    }
    painter.end();
    QString why;
    const std::optional<QString> text = Testing::pdfText(file, why);
    EXPECT_TRUE(text) << why.toStdString();
    return text ? text->split(QLatin1Char('\f')) : QStringList();
}

struct Case {
    int samples;
    double height;
    bool morePages;
    // Printed from a copy made as a report makes its linked object: a new control on a storage of
    // its own, sized to the object, then loaded with the table's state.
    bool linkedCopy;
};

// The report's object for the table: made new, sized, then given the table's state by storage.
std::shared_ptr<UnknownGrid::CUnknownGridCtrl> linkedCopy(Table& t, double width, double height)
{
    std::shared_ptr<UnknownGrid::CUnknownGridCtrl> copy(
        new UnknownGrid::CUnknownGridCtrl, [](UnknownGrid::CUnknownGridCtrl* c) { c->Release(); });
    copy->AddRef();
    ComPtr<IPersistStorage> to;
    EXPECT_EQ(copy->QueryInterface(IPersistStorage::iid, to.putVoid()), S_OK);
    EXPECT_EQ(to->InitNew(PhotoTblTest::memoryStorage().get()), S_OK);
    copy->SetExtent(QSize(int(width * 2540), int(height * 2540)));
    ComPtr<IPersistStorage> from;
    EXPECT_EQ(t->QueryInterface(IPersistStorage::iid, from.putVoid()), S_OK);
    const ComPtr<IStorage> storage = PhotoTblTest::memoryStorage();
    EXPECT_EQ(from->Save(storage.get(), FALSE), S_OK);
    from->SaveCompleted(nullptr);
    EXPECT_EQ(to->Load(storage.get()), S_OK);
    return copy;
}

class UnknownGridReportPrint : public ::testing::TestWithParam<Case> {};

TEST_P(UnknownGridReportPrint, EverySampleIsPrinted)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A260"));
    for (int i = 1; i <= GetParam().samples; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        ASSERT_EQ(t->Automation().AddRow(id), 0);
        t.read(QStringLiteral("A260"), id, 0.100 + i / 1000.0);
    }
    const QStringList pages = GetParam().linkedCopy ? printedAsReport(*linkedCopy(t, 6.2, GetParam().height),
                                                                      6.2, GetParam().height)
                                                    : printedAsReport(*t, 6.2, GetParam().height);
    const QString all = pages.join(QLatin1Char('\n'));
    for (int i = 1; i <= GetParam().samples; ++i) {
        const QRegularExpression id(QStringLiteral("\\bS%1\\b").arg(i));
        EXPECT_TRUE(all.contains(id)) << "S" << i << " not in\n" << all.toStdString();
        EXPECT_TRUE(all.contains(QString::number(0.100 + i / 1000.0, 'f', 3))) << "the value of S" << i;
    }
    for (const char* header : {"Sample ID", "Conc", "A260"})
        EXPECT_TRUE(all.contains(QLatin1String(header))) << header << ": the column's header whole";
    const qsizetype printed = pages.size() - (pages.last().trimmed().isEmpty() ? 1 : 0);
    if (GetParam().morePages)
        EXPECT_GT(printed, 1);
    else
        EXPECT_EQ(printed, 1);
}

INSTANTIATE_TEST_SUITE_P(Samples, UnknownGridReportPrint,
                         ::testing::Values(Case{4, 2.0, false, false}, Case{60, 3.0, true, false},
                                           Case{4, 2.0, false, true}, Case{60, 3.0, true, true}));

} // namespace UnknownGridReportPrintTesting
