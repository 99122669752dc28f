/*
 * Hosts one analysis control, created from its class id through COM, in a window with a spectrum
 * graph and a list of events. The menu makes test data and hands it to the control, and spectra to
 * the graph as well. The control's signals come back as labels, areas, highlights and result
 * curves on the graph, and a range or point picked on the graph goes to the control. The slots
 * share the label numbers in m_labels, the curves in m_spectra, and m_rangeName with its two
 * selection flags.
 */
#include "Testing/AnalysisHost/AnalysisHost.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Com/Activation.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace Testing {

// Builds the window even when the control cannot be created: a label with the HRESULT then takes
// its place, and the graph, the menus and the event list work without it. An object that is
// created but gives no widget also ends there, with a success code such as 0x00000000 in the text.
AnalysisHost::AnalysisHost(REFCLSID control, QWidget* parent) : QMainWindow(parent), m_clsid(control)
{
    setWindowTitle(QStringLiteral("Analysis Control Host"));
    auto* splitter = new QSplitter(Qt::Vertical, this);

    m_created = CoCreateInstance(control, nullptr, CLSCTX_INPROC_SERVER, IUnknown::iid, m_object.putVoid());
    if (SUCCEEDED(m_created)) {
        // m_data stays null for a control without IOcxData, so each later use tests it first.
        m_object->QueryInterface(IOcxData::iid, m_data.putVoid());
        m_widget = TevOcx::CTevOleControl::FromUnknown(m_object.get());
    }
    if (m_widget) {
        m_widget->setParent(splitter);
        splitter->addWidget(m_widget);
    } else {
        auto* none = new QLabel(splitter);
        none->setText(QStringLiteral("The control %1 cannot be shown (0x%2).")
                          .arg(StringFromGUID(control))
                          .arg(quint32(m_created), 8, 16, QLatin1Char('0')));
        none->setAlignment(Qt::AlignCenter);
        splitter->addWidget(none);
    }

    // The graph has a Qt parent as well as a counted reference, so two owners could end it; the
    // destructor takes it out of the splitter for that reason.
    m_graph = ComPtr<SpectrumGraph::CSpectrumGraph>(new SpectrumGraph::CSpectrumGraph);
    m_graph->setParent(splitter);
    splitter->addWidget(m_graph.get());
    connect(m_graph.get(), &SpectrumGraph::CSpectrumGraph::rangeSelected, this,
            &AnalysisHost::onRangeSelected);

    // Has to exist before wireControlSignals and recordEvent run, because the slots and the first
    // entry write to it.
    m_events = new QListWidget(splitter);
    m_events->setObjectName(QStringLiteral("events"));
    m_events->setAccessibleName(QStringLiteral("Events"));
    splitter->addWidget(m_events);
    splitter->setSizes({220, 260, 100});
    setCentralWidget(splitter);

    m_status = new QLabel(this);
    statusBar()->addWidget(m_status);
    m_status->setText(m_widget ? QStringLiteral("Control: %1").arg(StringFromGUID(control))
                               : QStringLiteral("No control"));
    buildMenus();
    wireControlSignals();
    // The cast to quint32 makes a failure print as exactly eight hex digits, for example 80004002
    // for E_NOINTERFACE.
    recordEvent(
        SUCCEEDED(m_created)
            ? QStringLiteral("Created %1").arg(StringFromGUID(control))
            : QStringLiteral("Creation failed: 0x%1").arg(quint32(m_created), 8, 16, QLatin1Char('0')));
}

AnalysisHost::~AnalysisHost()
{
    // The control and the graph leave the window before it goes; their references end them.
    if (m_data)
        m_data->RemoveAllData();
    // A QObject deletes its children, and the base class destructor runs after this body. Without
    // a parent, the widget and the graph are left to the references released below. The arrays in
    // m_spectra are still alive here, since members are destroyed only after the body.
    if (m_widget)
        m_widget->setParent(nullptr);
    if (m_graph)
        m_graph->setParent(nullptr);
    m_data = nullptr;
    m_object = nullptr;
    m_graph = nullptr;
}

