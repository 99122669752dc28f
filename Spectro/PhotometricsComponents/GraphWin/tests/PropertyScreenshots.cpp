// Draws the graph's property pages, the legend's sheet, the colour dialog and the picker wells
// into PNG files for looking at: graphwin_property_screenshots DIR [LANGUAGE-LIBRARY] (the graph's
// texts from that library, e.g. build/lib/libgraphwin-en.so).
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorDialog.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPropBase.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/Legend.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

namespace {

// A failed write is reported on stderr and the run goes on; the exit code stays 0.
void save(QWidget* w, const QString& file)
{
    if (!w->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

// Runs open(), grabbing the modal window it shows with grab() before closing it.
void onModal(const std::function<void()>& open, const std::function<void(QWidget*)>& grab)
{
    // Queued before open(), because open() blocks in the modal window's own event loop and that
    // loop fires the timer. The lambda refers to this function's parameters, so open() must run an
    // event loop before it returns.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            grab(w);
            // Closing ends the modal loop and lets open() return.
            w->close();
        }
    });
    open();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(dir);
    // Set before the graph and its pages are built, so that their texts can come from the library.
    if (argc > 2)
        GraphWin::setGraphResources(
            Platform::Resources::loadLanguageLibrary(QString::fromLocal8Bit(argv[2])));

    // Declared before the graph, so the parent window outlives it.
    QWidget host;
    host.resize(520, 360);
    CGraph graph;
    graph.CreateGraph(&host, GraphWin::Rect{0, 0, 500, 340}, 0x71, 100, 0x3F);
    graph.SetXAxisNumFmt(QStringLiteral("%.1f"));
    graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
    graph.SetXAxisLimits(200, 800);
    graph.SetYAxisLimits(0, 2, 0);
    const double x[] = {200, 350, 500, 650, 800}, y1[] = {0.2, 1.4, 0.9, 1.7, 0.5},
                 y2[] = {0.1, 0.4, 0.3, 0.6, 0.2};
    graph.impl()->AddPlotData(QStringLiteral("Standard 1"), 1, x, y1, 5, 0x0000FF, 0, 3);
    graph.impl()->AddPlotData(QStringLiteral("A sample with a long descriptive name"), 1, x, y2, 5, 0xFF0000,
                              1, 0);
    host.show();

    onModal([&] { graph.Properties(QString()); },
            [&](QWidget* w) {
                // Null if the modal window is something other than a property sheet; the loop then
                // writes no file.
                auto* sheet = qobject_cast<CPropertySheet*>(w);
                // Names are matched to pages by position, so they must follow the sheet's page
                // order. Page 0 gives page-line-colors.png.
                const char* names[] = {"line-colors", "limits", "appearance", "settings"};
                for (int i = 0; sheet && i < sheet->GetPageCount() && i < 4; ++i) {
                    sheet->SetActivePage(i);
                    save(sheet, dir + QStringLiteral("/page-%1.png").arg(QLatin1String(names[i])));
                }
            });
    // Shown first, since the next call goes through the legend's pointer.
    graph.ShowLegend(TRUE);
    onModal([&] { graph.impl()->legendPart().legend()->ShowProperties(); },
            [&](QWidget* w) { save(w, dir + QStringLiteral("/legend-options.png")); });

    CmyColorDialog dialog(0x3399CC, 0x33, &host);
    // show() returns at once, unlike a modal run, so the dialog can be grabbed directly without
    // onModal().
    dialog.show();
    save(&dialog, dir + QStringLiteral("/color-dialog.png"));
    dialog.close();

    QWidget page;
    page.resize(300, 80);
    CColorListBox color(1033, &page);
    color.setGeometry(10, 10, 80, 24);
    color.SetValue(0x0000FF);
    CAnnotationListBox marker(1007, &page);
    marker.setGeometry(100, 10, 80, 24);
    marker.SetValue(3);
    CLineTypeListBox lineType(1006, &page);
    lineType.setGeometry(190, 10, 80, 24);
    lineType.SetWellOption(1);
    lineType.SetLineType(2);
    // Puts the disabled look beside the enabled buttons in the same picture.
    CColorListBox disabled(1029, &page);
    disabled.setGeometry(10, 45, 80, 24);
    disabled.setEnabled(false);
    page.show();
    save(&page, dir + QStringLiteral("/buttons.png"));
    // The base class pointer lets one loop open three kinds of well. highlight is the item shown
    // as selected by the pointer or keys, apart from the value set above.
    const struct {
        CPickerButton* button;
        const char* name;
        int highlight;
    } wells[] = {{&color, "color-well", 6}, {&marker, "marker-well", 3}, {&lineType, "line-type-well", 2}};
    for (const auto& w : wells) {
        CPickerWell* well = w.button->OpenWell();
        well->Highlight(w.highlight);
        save(well, dir + QStringLiteral("/%1.png").arg(QLatin1String(w.name)));
        // Closed before the next one opens, so one well is up at a time.
        well->close();
    }
    return 0;
}
