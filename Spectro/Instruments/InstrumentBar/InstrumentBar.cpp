/*
 * Keeps the instruments recorded in the registry as entries, one for each tab of a dockable bar,
 * with one of them current. m_entries and m_current are the leading state; the tab control is
 * brought in line with them under m_syncing, so that its own signals are not taken for a user's
 * choice. A switch by tab, menu or name first asks the sinks, then selects, refreshes the report
 * fields and notifies. Locking an entry gives out a cookie, which is then needed to reach the
 * instrument as the current one or to unlock it.
 */
#include "Spectro/Instruments/InstrumentBar/InstrumentBar.h"
#include "Spectro/Instruments/InstrumentBar/DriverInstallation.h"

#include "Container/Glue/GlueServices.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Runtime.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentBarResources.h"
#include "Spectro/Instruments/InstrumentBar/RemoveInstDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStatusTipEvent>

#include <cstring>

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace InstrumentBar {

namespace {

constexpr int kImageSize = 16;
constexpr int kTabInset = 5;

// UTF-8 into a caller's buffer of size bytes: at most size - 1 of them, never half a character,
// always terminated.
void copyName(const QString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const QByteArray bytes = text.toUtf8();
    // A two-byte character and a size of 2 leave room for one byte; bytes[1] is a continuation
    // byte, so n drops to 0 and the caller gets an empty string.
    qsizetype n = std::min<qsizetype>(bytes.size(), size - 1);
    if (n < bytes.size())
        while (n > 0 && (uchar(bytes[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, bytes.constData(), size_t(n));
    buffer[n] = 0;
}

// The interface comes back with a reference that the caller has to release. An entry without a
// driver still gives S_OK, with a null instrument and its name.
HRESULT handOut(const INSTRUMENT_DATA& entry, IUnknown** instrument, char* name, int size)
{
    if (instrument) {
        *instrument = nullptr;
        if (entry.pInstrument)
            entry.pInstrument->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(instrument));
    }
    copyName(entry.strName, name, size);
    return S_OK;
}

void tellOutputWindow(const QString& line)
{
    ComPtr<ITEVContainer> container = Glue::container();
    ComPtr<ITEVOutputWindow> output;
    if (container && SUCCEEDED(container->GetOutputWindow(output.put())) && output)
        output->AddText(Platform::Com::BStr(line + QLatin1Char('\n')).get());
}

void drawInstrument(QPainter& p)
{
    p.setPen(QColor(40, 40, 40));
    p.setBrush(QColor(210, 214, 220));
    p.drawRect(1, 4, 13, 9);
    p.setBrush(QColor(60, 110, 190));
    p.drawRect(3, 6, 5, 3);
    p.setPen(QColor(200, 30, 30));
    p.drawLine(9, 8, 12, 8);
}

} // namespace

// ---- Images ---------------------------------------------------------------------------------------

QIcon defaultInstrumentIcon()
{
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawInstrument(p);
    p.end();
    return QIcon(pm);
}

QPixmap lockOverlay()
{
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 60, 0), 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: 180 * 16 is a half circle, from the right
    // over the top to the left.
    p.drawArc(QRectF(8.5, 6.5, 5, 6), 0, 180 * 16);
    p.setPen(QColor(90, 60, 0));
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(QRectF(7.5, 9.5, 8, 6));
    p.end();
    return pm;
}

QIcon lockedInstrumentIcon()
{
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    drawInstrument(p);
    p.drawPixmap(0, 0, lockOverlay());
    p.end();
    return QIcon(pm);
}

// ---- Sinks ----------------------------------------------------------------------------------------

DWORD CTEVInstrumentBarSinkHolder::Advise(ITEVInstrumentBarSink* sink)
{
    // A cookie is the sink's index, so freed slots are refilled from the highest down and the
    // others keep theirs: with 0 and 1 free of three, the next sink gets 1. A cookie may be 0, and
    // one that was given back can later name another sink.
    for (size_t i = m_sinks.size(); i-- > 0;)
        if (!m_sinks[i]) {
            m_sinks[i] = sink;
            return DWORD(i);
        }
    m_sinks.emplace_back(sink);
    return DWORD(m_sinks.size() - 1);
}

void CTEVInstrumentBarSinkHolder::Unadvise(DWORD cookie)
{
    // The slot is emptied, not erased, which would shift the other cookies; an unknown cookie is
    // ignored.
    if (cookie < m_sinks.size())
        m_sinks[cookie].reset();
}

std::vector<ComPtr<ITEVInstrumentBarSink>> CTEVInstrumentBarSinkHolder::snapshot() const
{
    // The copies hold references, so a sink may advise or unadvise during a notification without
    // upsetting the caller's loop; one that leaves midway is still called in that round.
    std::vector<ComPtr<ITEVInstrumentBarSink>> out;
    for (const auto& s : m_sinks)
        if (s)
            out.push_back(s);
    return out;
}

// ---- Window ---------------------------------------------------------------------------------------

namespace {

// The bar's client area: button face, the tab control 5 pixels in from the left and top.
class BarClient final : public QWidget {
public:
    explicit BarClient(QWidget* parent) : QWidget(parent)
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, pal.color(QPalette::Button));
        setPalette(pal);
    }
    QSize sizeHint() const override { return {230, 31}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The client has no layout, so the tabs are placed here: 230 by 31 gives 225 by 26 at (5,
        // 5). A window smaller than the inset gives size 0, not a negative one.
        if (QWidget* tabs = findChild<QTabBar*>())
            tabs->setGeometry(kTabInset, kTabInset, std::max(0, width() - kTabInset),
                              std::max(0, height() - kTabInset));
    }
};

} // namespace

CInstrumentTabBar::CInstrumentTabBar(CInstrumentBar* bar, QWidget* parent) : QTabBar(parent), m_bar(bar)
{
    setObjectName(QString::number(IDC_INSTRUMENT_TABS));
    setIconSize({kImageSize, kImageSize});
    setExpanding(false);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is down and the status text would not
    // follow the pointer.
    setMouseTracking(true);
    // currentChanged is also emitted when the bar itself moves the selection; OnTabChanged tells
    // the two apart by m_syncing.
    connect(this, &QTabBar::currentChanged, this, [this](int index) { m_bar->OnTabChanged(index); });
}

void CInstrumentTabBar::contextMenuEvent(QContextMenuEvent* e)
{
    const bool byKey = e->reason() == QContextMenuEvent::Keyboard;
    // A mouse click off the tabs gives -1 and so the bar's menu; by key it is the current tab's
    // menu, opened at the centre of that tab.
    const int index = byKey ? currentIndex() : tabAt(e->pos());
    const QPoint at = byKey && index >= 0 ? mapToGlobal(tabRect(index).center()) : e->globalPos();
    std::unique_ptr<QMenu> menu(m_bar->CreateContextMenu(index, this));
    menu->exec(at);
}

void CInstrumentTabBar::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
        contextMenuEvent(&menu);
        return;
    }
    QTabBar::keyPressEvent(e);
}