void AnalysisHost::buildMenus()
{
    QMenu* data = menuBar()->addMenu(QStringLiteral("&Data"));
    QAction* add = data->addAction(QStringLiteral("&Add Test Spectrum"), this, [this] { addTestSpectrum(); });
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // The event table takes lists of events instead of time courses.
    const bool events = m_clsid == makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}");
    // The choice is made once and captured by value, because the local variable is gone by the
    // time the action is triggered.
    QAction* course = data->addAction(QStringLiteral("Test &Time Course"), this, [this, events] {
        if (events)
            addTestEventList();
        else
            addTestTimeCourse();
    });
    course->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    QAction* remove = data->addAction(QStringLiteral("&Remove All Data"), this, [this] { removeAllData(); });
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    data->addSeparator();
    QAction* close = data->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Connects by signature text at run time, so the host needs no knowledge of the control's class.
// The signature tells apart the two forms of MarkPoint: the one with lists goes to onMarkPoint,
// the one for a single point to onPointMarked. A row whose signal text does not match is skipped
// without a message, so a change to a parameter list has to be made here too.
void AnalysisHost::wireControlSignals()
{
    if (!m_widget)
        return;
    // Controls offer these by name; a control without one simply has nothing of that kind.
    const struct {
        const char* signal;
        const char* slot;
    } wires[] = {
        {SIGNAL(MarkPoint(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList)),
         SLOT(onMarkPoint(QString, QVector<double>, QVector<double>, LONG, QStringList, SHORT, QStringList))},
        {SIGNAL(UnMarkPoint(QString, LONG, QStringList)), SLOT(onUnMarkPoint(QString, LONG, QStringList))},
        {SIGNAL(HistoryChange(QString, QString, LONG)), SLOT(onHistoryChange(QString, QString, LONG))},
        {SIGNAL(AddArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
         SLOT(onAddArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
        {SIGNAL(UpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL)),
         SLOT(onUpdateArea(QString, SHORT, double, double, LONG, SHORT, BOOL))},
        {SIGNAL(RemoveArea(QString, SHORT, double, double)),
         SLOT(onRemoveArea(QString, SHORT, double, double))},
        {SIGNAL(EnableRangeSelection(BOOL, QString)), SLOT(onEnableRangeSelection(BOOL, QString))},
        {SIGNAL(RangeSelected(QString, double, double)),
         SLOT(onControlRangeSelected(QString, double, double))},
        {SIGNAL(MarkPoint(QString, QString, double, double, QString, SHORT)),
         SLOT(onPointMarked(QString, QString, double, double, QString, SHORT))},
        {SIGNAL(UnMarkPoint(QString, QString, double, double)),
         SLOT(onPointUnmarked(QString, QString, double, double))},
        {SIGNAL(HighlightPoint(QString, QString, double, double, QString, SHORT)),
         SLOT(onPointHighlighted(QString, QString, double, double, QString, SHORT))},
        {SIGNAL(UnHighlightPoint(QString, QString, double, double)),
         SLOT(onPointUnhighlighted(QString, QString, double, double))},
        {SIGNAL(EnablePointSelection(BOOL, QString)), SLOT(onEnablePointSelection(BOOL, QString))},
        {SIGNAL(DataSetSelected(QString)), SLOT(onDataSetSelected(QString))},
        {SIGNAL(SetSelectionPos(double)), SLOT(onSelectionPos(double))},
        {SIGNAL(CalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString)),
         SLOT(onCalculationPerformed(QString, QVector<double>, QVector<double>, LONG, LONG, QString))},
    };
    for (const auto& w : wires) {
        // SIGNAL puts a code digit before the text, which + 1 skips. Normalizing removes the
        // spaces, as indexOfSignal compares with the normalized form. The test before connect
        // avoids a warning for each signal that the control lacks.
        const QByteArray signature = QMetaObject::normalizedSignature(w.signal + 1);
        if (m_widget->metaObject()->indexOfSignal(signature.constData()) >= 0)
            connect(m_widget, w.signal, this, w.slot);
    }
}

// Translates the control's text keys to the label numbers the graph works with. A key that is
// marked again finds its old number, so the graph is given the same label and not a second one.
void AnalysisHost::onMarkPoint(const QString& name, const QVector<double>& x, const QVector<double>& y,
                               LONG count, const QStringList& labels, SHORT markStyle,
                               const QStringList& keys)
{
    const QByteArray set = name.toUtf8();
    // Stops at the shortest of count, x, y and keys: a count of 5 with 3 keys marks 3 points. The
    // labels may be fewer, and a point without one gets an empty text.
    for (LONG i = 0; i < count && i < x.size() && i < y.size() && i < keys.size(); ++i) {
        // The line break keeps set name and key apart: set AB with key C and set A with key BC
        // would otherwise give the same entry.
        const QString key = name + QLatin1Char('\n') + keys[i];
        auto it = m_labels.find(key);
        if (it == m_labels.end())
            it = m_labels.emplace(key, m_nextLabel++).first;
        const QByteArray text = (i < labels.size() ? labels[i] : QString()).toUtf8();
        m_graph->AddPointLabel(set.constData(), it->second, x[i], y[i], text.constData(), markStyle);
    }
    recordEvent(
        QStringLiteral("MarkPoint %1: %2 (%3)").arg(name).arg(count).arg(keys.join(QLatin1Char(' '))));
}

// Goes by the keys alone; count only appears in the event text. Keys that were never marked are
// passed over, and a removed key gets a new number if it is marked again.
void AnalysisHost::onUnMarkPoint(const QString& name, LONG count, const QStringList& keys)
{
    const QByteArray set = name.toUtf8();
    for (const QString& k : keys) {
        const auto it = m_labels.find(name + QLatin1Char('\n') + k);
        if (it == m_labels.end())
            continue;
        m_graph->RemovePointLabel(set.constData(), it->second);
        m_labels.erase(it);
    }
    recordEvent(QStringLiteral("UnMarkPoint %1: %2").arg(name).arg(count));
}

void AnalysisHost::onAddArea(const QString& name, SHORT areaId, double start, double end, LONG colour,
                             SHORT hatch, BOOL zeroBaseline)
{
    // The graph takes the baseline flag before colour and hatch, the signal after them. The
    // temporary made by toUtf8 lives until the end of the statement, so the pointer is good for
    // this call only.
    m_graph->AddArea(name.toUtf8().constData(), areaId, start, end, SHORT(zeroBaseline), colour, hatch);
    recordEvent(QStringLiteral("AddArea %1: %2 (%3 to %4)").arg(name).arg(areaId).arg(start).arg(end));
}

void AnalysisHost::onUpdateArea(const QString& name, SHORT areaId, double start, double end, LONG colour,
                                SHORT hatch, BOOL zeroBaseline)
{
    m_graph->UpdateArea(name.toUtf8().constData(), areaId, start, end, SHORT(zeroBaseline), colour, hatch);
    recordEvent(QStringLiteral("UpdateArea %1: %2 (%3 to %4)").arg(name).arg(areaId).arg(start).arg(end));
}

void AnalysisHost::onRemoveArea(const QString& name, SHORT areaId, double start, double end)
{
    m_graph->RemoveArea(name.toUtf8().constData(), areaId, start, end);
    recordEvent(QStringLiteral("RemoveArea %1: %2").arg(name).arg(areaId));
}

void AnalysisHost::onEnableRangeSelection(BOOL on, const QString& name)
{
    // Flag and name are stored first, because startRangeSelection reads m_rangeName. Point
    // selection writes the same name, so the later of the two signals decides it for both.
    m_rangeSelection = on != FALSE;
    m_rangeName = name;
    recordEvent(QStringLiteral("EnableRangeSelection %1 %2").arg(on).arg(name));
    if (m_rangeSelection)
        startRangeSelection();
    else
        m_graph->ClearHighlight();
}

// Does nothing while there is neither a name nor a spectrum; addTestSpectrum calls it again once
// there is one. The name it falls back to is not stored, so m_rangeName keeps what the control
// sent.
void AnalysisHost::startRangeSelection()
{
    // The control may ask before it holds data: the first spectrum then starts the selection.
    QString name = m_rangeName;
    if (name.isEmpty() && !m_spectra.empty())
        name = m_spectra.front()->name;
    if (!name.isEmpty())
        m_graph->HighlightData(name.toUtf8().constData(), SpectrumGraph::SelectRange);
}

void AnalysisHost::onRangeSelected(LONG, double from, double to)
{
    // Handed to the control's SetRange member, found by name (with the data set's name where the
    // control takes one); a picked point to its PickPoint.
    if (m_widget && m_rangeSelection) {
        // The signature has no spaces because indexOfMethod looks for the normalized text. The
        // longer member is preferred, as it also tells the control which data set the range
        // belongs to.
        if (m_widget->metaObject()->indexOfMethod("SetDataSetRange(QString,double,double)") >= 0)
            QMetaObject::invokeMethod(m_widget, "SetDataSetRange", Q_ARG(QString, m_rangeName),
                                      Q_ARG(double, from), Q_ARG(double, to));
        else
            QMetaObject::invokeMethod(m_widget, "SetRange", Q_ARG(double, from), Q_ARG(double, to));
    }
    // Tested apart from the range flag, so with both on the control gets both calls. A point has
    // one position, hence only from is passed. The name falls back to the first spectrum, the same
    // choice that onEnablePointSelection makes for the highlight.
    if (m_widget && m_pointSelection) {
        const QString name = !m_rangeName.isEmpty() ? m_rangeName
                             : m_spectra.empty()    ? QString()
                                                    : m_spectra.front()->name;
        QMetaObject::invokeMethod(m_widget, "PickPoint", Q_ARG(QString, name), Q_ARG(double, from));
    }
}

// The way back from control to graph: the region moves only while range selection is on and the
// range is for the set being selected, so that another set's range leaves it alone. The event is
// recorded in either case.
void AnalysisHost::onControlRangeSelected(const QString& name, double start, double end)
{
    recordEvent(QStringLiteral("RangeSelected %1: %2 to %3").arg(name).arg(start).arg(end));
    if (m_rangeSelection && name == m_rangeName)
        m_graph->SetRegion(start, end);
}

// Finds or creates the number for a point, with the same key format as onMarkPoint, so both forms
// of the mark signals share one set of numbers. emplace returns a pair, whose first is the
// iterator to the new entry.
LONG AnalysisHost::labelFor(const QString& name, const QString& key)
{
    const QString k = name + QLatin1Char('\n') + key;
    auto it = m_labels.find(k);
    if (it == m_labels.end())
        it = m_labels.emplace(k, m_nextLabel++).first;
    return it->second;
}

void AnalysisHost::onPointMarked(const QString& name, const QString& id, double x, double y,
                                 const QString& label, SHORT mark)
{
    m_graph->AddPointLabel(name.toUtf8().constData(), labelFor(name, id), x, y, label.toUtf8().constData(),
                           mark);
    recordEvent(QStringLiteral("MarkPoint %1: %2 %3").arg(name, id, label));
}

// The id is enough to find the label, so the coordinates are not used. The map entry goes together
// with the label; an unknown id only leaves an event.
void AnalysisHost::onPointUnmarked(const QString& name, const QString& id, double, double)
{
    const auto it = m_labels.find(name + QLatin1Char('\n') + id);
    if (it != m_labels.end()) {
        m_graph->RemovePointLabel(name.toUtf8().constData(), it->second);
        m_labels.erase(it);
    }
    recordEvent(QStringLiteral("UnMarkPoint %1: %2").arg(name, id));
}

void AnalysisHost::onPointHighlighted(const QString& name, const QString& id, double x, double y,
                                      const QString&, SHORT mark)
{
    // A point may be highlighted before it is marked: labelFor then creates its number, and a
    // later mark uses the same one.
    m_graph->HighlightPoint(name.toUtf8().constData(), labelFor(name, id), x, y, mark);
    recordEvent(QStringLiteral("HighlightPoint %1: %2").arg(name, id));
}

void AnalysisHost::onPointUnhighlighted(const QString& name, const QString& id, double, double)
{
    // Uses find and not labelFor, so that an unknown point does not get a number. The entry stays,
    // unlike in onPointUnmarked, because the point can still carry its mark and needs its number
    // when that is removed.
    const auto it = m_labels.find(name + QLatin1Char('\n') + id);
    if (it != m_labels.end())
        m_graph->UnhighlightPoint(name.toUtf8().constData(), it->second);
    recordEvent(QStringLiteral("UnHighlightPoint %1: %2").arg(name, id));
}

// Turning the mode on before any data exists leaves only the flag and the name; addTestSpectrum
// starts the highlight later. Turning it off clears the graph's highlight whichever mode had set
// it.
void AnalysisHost::onEnablePointSelection(BOOL on, const QString& name)
{
    m_pointSelection = on != FALSE;
    m_rangeName = name;
    recordEvent(QStringLiteral("EnablePointSelection %1 %2").arg(on).arg(name));
    if (!m_pointSelection) {
        m_graph->ClearHighlight();
        return;
    }
    const QString set = !name.isEmpty() ? name : m_spectra.empty() ? QString() : m_spectra.front()->name;
    if (!set.isEmpty())
        m_graph->HighlightData(set.toUtf8().constData(), SpectrumGraph::SelectPoint);
}

void AnalysisHost::onDataSetSelected(const QString& name)
{
    recordEvent(QStringLiteral("DataSetSelected %1").arg(name));
    // Points are picked on the data set the control shows.
    if (m_pointSelection) {
        // The stored name has to follow the highlight, because onRangeSelected passes it to
        // PickPoint. Outside point selection it is left alone, as range selection may be using it.
        m_rangeName = name;
        m_graph->HighlightData(name.toUtf8().constData(), SpectrumGraph::SelectPoint);
    }
}

void AnalysisHost::onSelectionPos(double x)
{
    recordEvent(QStringLiteral("SetSelectionPos %1").arg(x));
}

void AnalysisHost::onHistoryChange(const QString& name, const QString& text, LONG)
{
    recordEvent(QStringLiteral("HistoryChange %1: %2").arg(name, text));
}

QStringList AnalysisHost::events() const
{
    QStringList out;
    for (int i = 0; i < m_events->count(); ++i)
        out << m_events->item(i)->text();
    return out;
}

void AnalysisHost::recordEvent(const QString& text)
{
    m_events->addItem(text);
    m_events->scrollToBottom();
}

// Returns the set's name only if the list was created and all three events were accepted,
// otherwise an empty string. The first refusal ends the loop. A refusal reported with 0x00000000
// means that the call itself worked but its result was not a nonzero VT_I4.
QString AnalysisHost::addTestEventList()
{
    // The event table: CreateEventData (4), then AddEventItem (5) of three events.
    ComPtr<IDispatch> dispatch;
    if (!m_object || FAILED(m_object->QueryInterface(IDispatch::iid, dispatch.putVoid())))
        return {};
    using Platform::Com::Variant;
    const int number = m_next++;
    const QString name = QStringLiteral("TestEvents%1.kin?Events|Run %1").arg(number);
    Variant setName = Variant::fromString(name), result;
    HRESULT hr = TevOcx::InvokeMember(dispatch.get(), 4, DISPATCH_METHOD, {&setName}, &result);
    // Today from 09:00, every event 25 minutes longer than the one before.
    const DATE day = DATE(TevUtil::CIntlDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
    const char* texts[] = {"Lamp warm-up", "Blank, cell 1", "Sample \"A\" measured"};
    bool added = SUCCEEDED(hr);
    for (int i = 0; i < 3 && added; ++i) {
        // A DATE counts days, so hours are divided by 24 and minutes by 1440. The second event (i
        // = 1) starts at 10:00 and lasts 20 + 25 = 45 minutes, to 10:45; the third runs from 11:00
        // to 12:10.
        const DATE start = day + (9.0 + i) / 24.0;
        Variant text = Variant::fromString(QString::fromUtf8(texts[i])), from = Variant::fromDouble(start),
                to = Variant::fromDouble(start + (20.0 + 25.0 * i) / 1440.0);
        // A DATE is a double in the same storage of the VARIANT, so changing the type tag is
        // enough.
        from.vt = to.vt = VT_DATE;
        hr = TevOcx::InvokeMember(dispatch.get(), 5, DISPATCH_METHOD, {&setName, &from, &to, &text}, &result);
        added = SUCCEEDED(hr) && result.vt == VT_I4 && result.lVal != 0;
    }
    recordEvent(added ? QStringLiteral("Event list %1").arg(name)
                      : QStringLiteral("Event list refused: 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
    return added ? name : QString();
}

// Picks the way in by class id: the enzyme control has its own method, the controls in the table
// take the course through IDispatch or IOcxData, and others get an event that says so. Returns the
// name of the set, or an empty string if nothing was added.
QString AnalysisHost::addTestTimeCourse()
{
    // The kinetics controls that take a whole time course, and the dispatch id of their AddData
    // (0: the control takes it through IOcxData).
    static const struct {
        CLSID clsid;
        DISPID addData;
    } kCourseControls[] = {
        {makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}"), 12}, // kinetics main table
        {makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}"), 0},  // activity table
    };
    const auto* kind = std::find_if(std::begin(kCourseControls), std::end(kCourseControls),
                                    [this](const auto& k) { return k.clsid == m_clsid; });
    if (m_clsid == makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}"))
        return addTestEnzymeSet();
    ComPtr<IDispatch> dispatch;
    // The order matters: kind is compared with the end before it is read, and m_object is tested
    // before it is queried. The query also fills dispatch, which the call further down needs when
    // addData is not 0.
    if (kind == std::end(kCourseControls) || !m_object ||
        (kind->addData != 0 && FAILED(m_object->QueryInterface(IDispatch::iid, dispatch.putVoid()))) ||
        (kind->addData == 0 && !m_data)) {
        recordEvent(QStringLiteral("Time course: the control takes none"));
        return {};
    }
    const DISPID id = kind->addData;
    const int number = m_next++;
    const QString name = QStringLiteral("TestCourse%1.kin?Courses|Course %1").arg(number);
    // 0 to 60 s every second; the arrays are the host's only for the call (the control copies them).
    std::vector<double> t, a;
    // Both ends are included, which gives 61 points. The absorbance rises by 0.002 times the
    // number per second, so course 1 gains 0.12 over the minute and course 2 gains 0.24, apart
    // from the small ripple.
    for (int i = 0; i <= 60; ++i) {
        t.push_back(i);
        a.push_back(0.1 + 0.002 * number * i + 0.0005 * std::sin(1.7 * i));
    }
    if (id == 0) {
        const QByteArray utf8 = name.toUtf8();
        const HRESULT hr = m_data->AddData(utf8.constData(), t.data(), a.data(), LONG(t.size()), 0);
        recordEvent(
            SUCCEEDED(hr)
                ? QStringLiteral("Time course %1").arg(name)
                : QStringLiteral("Time course refused: 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
        return SUCCEEDED(hr) ? name : QString();
    }
    using Platform::Com::Variant;
    Variant setName = Variant::fromString(name),
            sample = Variant::fromString(QStringLiteral("S%1").arg(number)),
            remarks = Variant::fromString(QString());
    // These only borrow the vectors' storage. VT_BYREF with VT_R8 carries a pointer to the first
    // double and no length, so the number of points is passed separately, and the vectors must not
    // grow before the call is over.
    VARIANT x{}, y{};
    x.vt = VT_BYREF | VT_R8;
    x.pdblVal = t.data();
    y.vt = VT_BYREF | VT_R8;
    y.pdblVal = a.data();
    // The range from start 10 to end 50 lies inside the 0 to 60 s of the simulated course.
    Variant points = Variant::fromLong(LONG(t.size())), yes = Variant::fromLong(TRUE),
            unit = Variant::fromLong(1), wavelength = Variant::fromDouble(340),
            start = Variant::fromDouble(10), end = Variant::fromDouble(50), factor = Variant::fromDouble(1),
            correction = Variant::fromDouble(1);
    Variant result;
    const HRESULT hr = TevOcx::InvokeMember(dispatch.get(), id, DISPATCH_METHOD,
                                            {&setName, &x, &y, &points, &yes, &yes, &unit, &sample,
                                             &wavelength, &start, &end, &factor, &correction, &remarks},
                                            &result);
    // A successful HRESULT only says that the call went through; the control's own answer is in
    // result.
    const bool added = SUCCEEDED(hr) && result.vt == VT_I4 && result.lVal != 0;
    recordEvent(added
                    ? QStringLiteral("Time course %1").arg(name)
                    : QStringLiteral("Time course refused: 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
    return added ? name : QString();
}

// Creates an empty set, then adds one row for each substrate concentration. The simulated courses
// stay here: the control receives only the concentration and the slope worked out from each
// course. Returns the name if every step was accepted, otherwise an empty string.
QString AnalysisHost::addTestEnzymeSet()
{
    // The enzyme analysis control's CreateData (20) and AddActivityData (21).
    constexpr DISPID kCreateData = 20, kAddActivityData = 21;
    ComPtr<IDispatch> dispatch;
    if (!m_object || FAILED(m_object->QueryInterface(IDispatch::iid, dispatch.putVoid()))) {
        recordEvent(QStringLiteral("Time course: the control takes none"));
        return {};
    }
    const int number = m_next++;
    const QString name = QStringLiteral("TestEnzyme%1.enz?Sets|Set %1").arg(number);
    using Platform::Com::Variant;
    // No seeded results: null arrays.
    Variant table = Variant::fromLong(0), setName = Variant::fromString(name), noFlags, none, result;
    // Only the type tags are set, so that the arguments still have the array types. One variant
    // serves for all five arrays of doubles.
    noFlags.vt = VT_BYREF | VT_I4;
    none.vt = VT_BYREF | VT_R8;
    HRESULT hr =
        TevOcx::InvokeMember(dispatch.get(), kCreateData, DISPATCH_METHOD,
                             {&table, &setName, &noFlags, &none, &none, &none, &none, &none}, &result);
    bool made = SUCCEEDED(hr) && result.vt == VT_I4 && result.lVal != 0;
    // One simulated course per substrate concentration (Michaelis-Menten rates, Vmax 0.05 per s
    // and Km 2, with a little noise); each row's v is its course's slope from 10 s to 50 s.
    const double substrates[] = {0.5, 1, 2, 4, 8};
    for (size_t k = 0; made && k < std::size(substrates); ++k) {
        // For set 1 and s = 0.5 this is 0.05 * 0.5 / 2.5 * 1.01 = 0.0101 per s. The last factor
        // makes each set 1 % of the base rate faster than the set numbered one lower, so that sets
        // can be told apart.
        const double s = substrates[k], rate = 0.05 * s / (2 + s) * (1 + 0.01 * number);
        double st = 0, sa = 0, stt = 0, sta = 0;
        int n = 0;
        for (int i = 10; i <= 50; ++i) {
            const double a = 0.1 + rate * i + 0.0005 * std::sin(1.7 * i + double(k));
            st += i;
            sa += a;
            stt += double(i) * i;
            sta += i * a;
            ++n;
        }
        // The least squares slope over 41 points. The divisor cannot be zero, because the times
        // differ: 41 * 42640 - 1230 * 1230 = 235340. The constant 0.1 in each value drops out.
        const double slope = (n * sta - st * sa) / (n * stt - st * st);
        // added is declared inside the loop, so the answer for one row cannot be mistaken for that
        // of the next.
        Variant row = Variant::fromString(QStringLiteral("Course %1-%2").arg(number).arg(k + 1)),
                sv = Variant::fromDouble(s), iv = Variant::fromDouble(0), vv = Variant::fromDouble(slope),
                weight = Variant::fromLong(1), added;
        hr = TevOcx::InvokeMember(dispatch.get(), kAddActivityData, DISPATCH_METHOD,
                                  {&table, &setName, &row, &sv, &iv, &vv, &weight}, &added);
        made = SUCCEEDED(hr) && added.vt == VT_I4 && added.lVal != 0;
    }
    recordEvent(
        made ? QStringLiteral("Enzyme data set %1").arg(name)
             : QStringLiteral("Enzyme data set refused: 0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0')));
    return made ? name : QString();
}

// Gives the same curve to the graph and the control, and keeps it even if the control refuses it,
// since the graph shows it in any case. The result is the name only if the control took the data.
QString AnalysisHost::addTestSpectrum()
{
    auto spectrum = std::make_unique<Spectrum>();
    const int number = m_next++;
    spectrum->name = QStringLiteral("TestSpectrum%1.spc?RawData|Scan %1").arg(number);
    // 400 to 700 nm every 0.5 nm: three absorbance bands on a sloping base.
    for (int i = 0; i <= 600; ++i) {
        const double x = 400.0 + 0.5 * i;
        // Each band falls to 1/e of its height at the divisor's distance from its centre. The
        // middle one moves with the number, to 545 nm for 1 and 550 nm for 2, so that successive
        // spectra differ.
        const double y = 0.1 + 0.0002 * (x - 400.0) + 0.8 * std::exp(-std::pow((x - 450.0) / 8.0, 2)) +
                         0.5 * std::exp(-std::pow((x - 540.0 - 5.0 * number) / 12.0, 2)) +
                         0.3 * std::exp(-std::pow((x - 630.0) / 6.0, 2));
        spectrum->x.push_back(x);
        spectrum->y.push_back(y);
    }
    const QByteArray name = spectrum->name.toUtf8();
    const LONG count = LONG(spectrum->x.size());
    m_graph->AddData(name.constData(), spectrum->x.data(), spectrum->y.data(), count, 2, 0, 0, 0);
    m_graph->AutoScale(TRUE);
    const HRESULT hr =
        m_data ? m_data->AddData(name.constData(), spectrum->x.data(), spectrum->y.data(), count, 2)
               : E_NOINTERFACE;
    recordEvent(
        QStringLiteral("AddData %1: 0x%2").arg(spectrum->name).arg(quint32(hr), 8, 16, QLatin1Char('0')));
    // Has to be read before the move below, which leaves spectrum null. Only S_OK counts here, so
    // another success code such as S_FALSE gives an empty name.
    const QString added = hr == S_OK ? spectrum->name : QString();
    // Moving the unique_ptr does not move the arrays, so the pointers given to AddData stay valid
    // until removeAllData clears m_spectra.
    m_spectra.push_back(std::move(spectrum));
    // Starts a selection that the control asked for before there was data; one already running has
    // a mode other than 0 and is left alone. The spectrum must be in m_spectra by now, as
    // startRangeSelection may take its name from there.
    if (m_rangeSelection && m_graph->selectionMode() == 0)
        startRangeSelection();
    if (m_pointSelection && m_graph->selectionMode() == 0)
        m_graph->HighlightData(name.constData(), SpectrumGraph::SelectPoint);
    return added;
}

// Feeds a calculated curve back as a new data set of the graph and the control. The number from
// m_next keeps names apart when the same set is calculated again. The values are copied into
// m_spectra, because the signal's arrays are only borrowed.
void AnalysisHost::onCalculationPerformed(const QString& name, const QVector<double>& x,
                                          const QVector<double>& y, LONG count, LONG type,
                                          const QString& history)
{
    auto result = std::make_unique<Spectrum>();
    result->name = QStringLiteral("%1 - Result %2").arg(name).arg(m_next++);
    // Cut to what both arrays hold: a count of 5 with 3 x and 4 y values gives 3 points.
    const LONG n = std::min<LONG>(count, LONG(std::min(x.size(), y.size())));
    result->x.assign(x.begin(), x.begin() + n);
    result->y.assign(y.begin(), y.begin() + n);
    const QByteArray key = result->name.toUtf8();
    m_graph->AddData(key.constData(), result->x.data(), result->y.data(), n, type, 0, 0, 0);
    m_graph->AutoScale(TRUE);
    const HRESULT hr = m_data ? m_data->AddData(key.constData(), result->x.data(), result->y.data(), n, type)
                              : E_NOINTERFACE;
    recordEvent(QStringLiteral("CalculationPerformed %1: %2 (AddData 0x%3)")
                    .arg(name, history)
                    .arg(quint32(hr), 8, 16, QLatin1Char('0')));
    m_spectra.push_back(std::move(result));
}

void AnalysisHost::removeAllData()
{
    // The control and the graph let go of their data before m_spectra frees the arrays. Labels are
    // cleared after that, so an unmark signal sent during the removal still finds its entry.
    // m_next and m_nextLabel run on, so later names and label numbers do not repeat earlier ones.
    if (m_data)
        m_data->RemoveAllData();
    m_graph->RemoveAllData();
    m_labels.clear();
    m_spectra.clear();
    recordEvent(QStringLiteral("RemoveAllData"));
}

} // namespace Testing
