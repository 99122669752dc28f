// The control base: what a control that overrides nothing answers through IOcxData and
// IOcxDecimal, the shared identity and lifetime of the interfaces, the automation road to the
// same operations, the show and hide verbs and the registry settings interface.
#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include "Common/TevOcx/DispatchTable.h"
#include "Testing/TestEnvironment.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace SpectroControl;
using Platform::Com::Variant;

namespace {

constexpr CLSID kTestClsid = makeGuid("{8B1F0C37-2E54-4A96-B0D3-6C7E91A2F455}");

// Overrides nothing: every answer is the base's.
class BareControl : public CSpectroControl {
public:
    explicit BareControl(bool* destroyed = nullptr) : m_destroyed(destroyed) {}
    ~BareControl() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    CLSID GetControlClassID() const override { return kTestClsid; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Bare"); }

private:
    bool* m_destroyed;
};

// Keeps data sets by name, refuses a name it holds, and offers AddData and the decimal places
// through automation as the analysis controls do.
class KeepingControl : public BareControl {
public:
    enum : DISPID { DISPID_ADDDATA = 20, DISPID_REMOVEALLDATA = 16, DISPID_XDECIMALS = 5 };

    BOOL AddData(const char* name, double* x, double* y, LONG count, LONG mode) override
    {
        if (!name || sets.count(name))
            return FALSE;
        sets[name] = {x, y, count, mode};
        return TRUE;
    }
    void RemoveAllData() override { sets.clear(); }
    BOOL SetXDecimalPoints(SHORT places) override
    {
        if (places < 0 || places > 9)
            return FALSE;
        xPlaces = places;
        return TRUE;
    }
    SHORT GetXDecimalPoints() { return xPlaces; }
    void PutXDecimalPoints(SHORT places) { SetXDecimalPoints(places); }
    BOOL GetSelectedData(QString* name) override
    {
        if (selected.isEmpty())
            return FALSE;
        *name = selected;
        return TRUE;
    }

    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        using Table = TevOcx::DispatchTable<KeepingControl>;
        static const Table table{
            Table::method<&CSpectroControl::AddData>(DISPID_ADDDATA, "AddData"),
            Table::method<&CSpectroControl::RemoveAllData>(DISPID_REMOVEALLDATA, "RemoveAllData"),
            Table::property<&KeepingControl::GetXDecimalPoints, &KeepingControl::PutXDecimalPoints>(
                DISPID_XDECIMALS, "XDecimalPoints"),
        };
        if (table.contains(id))
            return table.Invoke(*this, id, flags, params, result);
        return CSpectroControl::Invoke(id, flags, params, result);
    }

    struct Set {
        double* x;
        double* y;
        LONG count;
        LONG mode;
        bool operator==(const Set&) const = default;
    };
    std::map<std::string, Set> sets;
    SHORT xPlaces = 2;
    QString selected;

