// The controls the photometric document hosts: their creation in a view, the set-up they share,
// their names, and the reading of the controls' array results.
#include "Spectro/Photometric/Document/PhotoHostedControls.h"

#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/SecureObject.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Method/MethodSheetStrings.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

namespace Photometric {

using Platform::Registry::Access;
using Platform::Registry::Key;
using Spectrum::CTEVManageState;

namespace {

// The control's window in the whole client area of the view.
template <class Wrapper> std::unique_ptr<Wrapper> makeControl(QWidget* view, UINT nameId, UINT id)
{
    // The view is both the parent and the source of the rectangle, so without one nothing can be
    // made.
    if (!view)
        return nullptr;
    // The wrapper belongs to the unique_ptr until Create has succeeded; a failed Create deletes it
    // on return, and the caller sees null instead of a half-made control.
    auto wrapper = std::make_unique<Wrapper>(view);
    if (!wrapper->Create(documentString(nameId), Spectrum::kStyleVisible, view->rect(), view, id))
        return nullptr;
    return wrapper;
}

// A subkey of the module's key, opened for reading and writing; a closed key when it is not there.
Key moduleSubKey(const QString& name)
{
    // A module key that is closed and a subkey that cannot be opened end alike, in a closed key.
    // Callers test isOpen and then leave the defaults as they are.
    Key key;
    const Key module = TEVModuleGetRegKey(CLSID_PhotometricModule);
    if (!module.isOpen() || module.open(name, key, Access::ReadWrite) != ERROR_SUCCESS)
        return {};
    return key;
}

// The array's one dimension and element type checked, and its bounds read: false when it is not a
// one-dimensional array of that type.
bool arrayBounds(const VARIANT& value, VARTYPE type, LONG& low, LONG& high)
{
    // The tag must match exactly. For doubles it is 0x2000 | 5 = 0x2005; an array passed by
    // reference (0x6005) or one of another number type is refused, not converted.
    if (value.vt != (VT_ARRAY | type) || !value.parray || SafeArrayGetDim(value.parray) != 1)
        return false;
    // The tag of the VARIANT is not enough: SafeArrayGetElement writes as many bytes as the
    // array's own elements have, so an array of another type could write past the caller's
    // variable.
    VARTYPE held = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(value.parray, &held)) || held != type)
        return false;
    return SUCCEEDED(SafeArrayGetLBound(value.parray, 1, &low)) &&
           SUCCEEDED(SafeArrayGetUBound(value.parray, 1, &high));
}

// Appends the array's numbers to values. T must be the C++ type of the given VARTYPE, as in the
// two callers: double with VT_R8, SHORT with VT_I2.
template <class T> BOOL readNumbers(const VARIANT& value, VARTYPE type, std::vector<T>& values)
{
    // An empty array has an upper bound one below its lower bound, so the loop does not run and
    // the result is TRUE with nothing added.
    LONG low = 0, high = -1;
    if (!arrayBounds(value, type, low, high))
        return FALSE;
    // Elements are collected apart and appended only when each one was read, so a failure halfway
    // leaves the caller's values untouched.
    std::vector<T> read;
    for (LONG i = low; i <= high; ++i) {
        T element{};
        if (FAILED(SafeArrayGetElement(value.parray, &i, &element)))
            return FALSE;
        read.push_back(element);
    }
    values.insert(values.end(), read.begin(), read.end());
    return TRUE;
}

} // namespace

// Works like readNumbers, with its own loop because each string read has to be freed.
BOOL VariantToStringArray(const VARIANT& value, QStringList& texts)
{
    LONG low = 0, high = -1;
    if (!arrayBounds(value, VT_BSTR, low, high))
        return FALSE;
    QStringList read;
    for (LONG i = low; i <= high; ++i) {
        // SafeArrayGetElement hands out a copy of the string, which this loop owns and must free
        // in each round.
        BSTR text = nullptr;
        if (FAILED(SafeArrayGetElement(value.parray, &i, &text)))
            return FALSE;
        // A null element adds no text, so the list can be shorter than the array: "A", null, "B"
        // gives two texts, and "B" then stands at index 1.
        if (text)
            read << QStringFromBSTR(text);
        SysFreeString(text);
    }
    texts += read;
    return TRUE;
}

BOOL VariantToDoubleArray(const VARIANT& value, std::vector<double>& values)
{
    return readNumbers(value, VT_R8, values);
}

BOOL VariantToShortArray(const VARIANT& value, std::vector<SHORT>& values)
{
    return readNumbers(value, VT_I2, values);
}

BOOL CPhotoHostedControls::ApplyRights(IUnknown* control)
{
    return Spectrum::ApplyControlRights(m_doc.ContainerLinks().GetSecurityStore(), control);
}

