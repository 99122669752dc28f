// The data list's direct print: print dialog, then the table's pages with a progress dialog.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"
#include "Spectro/SpectrumComponents/DataList/SpeedPrint.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace DataList {

namespace {

bool runPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

void CDListCtrl::SpeedPrint()
{
    // Pages are laid out in the grid's units: the printer works at screen resolution.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setDocName(DataListText(IDS_CAPTION));
    if (QPrinterInfo::defaultPrinter().isNull()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::home().filePath(DataListText(IDS_CAPTION) + QStringLiteral(".pdf")));
    }
    const bool chosen = choosePrinter ? choosePrinter(printer, this) : runPrintDialog(printer, this);
    if (!chosen)
        return;
    PrintTarget target;
    target.device = &printer;
    const bool pdf = printer.outputFormat() == QPrinter::PdfFormat;
    target.name = pdf ? QStringLiteral("PDF") : printer.printerName();
    target.port = pdf ? printer.outputFileName() : QString();
    target.discard = [&printer, pdf] {
        // The printer throws away what it was sent; a PDF file is removed.
        if (!printer.abort() && pdf)
            QFile::remove(printer.outputFileName());
    };
    PrintTable(target);
}

void CDListCtrl::PrintTable(PrintTarget& target)
{
    // Later changes (a removed data set, a refill) reach the control, not the pages.
    CTablePages pages(SnapshotTable(*m_table));
    setEnabled(false);
    {
        CSpeedPrintDlg dialog;
        bool aborted = false;
        PrintPages(pages, target, dialog, aborted, printPageShown);
        dialog.hide();
    }
    setEnabled(true);
}

} // namespace DataList