void CInstrumentTabBar::mouseMoveEvent(QMouseEvent* e)
{
    QTabBar::mouseMoveEvent(e);
    const int index = tabAt(e->position().toPoint());
    // One status event is sent per tab entered, not per pixel moved. Off the tabs the index is -1,
    // for which TabModelName is empty, and that clears the text.
    if (index == m_statusIndex)
        return;
    m_statusIndex = index;
    QStatusTipEvent tip(m_bar->TabModelName(index));
    QCoreApplication::sendEvent(m_bar->mainFrame() ? m_bar->mainFrame() : window(), &tip);
}

void CInstrumentTabBar::leaveEvent(QEvent* e)
{
    QTabBar::leaveEvent(e);
    if (m_statusIndex == -1)
        return;
    m_statusIndex = -1;
    QStatusTipEvent tip{QString()};
    QCoreApplication::sendEvent(m_bar->mainFrame() ? m_bar->mainFrame() : window(), &tip);
}

CInstrumentBarWindow::CInstrumentBarWindow(CInstrumentBar* bar, QWidget* mainFrame)
    : QDockWidget(barString(IDS_INSTRUMENT_BAR), mainFrame), m_bar(bar)
{
    // QMainWindow finds dock widgets by object name when it saves and restores its layout, so this
    // name has to stay the same.
    setObjectName(QStringLiteral("InstrumentBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* client = new BarClient(this);
    m_tabs = new CInstrumentTabBar(bar, client);
    setWidget(client);
    setFocusProxy(m_tabs);
}

void CInstrumentBarWindow::contextMenuEvent(QContextMenuEvent* e)
{
    std::unique_ptr<QMenu> menu(m_bar->CreateContextMenu(-1, this));
    menu->exec(e->globalPos());
}

// ---- Bar ------------------------------------------------------------------------------------------

CInstrumentBar::CInstrumentBar()
{
    m_tokens.AddToken(barString(IDS_TOKEN_ADD), TOKEN_ADD_INSTRUMENT, TRUE);
    m_tokens.AddToken(barString(IDS_TOKEN_REMOVE), TOKEN_REMOVE_INSTRUMENT, TRUE);
    m_tokens.AddToken(barString(IDS_TOKEN_CONFIGURE), TOKEN_CONFIGURE_INSTRUMENT, TRUE);
    // RefreshInfo addresses these by position: 0 name, 1 type, 2 serial numbers.
    m_fieldNames = {barString(IDS_INSTRUMENT_NAME), barString(IDS_INSTRUMENT_TYPE), barString(IDS_SERIAL_NO)};
    for (const QString& f : m_fieldNames)
        m_info[f];
}

CInstrumentBar::~CInstrumentBar()
{
    DestroyWindow();
}

bool CInstrumentBar::CreateWindow(QWidget* mainFrame, UINT)
{
    if (m_window)
        return true;
    CompletePendingInstallations(m_hKey); // installations that met their files in use
    if (!OpenInstrumentManager(m_managerKey, true))
        return false;
    m_mainFrame = mainFrame;
    m_window = new CInstrumentBarWindow(this, mainFrame);
    m_images.clear();
    // The two stock images come first, because InsertInstrument falls back on m_nDefaultImage
    // while the instruments are loaded.
    m_nDefaultImage = AddImage(defaultInstrumentIcon());
    m_nLockedImage = AddImage(lockedInstrumentIcon());
    LoadInstruments();
    if (!m_entries.empty())
        SelectTab(0);
    for (const QString& f : m_fieldNames)
        m_info[f].clear();
    RefreshInfo();
    if (auto* frame = qobject_cast<QMainWindow*>(mainFrame))
        frame->addDockWidget(Qt::BottomDockWidgetArea, m_window);
    return true;
}

void CInstrumentBar::DestroyWindow()
{
    // Tabs and entries go while the window still exists. This also runs from the destructor and
    // without a window; deleting a null pointer then does nothing.
    RemoveAllTabs();
    m_managerKey.close();
    m_images.clear();
    delete m_window.data();
    m_window = nullptr;
}

bool CInstrumentBar::LoadInstruments()
{
    Key manager;
    if (!OpenInstrumentManager(manager, true))
        return false;
    // Names are collected and deleted after the loop: deleting key 2 at once would move key 3 to
    // index 2 while the loop goes on to 3, and it would be skipped.
    QStringList failed, leftOver;
    QString name;
    for (DWORD i = 0; manager.enumKey(i, name) == ERROR_SUCCESS; ++i) {
        // Another program's wizard may be working under its key at this moment.
        if (IsWizardKeyName(name)) {
            if (IsAbandonedWizardKey(name))
                leftOver << name;
            continue;
        }
        if (name.compare(kRenameKeyName, Qt::CaseInsensitive) == 0)
            continue;
        if (!IsUsableInstrumentName(name)) {
            tellOutputWindow(barString(IDS_NAME_NOT_LOADED).arg(name));
            continue;
        }
        Key key;
        INSTRUMENT_DATA entry;
        entry.strName = name;
        if (manager.open(name, key, Access::ReadWrite) == ERROR_SUCCESS && entry.LoadFromKey(key))
            InsertInstrument(entry);
        else
            failed << name;
    }
    for (const QString& n : leftOver)
        manager.deleteTree(n);
    // Only leaves go: a key with subkeys stays and is skipped again at the next start.
    for (const QString& n : failed)
        manager.deleteKey(n);
    return true;
}

int CInstrumentBar::AddImage(const QIcon& icon)
{
    // Images are only appended until the window goes, so an index kept in an entry stays valid; a
    // null icon gives -1.
    if (icon.isNull())
        return -1;
    m_images.append(icon);
    return int(m_images.size() - 1);
}

bool CInstrumentBar::InsertInstrument(const INSTRUMENT_DATA& source)
{
    auto entry = std::make_unique<INSTRUMENT_DATA>(source);
    QIcon small, large;
    // A driver without a small icon gets the default image; an entry without a driver, or whose
    // driver gives no icons, gets -1 and a tab without a picture.
    if (entry->pInstrument && SUCCEEDED(entry->pInstrument->GetIcons(&small, &large))) {
        const int image = AddImage(small);
        entry->nImage = image >= 0 ? image : m_nDefaultImage;
    } else {
        entry->nImage = -1;
    }
    const QString name = entry->strName, type = entry->strType;
    const int image = entry->nImage;
    m_entries.push_back(std::move(entry));
    if (m_current < 0)
        m_current = 0; // the tab control selects the first tab it receives
    if (m_window) {
        // Qt makes the first tab current inside addTab and emits currentChanged; the flag keeps
        // that from being handled as a user's choice. The old value is put back, so guarded
        // sections can nest.
        const bool was = std::exchange(m_syncing, true);
        QTabBar* tabs = m_window->tabs();
        const int index = tabs->addTab(image >= 0 ? m_images[image] : QIcon(), name);
        tabs->setTabToolTip(index, type);
        tabs->setCurrentIndex(m_current);
        m_syncing = was;
    }
    return true;
}

bool CInstrumentBar::DeleteTab(int index)
{
    if (index < 0 || index >= tabCount())
        return false;
    m_entries.erase(m_entries.begin() + index);
    // With three tabs and 2 current, deleting 0 makes it 1, still the same instrument; deleting 2
    // itself makes it 1, the new last one. Deleting a current tab in the middle leaves the index,
    // which now names its successor.
    if (m_entries.empty())
        m_current = -1;
    else if (index < m_current || m_current >= tabCount())
        --m_current;
    if (m_window) {
        const bool was = std::exchange(m_syncing, true);
        m_window->tabs()->removeTab(index);
        if (m_current >= 0)
            m_window->tabs()->setCurrentIndex(m_current);
        m_syncing = was;
    }
    return true;
}

bool CInstrumentBar::RemoveAllTabs()
{
    if (m_entries.empty())
        return false;
    while (!m_entries.empty())
        DeleteTab(0);
    return true;
}

bool CInstrumentBar::GetEntry(int index, INSTRUMENT_DATA** entry) const
{
    // The pointer handed out stays the bar's own. It is valid until the entry is removed, also
    // when others are added, since the list holds its entries by pointer.
    if (index < 0 || index >= tabCount() || !entry)
        return false;
    *entry = m_entries[size_t(index)].get();
    return true;
}

int CInstrumentBar::FindInstrument(const QString& name) const
{
    // Names that differ only in case count as the same, like registry key names.
    for (int i = 0; i < tabCount(); ++i)
        if (m_entries[size_t(i)]->strName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

INSTRUMENT_DATA* CInstrumentBar::currentEntry() const
{
    return m_current >= 0 && m_current < tabCount() ? m_entries[size_t(m_current)].get() : nullptr;
}

void CInstrumentBar::SelectTab(int index)
{
    // Only moves the selection: asking the sinks, RefreshInfo and the notification are up to the
    // caller. With -1 nothing is current, and the tab control is left as it is.
    m_current = index;
    if (m_window && index >= 0) {
        const bool was = std::exchange(m_syncing, true);
        m_window->tabs()->setCurrentIndex(index);
        m_syncing = was;
    }
}

void CInstrumentBar::OnTabChanged(int index)
{
    if (m_syncing || index == m_current || index < 0)
        return;
    // Qt has already moved the tab when this signal arrives, so a refusal has to move it back to
    // m_current.
    if (!CanChangeInstrument()) {
        SelectTab(m_current);
        if (m_window)
            m_window->update();
        return;
    }
    m_current = index;
    RefreshInfo();
    NotifyInstrumentChanged();
}

// ---- Operations -----------------------------------------------------------------------------------

HRESULT CInstrumentBar::GetCurrentInstrument(IUnknown** instrument, char* name, int size)
{
    const INSTRUMENT_DATA* entry = currentEntry();
    if (!entry)
        return TEV_E_NO_INSTRUMENT;
    if (entry->bLocked)
        return TEV_E_INSTRUMENT_LOCKED;
    return handOut(*entry, instrument, name, size);
}

HRESULT CInstrumentBar::GetCurrentInstrumentWithLock(DWORD cookie, IUnknown** instrument, char* name, int size)
{
    const INSTRUMENT_DATA* entry = currentEntry();
    if (!entry)
        return TEV_E_NO_INSTRUMENT;
    // The master cookie opens the entry whether it is locked or not. bLocked is tested as well
    // because UnlockInstrument leaves the cookie at 0, and a caller passing 0 would otherwise
    // match.
    if (cookie != TEV_MASTER_COOKIE && !(entry->bLocked && cookie == entry->dwCookie))
        return TEV_E_WRONG_COOKIE;
    return handOut(*entry, instrument, name, size);
}

HRESULT CInstrumentBar::GetInstrument(const QString& name, IUnknown** instrument)
{
    const int index = FindInstrument(name);
    if (index < 0)
        return TEV_E_NO_INSTRUMENT;
    if (m_entries[size_t(index)]->bLocked)
        return TEV_E_INSTRUMENT_LOCKED;
    return handOut(*m_entries[size_t(index)], instrument, nullptr, 0);
}

HRESULT CInstrumentBar::SelectInstrument(const QString& name)
{
    const int index = FindInstrument(name);
    // An unknown name is refused without asking the sinks. Naming the current instrument again is
    // not filtered out, so it asks and notifies too.
    if (index < 0 || !CanChangeInstrument())
        return E_FAIL;
    SelectTab(index);
    RefreshInfo();
    NotifyInstrumentChanged();
    return S_OK;
}

HRESULT CInstrumentBar::EnumInstruments(REFIID iid, IEnumUnknown** out)
{
    if (!out)
        return E_FAIL;
    *out = nullptr;
    std::vector<ComPtr<IUnknown>> items;
    for (const auto& entry : m_entries) {
        ComPtr<IUnknown> item;
        // Drivers that do not offer iid are left out, so the enumeration can be shorter than the
        // row of tabs; locked ones are included.
        if (entry->pInstrument && SUCCEEDED(entry->pInstrument->QueryInterface(iid, item.putVoid())) && item)
            items.push_back(item);
    }
    ComPtr<IEnumUnknown> e = Platform::Com::makeEnumUnknown(std::move(items));
    if (!e)
        return E_FAIL;
    *out = e.detach();
    return S_OK;
}

HRESULT CInstrumentBar::Advise(ITEVInstrumentBarSink* sink, DWORD* cookie)
{
    if (!sink)
        return S_OK;
    const DWORD c = m_sinks.Advise(sink);
    if (cookie)
        *cookie = c;
    return S_OK;
}

HRESULT CInstrumentBar::Unadvise(DWORD cookie)
{
    m_sinks.Unadvise(cookie);
    return S_OK;
}

HRESULT CInstrumentBar::LockInstrument(const QString& name, DWORD* cookie)
{
    const int index = FindInstrument(name);
    if (index < 0)
        return TEV_E_NO_INSTRUMENT;
    INSTRUMENT_DATA& entry = *m_entries[size_t(index)];
    if (entry.bLocked)
        return TEV_E_INSTRUMENT_LOCKED;
    // 0 and the master cookie are never handed out.
    do
        ++m_dwLockCounter;
    while (m_dwLockCounter == 0 || m_dwLockCounter == TEV_MASTER_COOKIE);
    if (cookie)
        *cookie = m_dwLockCounter;
    entry.bLocked = true;
    entry.dwCookie = m_dwLockCounter;
    MarkLocked(index);
    return S_OK;
}

HRESULT CInstrumentBar::UnlockInstrument(const QString& name, DWORD cookie)
{
    const int index = FindInstrument(name);
    if (index < 0)
        return TEV_E_NO_INSTRUMENT;
    INSTRUMENT_DATA& entry = *m_entries[size_t(index)];
    if (!entry.bLocked)
        return TEV_E_INSTRUMENT_NOT_LOCKED;
    // The master cookie is not accepted here; it takes the one LockInstrument gave out for this
    // lock.
    if (cookie != entry.dwCookie)
        return TEV_E_WRONG_COOKIE;
    entry.bLocked = false;
    entry.dwCookie = 0;
    RestoreImage(index);
    NotifyInstrumentUpdated();
    return S_OK;
}

void CInstrumentBar::MarkLocked(int index)
{
    if (!m_window)
        return;
    // The lock is drawn over the entry's own picture into a new image. nImage is not changed, so
    // that RestoreImage can bring the old picture back.
    const INSTRUMENT_DATA& entry = *m_entries[size_t(index)];
    QPixmap pm(kImageSize, kImageSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (entry.nImage >= 0 && entry.nImage < m_images.size())
        p.drawPixmap(0, 0, m_images[entry.nImage].pixmap(kImageSize, kImageSize));
    p.drawPixmap(0, 0, lockOverlay());
    p.end();
    const int image = AddImage(QIcon(pm));
    m_window->tabs()->setTabIcon(index, m_images[image >= 0 ? image : m_nLockedImage]);
}

void CInstrumentBar::RestoreImage(int index)
{
    if (!m_window)
        return;
    const int image = m_entries[size_t(index)]->nImage;
    m_window->tabs()->setTabIcon(index, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
}

HRESULT CInstrumentBar::IsVisible()
{
    // isHidden reports only the bar's own state, so the bar counts as visible while its main frame
    // is hidden.
    return m_window && !m_window->isHidden() ? S_OK : S_FALSE;
}

HRESULT CInstrumentBar::Show(BOOL show)
{
    if (!m_mainFrame || !m_window)
        return E_UNEXPECTED;
    m_window->setVisible(show != FALSE);
    return S_OK;
}

HRESULT CInstrumentBar::GetInstrumentInfo(const QString& name, char* type, int size, VARIANT* serialNumbers)
{
    const int index = FindInstrument(name);
    if (index < 0)
        return TEV_E_NO_INSTRUMENT;
    INSTRUMENT_DATA& entry = *m_entries[size_t(index)];
    QVector<SERIAL_NO_DATA> items;
    if (!entry.ReadSerialNumbers(items))
        return TEV_E_NO_INSTRUMENT;
    copyName(entry.strType, type, size);
    if (serialNumbers) {
        // Labels and numbers alternate: two serial numbers give four elements, label, number,
        // label, number.
        SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, ULONG(items.size() * 2));
        if (!array)
            return E_OUTOFMEMORY;
        LONG i = 0;
        for (const SERIAL_NO_DATA& item : items)
            for (const QString& text : {item.label, item.number}) {
                Platform::Com::BStr b(text);
                // The array stores its own copy of the string, so b frees the one it made.
                SafeArrayPutElement(array, &i, b.get());
                ++i;
            }
        // VariantInit does not free earlier contents, so the caller passes an empty variant; it
        // owns the array afterwards.
        VariantInit(serialNumbers);
        serialNumbers->vt = VT_ARRAY | VT_BSTR;
        serialNumbers->parray = array;
    }
    return S_OK;
}

bool CInstrumentBar::AddNewInstrument(const INSTRUMENT_DATA& source, const QVector<SERIAL_NO_DATA>& serials)
{
    if (!source.pInstrument || FindInstrument(source.strName) >= 0)
        return false;
    INSTRUMENT_DATA entry = source;
    entry.SaveComName();
    entry.WriteSerialNumbers(serials);
    // Taken before InsertInstrument, which makes the first entry current; only in that case has
    // the current instrument changed, and the sinks hear of that before the addition.
    const bool hadCurrent = m_current >= 0;
    InsertInstrument(entry);
    if (!hadCurrent) {
        RefreshInfo();
        NotifyInstrumentChanged();
    }
    NotifyInstrumentAdded(entry.strName);
    return true;
}

bool CInstrumentBar::RemoveInstrumentByName(const QString& name)
{
    const int index = FindInstrument(name);
    if (index < 0)
        return false;
    const QString removed = m_entries[size_t(index)]->strName;
    if (index == m_current) {
        CanChangeInstrument(); // asked, not obeyed: the removal goes on
        // The selection leaves the entry before it is deleted, so that sinks told of the change
        // find the new current instrument. Removing tab 0 of three selects 1, and DeleteTab then
        // counts it down to 0; with a single tab it is -1 and the fields are emptied.
        if (index != 0)
            SelectTab(0);
        else
            SelectTab(tabCount() > 1 ? 1 : -1);
        RefreshInfo();
        NotifyInstrumentChanged();
    }
    // Sent while the entry still exists, so a sink can still look it up by name.
    NotifyInstrumentRemoved(removed);
    m_entries[size_t(index)]->DeleteFromRegistry();
    DeleteTab(index);
    if (m_current >= 0)
        RefreshInfo();
    return true;
}

bool CInstrumentBar::RunRemoveDialog(QWidget* parent)
{
    CRemoveInstDlg dialog(parent);
    for (const auto& entry : m_entries)
        if (!entry->bLocked)
            dialog.m_names << entry->strName;
    if (dialog.DoModal() != IDOK || dialog.m_chosen.isEmpty())
        return false;
    return RemoveInstrumentByName(dialog.m_chosen);
}

// ---- Sinks ----------------------------------------------------------------------------------------

bool CInstrumentBar::CanChangeInstrument()
{
    bool allowed = true;
    // Every sink is asked, even after one has refused. Anything but S_OK is a refusal, S_FALSE and
    // errors alike; with no sinks the change is allowed.
    for (const auto& sink : m_sinks.snapshot())
        if (sink->CanChangeInstrument() != S_OK)
            allowed = false;
    return allowed;
}

void CInstrumentBar::NotifyInstrumentChanged()
{
    for (const auto& sink : m_sinks.snapshot())
        sink->OnInstrumentChanged();
}

void CInstrumentBar::NotifyInstrumentAdded(const QString& name)
{
    const QByteArray n = name.toUtf8();
    for (const auto& sink : m_sinks.snapshot())
        sink->OnInstrumentAdded(n.constData());
}

void CInstrumentBar::NotifyInstrumentRemoved(const QString& name)
{
    const QByteArray n = name.toUtf8();
    for (const auto& sink : m_sinks.snapshot())
        sink->OnInstrumentRemoved(n.constData());
}

void CInstrumentBar::NotifyInstrumentUpdated()
{
    for (const auto& sink : m_sinks.snapshot())
        sink->OnInstrumentUpdated();
}

// ---- Rights and report fields ---------------------------------------------------------------------

BOOL CInstrumentBar::IsTokenEnabled(int id) const
{
    if (id < 0)
        return FALSE;
    const TevUtil::CTevSecurityToken* token = m_tokens.Find(UINT(id));
    return token && token->m_bEnabled ? TRUE : FALSE;
}

QString CInstrumentBar::fieldText(const QString& name)
{
    // An unknown name gives an empty text and adds an empty field of that name.
    return m_info[name];
}

void CInstrumentBar::RefreshInfo()
{
    INSTRUMENT_DATA* entry = currentEntry();
    QString serials;
    if (entry) {
        QVector<SERIAL_NO_DATA> items;
        entry->ReadSerialNumbers(items);
        // Each serial number becomes one line, its label and number parted by a tab; without a
        // current entry all three fields end up empty.
        for (const SERIAL_NO_DATA& item : items)
            serials += item.label + QLatin1Char('\t') + item.number + QLatin1Char('\n');
    }
    m_info[m_fieldNames[0]] = entry ? entry->strName : QString();
    m_info[m_fieldNames[1]] = entry ? entry->strType : QString();
    m_info[m_fieldNames[2]] = serials;
}

// ---- Context menu ---------------------------------------------------------------------------------

bool CInstrumentBar::IsConfigureEnabled() const
{
    const INSTRUMENT_DATA* current = currentEntry();
    return IsTokenEnabled(TOKEN_CONFIGURE_INSTRUMENT) && !(current && current->bLocked);
}

QMenu* CInstrumentBar::CreateContextMenu(int tabIndex, QWidget* parent)
{
    auto* menu = new QMenu(barString(tabIndex >= 0 ? IDR_TAB_MENU : IDR_BAR_MENU), parent);
    menu->setObjectName(QString::number(tabIndex >= 0 ? IDR_TAB_MENU : IDR_BAR_MENU));
    auto add = [menu](UINT id) {
        QAction* a = menu->addAction(barString(id));
        a->setObjectName(QString::number(id));
        a->setProperty("commandId", id);
        return a;
    };
    if (tabIndex >= 0) {
        // OnActivate and OnConfigure take no argument; they work on the tab remembered here.
        m_nClickedTab = tabIndex;
        QObject::connect(add(ID_INSTRUMENT_ACTIVATE), &QAction::triggered, menu, [this] { OnActivate(); });
        QAction* configure = add(ID_INSTRUMENT_CONFIGURE);
        configure->setEnabled(IsConfigureEnabled());
        QObject::connect(configure, &QAction::triggered, menu, [this] { OnConfigure(); });
        menu->addSeparator();
    }
    // The actions hold a guarded pointer, which turns null if the window is deleted while the menu
    // is open.
    QPointer<CInstrumentBarWindow> window = m_window;
    QAction* docking = add(ID_BAR_ALLOW_DOCKING);
    docking->setCheckable(true);
    docking->setChecked(window && window->allowedAreas() != Qt::NoDockWidgetArea);
    QObject::connect(docking, &QAction::triggered, menu, [window](bool allow) {
        if (!window)
            return;
        // Without an allowed area the bar cannot be docked, so it is made to float at once;
        // allowing docking again leaves it where it is. The check mark is read from the allowed
        // areas, so no separate flag is kept.
        window->setAllowedAreas(allow ? Qt::AllDockWidgetAreas : Qt::NoDockWidgetArea);
        if (!allow)
            window->setFloating(true);
    });
    QObject::connect(add(ID_BAR_HIDE), &QAction::triggered, menu, [window] {
        if (window)
            window->hide();
    });
    return menu;
}

void CInstrumentBar::OnActivate()
{
    // Tabs can have gone while the menu was open, so the index is tested again; activating the
    // current tab does nothing.
    if (m_nClickedTab < 0 || m_nClickedTab >= tabCount() || m_nClickedTab == m_current)
        return;
    if (!CanChangeInstrument())
        return;
    SelectTab(m_nClickedTab);
    RefreshInfo();
    NotifyInstrumentChanged();
}

void CInstrumentBar::OnConfigure()
{
    if (!IsTokenEnabled(TOKEN_CONFIGURE_INSTRUMENT) || m_nClickedTab < 0 || m_nClickedTab >= tabCount())
        return;
    // A reference of its own keeps the driver alive during the dialog, even if the entry is
    // removed meanwhile.
    const ComPtr<ISpectroInstrument> driver = m_entries[size_t(m_nClickedTab)]->pInstrument;
    if (driver)
        driver->ShowConfigDialog(nullptr);
}

QString CInstrumentBar::TabModelName(int index) const
{
    return index >= 0 && index < tabCount() ? m_entries[size_t(index)]->strType : QString();
}

} // namespace InstrumentBar