void CPhotoHostedControls::SetUpControl(IUnknown* control)
{
    ApplyRights(control);
    Spectrum::SetControlHelpFile(control);
    TevUtil::TevRegisterContextMenu(m_doc.GetControllingUnknown(), control);
    TEVEnableUndoRedo(control);
    Spectrum::ShowControlFontPage(control, FALSE);
}

// The row's member pointers say where the wrapper is kept and which steps are its own; the order
// of the steps is the same for each control. The definition can stay in this source file because
// the creators that use it are here too.
template <class Wrapper>
Wrapper* CPhotoHostedControls::CreateHostedControl(QWidget* view, const HostedControl<Wrapper>& control)
{
    CTEVManageState state(moduleResources());
    auto made = makeControl<Wrapper>(view, control.name, control.id);
    if (!made)
        return nullptr;
    // The member is filled before link and configure run, since both read the control through it.
    // From here the view owns the wrapper as its parent, and the QPointer becomes null by itself
    // when the wrapper is destroyed.
    Wrapper* kept = this->*control.kept = made.release();
    if (control.link)
        (this->*control.link)();
    SetUpControl(kept->GetControlUnknown());
    m_doc.Events().Connect(control.id, kept);
    // Configuration comes last, on a control that is already kept, set up and connected to the
    // document's events.
    if (control.configure)
        (this->*control.configure)();
    return kept;
}

// Hands over all three pointers each time, null for a table not made yet or already gone. It has
// to run again after a table is made or destroyed, or the sheet would go on with the former
// pointers.
void CPhotoHostedControls::LinkTablesToMethodSheet()
{
    if (m_doc.GetMethodSheet())
        m_doc.GetMethodSheet()->SetTableControls(m_pStandardGrid, m_pSampleGrid, m_pSepGrid);
}

void CPhotoHostedControls::LinkStandardTable()
{
    if (!m_doc.GetMethodSheet())
        m_doc.CreateMethodSheet();
    else
        LinkTablesToMethodSheet();
}

void CPhotoHostedControls::LinkSampleTable()
{
    m_doc.CreateManipSheet();
    LinkTablesToMethodSheet();
}

// The creators, one row each.

CStandardGrid* CPhotoHostedControls::CreateStandardTable(QWidget* view)
{
    static constexpr HostedControl<CStandardGrid> table{IDS_WINDOW_STANDARD_TABLE, IDC_STANDARD_TABLE,
                                                        &CPhotoHostedControls::m_pStandardGrid,
                                                        &CPhotoHostedControls::LinkStandardTable, nullptr};
    return CreateHostedControl(view, table);
}

CCurveView* CPhotoHostedControls::CreateCurve(QWidget* view)
{
    static constexpr HostedControl<CCurveView> curve{IDS_WINDOW_CURVE, IDC_CALIBRATION_CURVE,
                                                     &CPhotoHostedControls::m_pCurve, nullptr,
                                                     &CPhotoHostedControls::ConfigureCurve};
    return CreateHostedControl(view, curve);
}

CUnknownGrid* CPhotoHostedControls::CreateSampleTable(QWidget* view)
{
    static constexpr HostedControl<CUnknownGrid> table{IDS_WINDOW_SAMPLE_TABLE, IDC_SAMPLE_TABLE,
                                                       &CPhotoHostedControls::m_pSampleGrid,
                                                       &CPhotoHostedControls::LinkSampleTable, nullptr};
    return CreateHostedControl(view, table);
}

CSepGrid* CPhotoHostedControls::CreateSepGrid(QWidget* view)
{
    static constexpr HostedControl<CSepGrid> table{IDS_WINDOW_SEP_TABLE, IDC_SEP_TABLE,
                                                   &CPhotoHostedControls::m_pSepGrid,
                                                   &CPhotoHostedControls::LinkTablesToMethodSheet, nullptr};
    return CreateHostedControl(view, table);
}

CCurveView* CPhotoHostedControls::CreateSampleGraph(QWidget* view)
{
    static constexpr HostedControl<CCurveView> graph{IDS_WINDOW_SAMPLE_GRAPH, IDC_SAMPLE_GRAPH,
                                                     &CPhotoHostedControls::m_pSampleGraph, nullptr,
                                                     &CPhotoHostedControls::ConfigureSampleGraph};
    return CreateHostedControl(view, graph);
}

