/*
 * Hands out a presets page and a separate interface object for it, each holding a counted
 * reference to the fake that made them. CreatePage builds the pair, and the interface then copies
 * the items and modules it is given into the fake, where a test can read them after the page is
 * gone. GetReportPath answers from the reports table and notes what it was asked.
 */
#include "Testing/ContainerFakes/ContainerFakes.h"

#include "Common/TevUI/PropertySheet.h"

#include <QPixmap>

namespace Testing {

namespace {

// A page's interface: it tells the extension what it was given while the extension lives.
class FakePresetsPageFace : public ComObject<IPrintPresetsPPG> {
public:
    explicit FakePresetsPageFace(FakePrintPresets* owner) : m_owner(owner) { ++m_owner->interfacesAlive; }
    // The body runs before m_owner is released, so the owner still exists here even if this held
    // its last reference.
    ~FakePresetsPageFace() override { --m_owner->interfacesAlive; }

    HRESULT AddItems(const QPixmap* images, const QStringList& names, const QStringList& keys) override
    {
        // Names and keys pile up over several calls, while the image size is that of the last
        // call, or an invalid QSize when no images came.
        m_owner->itemNames += names;
        m_owner->itemKeys += keys;
        m_owner->itemImageSize = images ? images->size() : QSize();
        return S_OK;
    }
    HRESULT SetModule(const CLSID* module) override
    {
        if (module)
            m_owner->modulesSet.push_back(*module);
        return m_owner->setModuleResult;
    }

private:
    ComPtr<FakePrintPresets> m_owner;
};

class FakePresetsPage : public CPropertyPage {
public:
    explicit FakePresetsPage(FakePrintPresets* owner) : m_owner(owner)
    {
        setWindowTitle(QStringLiteral("Print Presets"));
        ++m_owner->pagesAlive;
    }
    ~FakePresetsPage() override { --m_owner->pagesAlive; }

private:
    ComPtr<FakePrintPresets> m_owner;
};

} // namespace

HRESULT FakePrintPresets::CreatePage(QWidget** page, IPrintPresetsPPG** presets)
{
    if (!page || !presets)
        return E_POINTER;
    *page = nullptr;
    *presets = nullptr;
    // A scripted failure leaves both outputs null and does not count in pagesMade.
    if (FAILED(createPageResult))
        return createPageResult;
    ++pagesMade;
    *page = new FakePresetsPage(this);
    auto* face = new FakePresetsPageFace(this);
    face->AddRef(); // the caller's reference
    *presets = face;
    return createPageResult;
}

BOOL FakePrintPresets::GetReportPath(const CLSID* module, const QString& itemKey, QString* path)
{
    askedKeys << itemKey;
    if (module)
        askedModules.push_back(*module);
    // An unknown key gives an empty path, still with TRUE.
    if (path) {
        const auto found = reports.find(itemKey);
        *path = found != reports.end() ? found->second : QString();
    }
    return TRUE;
}

} // namespace Testing
