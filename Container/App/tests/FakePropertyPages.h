// Property pages and objects for the pinned sheet's tests: pages made by class id that record what
// the sheet asks of them, with an edit box that reports the page dirty as the user types, an
// editable combo box, and an Apply that the test can make fail.
#pragma once

#include "Platform/Com/Activation.h"
#include "Platform/Com/PropertyPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace PageTesting {

inline constexpr CLSID CLSID_GeneralPage = makeGuid("{7A0C5E11-3B52-4E6A-9C0D-2F41A6B8D301}");
inline constexpr CLSID CLSID_ScalePage = makeGuid("{7A0C5E11-3B52-4E6A-9C0D-2F41A6B8D302}");
inline constexpr CLSID CLSID_BrokenPage = makeGuid("{7A0C5E11-3B52-4E6A-9C0D-2F41A6B8D303}");

class FakePage;
// The pages alive, oldest first.
inline std::vector<FakePage*>& livePages()
{
    static std::vector<FakePage*> pages;
    return pages;
}

class FakePage : public Platform::Com::ComObject<IPropertyPage> {
public:
    QString title;
    QSize size;
    bool dirty = false;
    bool failApply = false;
    int applies = 0;
    std::vector<IUnknown*> objects;
    ComPtr<IPropertyPageSite> site;
    QPointer<QWidget> widget;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;

    FakePage(QString t, QSize s) : title(std::move(t)), size(s) { livePages().push_back(this); }
    ~FakePage() override
    {
        delete widget.data();
        std::erase(livePages(), this);
    }

    HRESULT SetPageSite(IPropertyPageSite* s) override
    {
        site = s;
        return S_OK;
    }
    HRESULT Activate(QWidget* parent) override
    {
        widget = new QWidget(parent);
        widget->setObjectName(title);
        auto* layout = new QVBoxLayout(widget);
        edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("edit"));
        combo = new QComboBox(widget);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("Red"), QStringLiteral("Green"), QStringLiteral("Blue")});
        layout->addWidget(edit);
        layout->addWidget(combo);
        QObject::connect(edit, &QLineEdit::textEdited, widget, [this] { reportDirty(); });
        widget->show();
        return S_OK;
    }
    HRESULT Deactivate() override
    {
        delete widget.data();
        return S_OK;
    }
    HRESULT GetPageInfo(PROPPAGEINFO* info) override
    {
        info->title = title;
        info->size = size;
        return S_OK;
    }
    HRESULT SetObjects(ULONG count, IUnknown** o) override
    {
        objects.assign(o, o + count);
        return S_OK;
    }
    HRESULT IsPageDirty() override { return dirty ? S_OK : S_FALSE; }
    HRESULT Apply() override
    {
        ++applies;
        if (failApply)
            return E_FAIL;
        dirty = false;
        return S_OK;
    }
    HRESULT Help(const QString&) override { return E_NOTIMPL; }
    QWidget* Widget() override { return widget; }

    // The page's values changed: it tells its site, as a page does.
    void reportDirty()
    {
        dirty = true;
        if (site)
            site->OnStatusChange(PROPPAGESTATUS_DIRTY);
    }
};

struct GeneralPage : FakePage {
    GeneralPage() : FakePage(QStringLiteral("General"), QSize(240, 90)) {}
};
struct ScalePage : FakePage {
    ScalePage() : FakePage(QStringLiteral("Scale"), QSize(300, 140)) {}
};
// A page that gives no information: the sheet leaves it out.
struct BrokenPage : FakePage {
    BrokenPage() : FakePage(QStringLiteral("Broken"), QSize(10, 10)) {}
    HRESULT GetPageInfo(PROPPAGEINFO*) override { return E_FAIL; }
};
struct FontPage : FakePage {
    FontPage() : FakePage(QStringLiteral("Font"), QSize(260, 120)) {}
};

// An object naming its pages; without hasPages it does not answer ISpecifyPropertyPages.
class FakeObject : public Platform::Com::ComObject<ISpecifyPropertyPages> {
public:
    static ComPtr<FakeObject> create(std::vector<CLSID> pages, bool hasPages = true)
    {
        auto o = ComPtr<FakeObject>(new FakeObject);
        o->pages = std::move(pages);
        o->hasPages = hasPages;
        return o;
    }
    std::vector<CLSID> pages;
    bool hasPages = true;

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == ISpecifyPropertyPages::iid && !hasPages) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        return ComObject::QueryInterface(riid, ppv);
    }
    HRESULT GetPages(CAUUID* out) override
    {
        out->cElems = ULONG(pages.size());
        out->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID) * std::max<size_t>(1, pages.size())));
        std::copy(pages.begin(), pages.end(), out->pElems);
        return S_OK;
    }
};

// Registers the page classes once for the process; the font page stands in for the stock one
// unless that is registered already.
inline void registerFakePages()
{
    static const bool done = [] {
        DWORD cookie = 0;
        CoRegisterClassObject(CLSID_GeneralPage, new Platform::Com::ClassFactory<GeneralPage>, &cookie);
        CoRegisterClassObject(CLSID_ScalePage, new Platform::Com::ClassFactory<ScalePage>, &cookie);
        CoRegisterClassObject(CLSID_BrokenPage, new Platform::Com::ClassFactory<BrokenPage>, &cookie);
        ComPtr<IPropertyPage> stock;
        if (FAILED(CoCreateInstance(CLSID_StockFontPage, stock)))
            CoRegisterClassObject(CLSID_StockFontPage, new Platform::Com::ClassFactory<FontPage>, &cookie);
        return true;
    }();
    (void)done;
}

} // namespace PageTesting