// Makes the method text and keeps it, replacing one made earlier. It does not go through
// CreateHostedControl, so the common set-up and the event connection are not done here.
Spectrum::CMethod* CPhotoHostedControls::CreateMethodControl(QWidget* view)
{
    CTEVManageState state(moduleResources());
    std::unique_ptr<Spectrum::CMethod> method = m_doc.CreateDetachedMethodControl(view);
    if (!method)
        return nullptr;
    // The former control goes only once its successor exists, so a failed creation leaves the kept
    // one in use. Deleting a null pointer on the first call does nothing.
    delete m_pMethodControl;
    m_pMethodControl = method.release();
    if (m_doc.GetMethodSheet())
        m_doc.GetMethodSheet()->AttachMethodControl(m_pMethodControl);
    return m_pMethodControl;
}

CStandardGrid* CPhotoHostedControls::CreateStandardTableControls(QWidget* view)
{
    CStandardGrid* table = CreateStandardTable(view);
    if (!table)
        return nullptr;
    if (!CreateMethodControl(view)) {
        // Both controls or none: deleting the table clears m_pStandardGrid, and the link after it
        // then passes null to the method sheet in place of the deleted table.
        DestroyControl(table);
        LinkTablesToMethodSheet();
        return nullptr;
    }
    return table;
}

// The set-up after creation is a best effort: a control refusing one step keeps its defaults.
void CPhotoHostedControls::ConfigureCurve()
{
    // Title, axes and type are set first and the registry is read after them, so settings the user
    // kept win over these defaults.
    m_pCurve->SetGraphTitle(documentString(IDS_GRAPH_TITLE_CURVE));
    m_doc.Graphs().SetCurveAxisLabels();
    m_pCurve->SetCurveType(3);
    if (const Key key = moduleSubKey(QStringLiteral("Standard Curve Settings")); key.isOpen())
        m_pCurve->LoadFromRegistry(key);
    if (const Key key = moduleSubKey(QStringLiteral("SEP Data Settings")); key.isOpen())
        LoadLineAttributes(m_doc.Graphs().SepLineDefaults(), key);
    // The line of the standards keeps its type and width, which are read back and written again;
    // colour and annotation are replaced. As this follows LoadFromRegistry, the values written
    // here win over loaded ones.
    LONG colour = 0, lineType = 0, lineWidth = 0, annotationType = 0, annotationColour = 0;
    const QString standard = QStringLiteral("Standard");
    m_pCurve->GetPlotDataAttributes(standard, &colour, &lineType, &lineWidth, &annotationType,
                                    &annotationColour);
    m_pCurve->SetPlotDataAttributes(standard, 0xFFFF, SHORT(lineType), SHORT(lineWidth), 1, 0xFFFF);
}

// Same order as for the curve: defaults first, then the kept settings. The line defaults go to the
// graphs object, not to the control, and serve lines made later.
void CPhotoHostedControls::ConfigureSampleGraph()
{
    m_pSampleGraph->SetGraphTitle(documentString(IDS_SAMPLE_LINE_NAME));
    m_doc.Graphs().SetSampleGraphAxisLabels();
    m_pSampleGraph->SetCurveType(0);
    if (const Key key = moduleSubKey(QStringLiteral("Sample Graph Settings")); key.isOpen())
        m_pSampleGraph->LoadFromRegistry(key);
    if (const Key key = moduleSubKey(QStringLiteral("Sample Data Settings")); key.isOpen())
        LoadLineAttributes(m_doc.Graphs().SampleLineDefaults(), key);
}

void CPhotoHostedControls::DestroyControl(QWidget* wrapper)
{
    if (!wrapper)
        return;
    // The control is asked for while the wrapper still exists, and its context menu is revoked
    // before the delete. A widget of neither class has no menu to revoke and is just deleted.
    IUnknown* control = nullptr;
    if (auto* hosted = qobject_cast<Spectrum::CControlWrapper*>(wrapper))
        control = hosted->GetControlUnknown();
    else if (auto* method = qobject_cast<Spectrum::CMethod*>(wrapper))
        control = method->GetControlUnknown();
    if (control)
        TevUtil::TevRevokeContextMenu(m_doc.GetControllingUnknown(), control);
    delete wrapper;
}

QString CPhotoHostedControls::GetControlName(const QWidget* control) const
{
    // Needed before the search: a control not made yet is a null entry in the list, so a null
    // argument would match it and get its name.
    if (!control)
        return {};
    const std::pair<const QWidget*, UINT> names[] = {
        {m_pStandardGrid, IDS_WINDOW_STANDARD_TABLE}, {m_pSampleGrid, IDS_WINDOW_SAMPLE_TABLE},
        {m_pSepGrid, IDS_WINDOW_SEP_TABLE},           {m_pCurve, IDS_WINDOW_CURVE},
        {m_pSampleGraph, IDS_WINDOW_SAMPLE_GRAPH},    {m_pMethodControl, IDS_WINDOW_METHOD},
    };
    for (const auto& [wrapper, name] : names)
        if (wrapper == control)
            return documentString(name);
    return {};
}

} // namespace Photometric