    // Verbs seen.
    int shows = 0, hides = 0;

protected:
    void OnShowVerb() override { ++shows; }
    void OnHideVerb() override { ++hides; }
};

template <class I> ComPtr<I> query(IUnknown* object)
{
    ComPtr<I> out;
    EXPECT_EQ(object->QueryInterface(I::iid, reinterpret_cast<void**>(out.put())), S_OK);
    return out;
}

class SpectroControlTest : public Testing::TempEnvTest {};

// --- a control that overrides nothing -------------------------------------------------------------

struct DataCall {
    const char* name;
    HRESULT (*call)(IOcxData&);
    HRESULT expected;
};

double gX[2] = {1, 2}, gY[2] = {3, 4};

const DataCall kDataCalls[] = {
    {"RenameData", [](IOcxData& d) { return d.RenameData("a?s|d", "b?s|d"); }, E_NOTIMPL},
    {"AddData", [](IOcxData& d) { return d.AddData("a?s|d", gX, gY, 2, 2); }, E_NOTIMPL},
    {"RemoveAllData", [](IOcxData& d) { return d.RemoveAllData(); }, S_OK},
    {"RemoveData", [](IOcxData& d) { return d.RemoveData("a?s|d"); }, E_NOTIMPL},
    {"GetDataSetIUnk",
     [](IOcxData& d) {
         IUnknown* out = reinterpret_cast<IUnknown*>(0x1);
         const HRESULT hr = d.GetDataSetIUnk("a?s|d", &out);
         EXPECT_EQ(out, reinterpret_cast<IUnknown*>(0x1)); // untouched
         return hr;
     },
     E_NOTIMPL},
    {"GetSelectedData",
     [](IOcxData& d) {
         char buffer[8] = "x";
         const HRESULT hr = d.GetSelectedData(buffer, sizeof buffer);
         EXPECT_STREQ(buffer, "");
         return hr;
     },
     S_FALSE},
    {"SelectData", [](IOcxData& d) { return d.SelectData("a?s|d"); }, E_NOTIMPL},
    {"FreeDataMemory", [](IOcxData& d) { return d.FreeDataMemory("a?s|d", TRUE); }, E_NOTIMPL},
    {"SetDataSetNameFormat", [](IOcxData& d) { return d.SetDataSetNameFormat(3); }, E_NOTIMPL},
};

TEST_F(SpectroControlTest, ABareControlRefusesEveryDataOperationButTheTwoThatCannotFail)
{
    ComPtr<BareControl> control(new BareControl);
    const ComPtr<IOcxData> data = query<IOcxData>(control.get());
    ASSERT_TRUE(data);
    for (const DataCall& c : kDataCalls)
        EXPECT_EQ(c.call(*data), c.expected) << c.name;
    const ComPtr<IOcxDecimal> decimal = query<IOcxDecimal>(control.get());
    ASSERT_TRUE(decimal);
    EXPECT_EQ(decimal->SetXDecimalPoints(3), E_NOTIMPL);
    EXPECT_EQ(decimal->SetYDecimalPoints(3), E_NOTIMPL);
}

TEST_F(SpectroControlTest, TheInterfacesShareTheControlsIdentityAndCount)
{
    bool destroyed = false;
    BareControl* raw = new BareControl(&destroyed);
    ComPtr<IDispatch> control(raw);
    IOcxData* data = query<IOcxData>(raw).detach();
    IOcxDecimal* decimal = query<IOcxDecimal>(raw).detach();

    // Each interface leads back to the same object and to each other.
    ComPtr<IUnknown> fromData, fromDecimal, fromControl;
    ASSERT_EQ(data->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(fromData.put())), S_OK);
    ASSERT_EQ(decimal->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(fromDecimal.put())), S_OK);
    ASSERT_EQ(raw->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(fromControl.put())), S_OK);
    EXPECT_EQ(fromData.get(), fromControl.get());
    EXPECT_EQ(fromDecimal.get(), fromControl.get());
    EXPECT_TRUE(query<IOcxDecimal>(data));
    EXPECT_TRUE(query<IOcxData>(decimal));
    fromData = fromDecimal = fromControl = nullptr;

    // AddRef and Release through either interface move the control's own count.
    const ULONG base = raw->AddRef();
    raw->Release();
    EXPECT_EQ(data->AddRef(), base);
    EXPECT_EQ(decimal->AddRef(), base + 1);
    EXPECT_EQ(data->Release(), base);
    EXPECT_EQ(decimal->Release(), base - 1);

    // The last reference goes through IOcxDecimal and takes the control with it.
    control = nullptr;
    data->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(decimal->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

// --- the two roads to one operation -----------------------------------------------------------------

Variant refDouble(double* p)
{
    Variant v;
    v.vt = VT_BYREF | VT_R8;
    v.pdblVal = p;
    return v;
}

// AddData through Invoke: arguments last first.
HRESULT invokeAddData(KeepingControl& control, const char* name, double* x, double* y, LONG count, LONG mode,
                      LONG& answer)
{
    Variant args[5] = {Variant::fromLong(mode), Variant::fromLong(count), refDouble(y), refDouble(x),
                       Variant::fromString(QString::fromUtf8(name))};
    DISPPARAMS params{args, nullptr, 5, 0};
    Variant result;
    const HRESULT hr = control.Invoke(KeepingControl::DISPID_ADDDATA, DISPATCH_METHOD, &params, &result);
    answer = result.lVal;
    return hr;
}

TEST_F(SpectroControlTest, AddDataThroughTheInterfaceAndThroughAutomationAgree)
{
    double x[3] = {500, 501, 502}, y[3] = {0.1, 0.2, 0.3};
    const char* names[] = {"/data/a.spc?Raw|Scan 1", "/data/a.spc?Raw|Scan 1", "/data/b.spc?Raw|Scan 1"};

    ComPtr<KeepingControl> byInterface(new KeepingControl), byInvoke(new KeepingControl);
    const ComPtr<IOcxData> data = query<IOcxData>(byInterface.get());
    for (const char* name : names) {
        const HRESULT hr = data->AddData(name, x, y, 3, 2);
        LONG answer = -1;
        ASSERT_EQ(invokeAddData(*byInvoke, name, x, y, 3, 2, answer), S_OK);
        EXPECT_EQ(hr == S_OK, answer != 0) << name;
        EXPECT_TRUE(hr == S_OK || hr == E_NOTIMPL) << name;
    }
    EXPECT_EQ(byInterface->sets.size(), 2u); // the duplicate was refused on both roads
    EXPECT_EQ(byInterface->sets, byInvoke->sets);
    EXPECT_EQ(byInvoke->sets.at(names[0]).x, x); // kept by reference, not copied
}

TEST_F(SpectroControlTest, DecimalPlacesThroughTheInterfaceAndTheProperty)
{
    ComPtr<KeepingControl> control(new KeepingControl);
    const ComPtr<IOcxDecimal> decimal = query<IOcxDecimal>(control.get());
    EXPECT_EQ(decimal->SetXDecimalPoints(4), S_OK);
    EXPECT_EQ(decimal->SetXDecimalPoints(12), E_NOTIMPL); // refused: the count stays
    Variant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(control->Invoke(KeepingControl::DISPID_XDECIMALS, DISPATCH_PROPERTYGET, &none, &result), S_OK);
    EXPECT_EQ(result.iVal, 4);
}

// --- the selected data set --------------------------------------------------------------------------

TEST_F(SpectroControlTest, GetSelectedDataCopiesTheNameAndSaysWhenItHadToCutIt)
{
    ComPtr<KeepingControl> control(new KeepingControl);
    const ComPtr<IOcxData> data = query<IOcxData>(control.get());
    struct {
        QString selected;
        UINT size;
        HRESULT expected;
        const char* text;
    } const cases[] = {
        {QString(), 16, S_FALSE, ""},
        {QStringLiteral("f?s|Probe"), 16, S_OK, "f?s|Probe"},
        {QStringLiteral("f?s|Probe"), 10, S_OK, "f?s|Probe"},
        {QStringLiteral("f?s|Probe"), 9, S_FALSE, "f?s|Prob"},
        {QStringLiteral("f?s|Größe"), 8, S_FALSE, "f?s|Gr"}, // not inside the two bytes of "ö"
    };
    for (const auto& c : cases) {
        control->selected = c.selected;
        char buffer[32];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(data->GetSelectedData(buffer, c.size), c.expected) << c.size;
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(data->GetSelectedData(nullptr, 8), E_INVALIDARG);
    char one[1];
    EXPECT_EQ(data->GetSelectedData(one, 0), E_INVALIDARG);
}

// --- data-set objects ------------------------------------------------------------------------------

// Hands out counted objects for the names it holds; loads make the names they need.
class ObjectControl : public BareControl {
public:
    BOOL GetDataSetIUnk(const char* name, IUnknown** object) override
    {
        const auto it = objects.find(name ? name : "");
        if (it == objects.end())
            return FALSE;
        *object = it->second.get();
        (*object)->AddRef();
        return TRUE;
    }
    BOOL CreateDataSet(const char* name) override
    {
        objects[name] = ComPtr<IUnknown>(new Platform::Com::ComObject<IUnknown>);
        return TRUE;
    }
    BOOL load(const char* name, IUnknown** object) { return GetOrCreateDataSetIUnk(name, object); }
    std::map<std::string, ComPtr<IUnknown>> objects;
};

TEST_F(SpectroControlTest, AnUnknownNameMakesAnObjectOnlyForAStorageLoad)
{
    ComPtr<ObjectControl> control(new ObjectControl);
    const ComPtr<IOcxData> data = query<IOcxData>(control.get());
    ComPtr<IUnknown> object;
    EXPECT_EQ(data->GetDataSetIUnk("f?s|New", object.put()), E_NOTIMPL);
    EXPECT_TRUE(control->objects.empty());
    ASSERT_TRUE(control->load("f?s|New", object.put()));
    EXPECT_EQ(control->objects.size(), 1u);
    ComPtr<IUnknown> again;
    ASSERT_EQ(data->GetDataSetIUnk("f?s|New", again.put()), S_OK);
    EXPECT_EQ(again.get(), object.get());
    ComPtr<IUnknown> third;
    ASSERT_TRUE(control->load("f?s|New", third.put())); // held already: nothing new
    EXPECT_EQ(control->objects.size(), 1u);
}

// --- verbs and registry settings ----------------------------------------------------------------------

TEST_F(SpectroControlTest, ShowingAndHidingThePaneSendsTheVerbs)
{
    QWidget pane;
    ComPtr<KeepingControl> control(new KeepingControl);
    control->setParent(&pane);
    pane.show();
    EXPECT_EQ(control->shows, 1);
    control->hide();
    EXPECT_EQ(control->hides, 1);
    control->show();
    EXPECT_EQ(control->shows, 2);
    pane.hide(); // hiding the host's pane hides the control with it
    EXPECT_EQ(control->hides, 2);
    control->setParent(nullptr);
}

class SettingsControl : public BareControl {
public:
    BOOL SaveToRegistry(const Platform::Registry::Key& key) override
    {
        return key.setDWord(QStringLiteral("Places"), places) == ERROR_SUCCESS;
    }
    BOOL LoadFromRegistry(const Platform::Registry::Key& key) override
    {
        DWORD v = 0;
        if (key.queryDWord(QStringLiteral("Places"), v) != ERROR_SUCCESS)
            return FALSE;
        places = v;
        return TRUE;
    }
    DWORD places = 3;
};

TEST_F(SpectroControlTest, RegistrySettingsTravelThroughTheirInterface)
{
    ComPtr<SettingsControl> saving(new SettingsControl), loading(new SettingsControl);
    saving->places = 6;
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Pane"), key),
              ERROR_SUCCESS);
    const ComPtr<IOcxRegistrySettings> out = query<IOcxRegistrySettings>(saving.get());
    const ComPtr<IOcxRegistrySettings> in = query<IOcxRegistrySettings>(loading.get());
    EXPECT_EQ(in->LoadFromRegistry(key), E_FAIL); // nothing there yet
    EXPECT_EQ(loading->places, 3u);
    EXPECT_EQ(out->SaveToRegistry(key), S_OK);
    EXPECT_EQ(in->LoadFromRegistry(key), S_OK);
    EXPECT_EQ(loading->places, 6u);
}

TEST(TableStripLayout, TheStripKeepsItsHeightBelowATableThatTakesTheRest)
{
    struct Case {
        QSize control;
        int strip;
        QRect table;
        QRect stripAt;
    };
    const Case cases[] = {
        {{300, 120}, 24, {0, 0, 300, 96}, {0, 96, 300, 24}},
        {{300, 24}, 24, {0, 0, 300, 0}, {0, 0, 300, 24}},
        // A strip taller than the control stays whole at the top; the table has no height.
        {{80, 10}, 24, {0, 0, 80, 0}, {0, 0, 80, 24}},
    };
    for (const Case& c : cases) {
        const SpectroControl::TableStripLayout layout =
            SpectroControl::LayOutTableAndStrip(c.control, c.strip);
        EXPECT_EQ(layout.table, c.table) << c.control.width() << "x" << c.control.height();
        EXPECT_EQ(layout.strip, c.stripAt) << c.control.width() << "x" << c.control.height();
    }
}

} // namespace
